// The shipped main scene as a player sees it with the wardrobe open: the avatar in its default
// outfit, the wardrobe on a tag of 24 items, one of them worn so the colour panel is up. Prints
// the median frame (scene step + draw + GPU finish) against a bare GL replay of the same frame's
// quads (the recorded vertices and commands drawn again with plain GL calls: no scene, no
// collecting, no batching), the draw calls, and the first frame after opening a tag of 200 items
// against a steady frame of that tag. With --commands it also lists the draw commands of the
// 24-item frame (where the batches break).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/AppTypes.h"
#include "avatar/ActiveCharacter.h"
#include "bench/BenchFrame.h"
#include "data/Game.h"
#include "import/ImportedSave.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/io/Folders.h"
#include "platform/io/Settings.h"
#include "platform/render/GlDevice.h"
#include "platform/render/Material.h"
#include "platform/render/RenderDevice.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/PointerInput.h"
#include "platform/ui/SceneRenderer.h"
#include "wardrobe/SpriteThumbnailUtil.h"
#include "wardrobe/WardrobeController.h"
#include "wardrobe/WardrobePanelController.h"

using namespace Velmora::Platform;
using Velmora::Data::ClothingCatalog;
using Velmora::Data::ClothingItem;
using Velmora::Wardrobe::WardrobeController;

