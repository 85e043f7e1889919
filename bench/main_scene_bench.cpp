// The shipped main scene on screen: the avatar in its default outfit and the wardrobe open on a
// tag of 24 items. Prints the median frame (scene step + draw + GPU finish), the same frame's
// composite alone (drawing the frame's quads again with no scene work), the draw calls, and the
// first frame after opening a tag of 200 items against a steady frame of that tag. With
// --commands it also lists the draw commands of the 24-item frame (where the batches break).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "actions/ActiveAvatarBinder.h"
#include "app/AppTypes.h"
#include "bench/BenchFrame.h"
#include "import/ImportedSave.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/io/Folders.h"
#include "platform/io/Settings.h"
#include "platform/render/GlDevice.h"
#include "platform/render/Material.h"
#include "platform/render/RenderDevice.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/SceneRenderer.h"
#include "wardrobe/SpriteThumbnailUtil.h"
#include "wardrobe/WardrobeController.h"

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
    Handle<RenderTexture> target = RenderTexture::Create(1080, 1920);
    GlDevice* gl = GlDevice::Get();
    GLuint fbo = gl->Framebuffer(*target);
    auto draw = [&] {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        SceneRenderer::RenderScreenCanvases(scene, fbo, Rect{0, 0, 1080, 1920});
        glFinish();
    };
    auto frame = [&] {
        auto t0 = Steady::now();
        scene.Step(1 / 60.0f);
        draw();
        return Ms(t0, Steady::now());
    };
    for (int i = 0; i < 5; ++i)
        frame();

    auto* wardrobe = scene.FindComponent<WardrobeController>();
    auto* cat = const_cast<ClothingCatalog*>(wardrobe->Catalog());
    cat->items.reserve(cat->items.size() + 300); // the grid's item pointers stay put
    AddBenchTag(*cat, 24, true);
    AddBenchTag(*cat, 200, false);
    scene.FindComponent<Velmora::Avatar::ActiveAvatarBinder>()->ResetToDefaultOutfit();

    wardrobe->ShowCategory("Bench24", false);
    for (int i = 0; i < 30; ++i)
        frame();
    std::vector<double> full, composite;
    for (int i = 0; i < 100; ++i) {
        full.push_back(frame());
        auto t0 = Steady::now();
        draw();
        composite.push_back(Ms(t0, Steady::now()));
    }
    if (argc > 1 && std::string(argv[1]) == "--commands") {
        // Where the batches break: one line per draw command.
        DrawList list;
        for (auto* c : scene.FindComponents<Canvas>()) {
            if (!c->IsActiveAndEnabled() || !c->IsRootCanvas()) continue;
            SceneRenderer::Collect(*c, list);
            for (const DrawCommand& cmd : list.commands)
                std::printf("  %s | %s | %s%s | %u quads\n", c->GetObject().Name().c_str(),
                            cmd.material ? cmd.material->GetShader()->Name().c_str() : "-",
                            cmd.texture ? cmd.texture->Name().c_str() : "white",
                            cmd.clipped ? " | clipped" : "", cmd.indexCount / 6);
        }
    }
    int drawCalls = RenderDevice::LastStats().drawCalls;
    int vertices = RenderDevice::LastStats().vertices;

    // Opening the big tag: rebuild (thumbnails made on the way) and its first frame, then steady.
    auto t0 = Steady::now();
    wardrobe->ShowCategory("Bench200", false);
    double first = Ms(t0, Steady::now()) + frame();
    std::vector<double> steady;
    for (int i = 0; i < 60; ++i)
        steady.push_back(frame());

    std::printf(
        "main_scene_bench: the shipped scene at 1080x1920, default outfit, wardrobe on a tag of 24\n");
    std::printf("  median frame %.2f ms, its composite alone %.2f ms (ratio %.2f)\n", Median(full),
                Median(composite), Median(full) / Median(composite));
    std::printf("  draw calls %d, vertices %d\n", drawCalls, vertices);
    std::printf("  tag of 200: first frame %.2f ms, steady %.2f ms (ratio %.2f)\n", first, Median(steady),
                first / Median(steady));
    scene.Shutdown();
    Velmora::Wardrobe::SpriteThumbnailUtil::ClearCache();
    RenderDevice::Shutdown();
    Folders::Reset();
    std::filesystem::remove_all(data);
    return 0;
}