namespace {

using BenchFrame::Median;
using BenchFrame::Ms;
using BenchFrame::Steady;

// A tag "Bench<N>" on the tops' layer holding n items, each with a sprite of its own (so every
// one is a new thumbnail), drawn from the shipped tops in turn. With ownTextures each also gets a
// copy of the picture, as imported items have their own.
void AddBenchTag(ClothingCatalog& cat, int n, bool ownTextures) {
    std::vector<ClothingItem> tops;
    for (const ClothingItem& item : cat.items)
        if (item.layerName == "YF" && item.sprite) tops.push_back(item);
    std::string tag = "Bench" + std::to_string(n);
    cat.tags.push_back({tag, "", {"YF"}});
    for (int i = 0; i < n; ++i) {
        ClothingItem item = tops[static_cast<std::size_t>(i) % tops.size()];
        item.itemId = "YF_bench" + std::to_string(n) + "_" + std::to_string(i);
        Handle<Texture> texture = item.sprite->GetTexture();
        if (ownTextures) {
            auto pixels = texture->ReadPixels();
            Handle<Texture> copy = Texture::Create(texture->Width(), texture->Height(), item.itemId);
            if (pixels) copy->SetPixels(*pixels);
            copy->Apply(true);
            texture = copy;
        }
        item.sprite = Sprite::CreateFull(texture, item.itemId + "_S1");
        cat.items.push_back(item);
    }
}

// One recorded draw: the program, its uniforms and textures as the engine set them.
struct ReplayCommand {
    GLuint program = 0;
    bool newProgram = false;
    std::vector<std::pair<GLint, float>> floats;
    std::vector<std::pair<GLint, Color>> colors;
    std::vector<std::pair<GLint, GLuint>> extraTextures; // unit i + 1
    GLint mainTex = -1, viewScaleOffset = -1;
    GLuint texture = 0;
    bool clipped = false;
    GLint sx = 0, sy = 0;
    GLsizei sw = 0, sh = 0;
    GLsizei count = 0;
    std::uint32_t first = 0;
};

struct ReplayList {
    std::vector<GpuVertex> vertices;
    std::vector<std::uint32_t> indices;
    float view[4] = {};
    std::vector<ReplayCommand> commands;
};

// The frame's screen canvases as plain GL work, recorded once (every texture already on the GPU).
std::vector<ReplayList> Record(Scene& scene, GlDevice& gl, Rect viewport) {
    std::vector<ReplayList> out;
    DrawList list;
    for (auto* c : scene.FindComponents<Canvas>()) {
        if (!c->IsActiveAndEnabled() || !c->IsRootCanvas()) continue;
        SceneRenderer::Collect(*c, list, &viewport); // its page already filled by the frame
        if (list.indices.empty()) continue;
        ReplayList r;
        r.vertices = list.vertices;
        r.indices = list.indices;
        r.view[0] = 2 / list.size.x;
        r.view[1] = 2 / list.size.y;
        r.view[2] = -1 - 2 * list.origin.x / list.size.x;
        r.view[3] = -1 - 2 * list.origin.y / list.size.y;
        Material* current = nullptr;
        GlProgram* program = nullptr;
        for (const DrawCommand& cmd : list.commands) {
            ReplayCommand rc;
            if (cmd.material != current) {
                current = cmd.material;
                program = gl.Program(*cmd.material->GetShader());
                if (!program) continue;
                rc.newProgram = true;
                for (auto& [name, v] : cmd.material->Floats())
                    if (GLint loc = program->Uniform(name); loc >= 0) rc.floats.emplace_back(loc, v);
                for (auto& [name, v] : cmd.material->Colors())
                    if (GLint loc = program->Uniform(name); loc >= 0) rc.colors.emplace_back(loc, v);
                for (auto& [name, t] : cmd.material->Textures())
                    if (GLint loc = program->Uniform(name); loc >= 0 && name != "_MainTex" && t)
                        rc.extraTextures.emplace_back(loc, gl.EnsureTexture(*t.Get()));
                rc.mainTex = program->Uniform("_MainTex");
                rc.viewScaleOffset = program->viewScaleOffset;
            }
            if (!program) continue;
            rc.program = program->id;
            rc.texture = cmd.texture ? gl.EnsureTexture(*cmd.texture) : gl.whiteTexture;
            rc.clipped = cmd.clipped;
            if (cmd.clipped) {
                float sx = viewport.width / list.size.x, sy = viewport.height / list.size.y;
                float x0 = std::floor(viewport.x + (cmd.clip.x - list.origin.x) * sx + 0.5f);
                float y0 = std::floor(viewport.y + (cmd.clip.y - list.origin.y) * sy + 0.5f);
                float x1 = std::floor(viewport.x + (cmd.clip.x + cmd.clip.width - list.origin.x) * sx + 0.5f);
                float y1 =
                    std::floor(viewport.y + (cmd.clip.y + cmd.clip.height - list.origin.y) * sy + 0.5f);
                rc.sx = GLint(x0);
                rc.sy = GLint(y0);
                rc.sw = GLsizei(std::max(0.0f, x1 - x0));
                rc.sh = GLsizei(std::max(0.0f, y1 - y0));
            }
            rc.first = cmd.firstIndex;
            rc.count = GLsizei(cmd.indexCount);
            r.commands.push_back(std::move(rc));
        }
        out.push_back(std::move(r));
    }
    return out;
}

// The recorded frame drawn with GL alone, as a frame would: buffers filled, state set, one draw
// per command.
void Replay(const std::vector<ReplayList>& lists, GlDevice& gl, Rect viewport) {
    glViewport(GLint(viewport.x), GLint(viewport.y), GLsizei(viewport.width), GLsizei(viewport.height));
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (const ReplayList& r : lists) {
        gl.UploadVertices(r.vertices, r.indices);
        for (const ReplayCommand& c : r.commands) {
            if (c.newProgram) {
                glUseProgram(c.program);
                if (c.viewScaleOffset >= 0) glUniform4fv(c.viewScaleOffset, 1, r.view);
                for (auto [loc, v] : c.floats)
                    glUniform1f(loc, v);
                for (auto [loc, v] : c.colors)
                    glUniform4f(loc, v.r, v.g, v.b, v.a);
                int unit = 1;
                for (auto [loc, tex] : c.extraTextures) {
                    glActiveTexture(GL_TEXTURE0 + unit);
                    glBindTexture(GL_TEXTURE_2D, tex);
                    glUniform1i(loc, unit++);
                }
                glActiveTexture(GL_TEXTURE0);
                if (c.mainTex >= 0) glUniform1i(c.mainTex, 0);
            }
            glBindTexture(GL_TEXTURE_2D, c.texture);
            if (c.clipped) {
                glEnable(GL_SCISSOR_TEST);
                glScissor(c.sx, c.sy, c.sw, c.sh);
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            glDrawElements(GL_TRIANGLES, c.count, GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(std::uintptr_t(c.first) * sizeof(std::uint32_t)));
        }
    }
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
}

} // namespace

int main(int argc, char** argv) {
    Velmora::Platform::Engine engine;
    Velmora::App::RegisterAllTypes(engine);
    if (Result<void> started = RenderDevice::InitHeadless(); !started) {
        std::printf("main_scene_bench: no render device (%s)\n", started.Error().c_str());
        return 0;
    }
    Log::SetQuiet(true);
    std::filesystem::path data = std::filesystem::temp_directory_path() / "velmora-main-scene-bench";
    std::filesystem::remove_all(data);
    Folders::SetData(data);
    Settings::Reload();

    Scene scene;
    if (!scene.LoadFile(VELMORA_SOURCE_DIR "/assets/Scenes/Main.json").Ok()) return 1;
    const Rect viewport{0, 0, 1080, 1920};
    Handle<RenderTexture> target = RenderTexture::Create(1080, 1920);
    GlDevice* gl = GlDevice::Get();
    GLuint fbo = gl->Framebuffer(*target);
    auto clear = [&] {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    };
    auto draw = [&] {
        clear();
        SceneRenderer::RenderScreenCanvases(scene, fbo, viewport);
        glFinish();
    };
    auto frame = [&] {
        auto t0 = Steady::now();
        scene.Step(1 / 60.0f);
        draw();
        return Ms(t0, Steady::now());
    };
    auto run = [&](int frames) {
        for (int i = 0; i < frames; ++i)
            frame();
    };
    auto tap = [&](const std::string& name) {
        Object* o = scene.Find(name);
        auto at = o ? PointerInput::ScreenPosition(*o) : std::nullopt;
        if (!at) {
            std::printf("main_scene_bench: no %s to tap\n", name.c_str());
            return false;
        }
        PointerInput::Down(scene, 0, *at);
        PointerInput::Up(scene, 0, *at);
        run(40);
        return true;
    };
    run(5);

    auto* wardrobe = scene.FindComponent<WardrobeController>();
    auto* cat = const_cast<ClothingCatalog*>(wardrobe->Catalog());
    cat->items.reserve(cat->items.size() + 300); // the grid's item pointers stay put
    AddBenchTag(*cat, 24, true);
    AddBenchTag(*cat, 200, false);
    Velmora::Data::Game::Get().Find<Velmora::Avatar::ActiveCharacter>()->ResetToDefaultOutfit();

    // The wardrobe closed, its panels parked off the screen.
    run(30);
    int closedCalls = RenderDevice::LastStats().drawCalls;

    // As a player gets there: the wardrobe key, the tag, a tap on a plot (the colour panel comes up).
    if (!tap("UI_CLOTH")) return 1;
    auto* panel = scene.FindComponent<Velmora::Wardrobe::WardrobePanelController>();
    if (!panel || !panel->IsOpen()) {
        std::printf("main_scene_bench: the wardrobe did not open\n");
        return 1;
    }
    wardrobe->ShowCategory("Bench24", false);
    run(30);
    if (!tap("Plot_YF_bench24_1")) return 1;

    std::vector<double> full, bare;
    std::vector<ReplayList> recorded;
    for (int i = 0; i < 100; ++i) {
        full.push_back(frame());
        recorded = Record(scene, *gl, viewport); // this frame's quads, sparkles and all
        auto t0 = Steady::now();
        clear();
        Replay(recorded, *gl, viewport);
        glFinish();
        bare.push_back(Ms(t0, Steady::now()));
    }
    int drawCalls = RenderDevice::LastStats().drawCalls;
    int vertices = RenderDevice::LastStats().vertices;
    int bareCalls = 0;
    for (const ReplayList& r : recorded)
        bareCalls += int(r.commands.size());
    if (argc > 1 && std::string(argv[1]) == "--commands") {
        // Where the batches break: one line per draw command.
        DrawList list;
        for (auto* c : scene.FindComponents<Canvas>()) {
            if (!c->IsActiveAndEnabled() || !c->IsRootCanvas()) continue;
            SceneRenderer::Collect(*c, list, &viewport);
            for (const DrawCommand& cmd : list.commands)
                std::printf("  %s | %s | %s%s | %u quads\n", c->GetObject().Name().c_str(),
                            cmd.material ? cmd.material->GetShader()->Name().c_str() : "-",
                            cmd.texture ? cmd.texture->Name().c_str() : "white",
                            cmd.clipped ? " | clipped" : "", cmd.indexCount / 6);
        }
    }

    // Opening the big tag: rebuild (thumbnails made on the way) and its first frame, then steady.
    auto t0 = Steady::now();
    wardrobe->ShowCategory("Bench200", false);
    double first = Ms(t0, Steady::now()) + frame();
    std::vector<double> steady;
    for (int i = 0; i < 60; ++i)
        steady.push_back(frame());

    std::printf("main_scene_bench: the shipped scene at 1080x1920, default outfit, wardrobe open on a tag "
                "of 24, colour panel up\n");
    std::printf("  median frame %.2f ms, a bare GL replay of its quads %.2f ms (ratio %.2f)\n", Median(full),
                Median(bare), Median(full) / Median(bare));
    std::printf("  draw calls %d (replay %d), vertices %d; with the wardrobe closed %d\n", drawCalls,
                bareCalls, vertices, closedCalls);
    std::printf("  tag of 200: first frame %.2f ms, steady %.2f ms (ratio %.2f)\n", first, Median(steady),
                first / Median(steady));
    scene.Shutdown();
    Velmora::Wardrobe::SpriteThumbnailUtil::ClearCache();
    RenderDevice::Shutdown();
    Folders::Reset();
    std::filesystem::remove_all(data);
    return 0;
}
