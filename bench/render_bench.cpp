// One 1080 x 1920 frame of a dress-up screen: 40 full-canvas 888 x 888 tinted layers under a UI of
// 100 images and 30 labels. Prints the median frame time (scene step + draw + GPU finish) and the
// draw calls of a frame.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/AppTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/image/Sprite.h"
#include "platform/render/GlDevice.h"
#include "platform/render/Material.h"
#include "platform/render/RenderDevice.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/SceneRenderer.h"
#include "platform/ui/Text.h"

using namespace Velmora::Platform;

namespace {

// Draws a soft-edged grey disc on a transparent square. The seed sets its radius and height, so
// the layers differ: at side 888, seed 0 gives a radius of 177.6 centred on row 355.2, and seed 39
// about 385 centred on row 439.6. Both stay inside the square.
Handle<Texture> Picture(int side, int seed) {
    Handle<Texture> t = Texture::Create(side, side, "layer");
    auto px = t->MutablePixels();
    float c = side * 0.5f, r = side * (0.2f + 0.006f * float(seed));
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            float d = std::hypot(x - c, y - c * (0.8f + 0.01f * float(seed % 20)));
            // Opaque up to 3 pixels inside the radius, then a linear fade to zero at the radius:
            // 1.5 pixels inside gives 0.5, stored as 127.
            float a = std::clamp((r - d) / 3.0f, 0.0f, 1.0f);
            // The remainder keeps the grey between 150 and 249, which fits a byte. At x 10, y 20
            // and seed 0 it is 150 + 130 % 100 = 180.
            auto v = static_cast<std::uint8_t>(150 + (x * 7 + y * 3 + seed) % 100);
            px[std::size_t(y * side + x)] = {v, v, v, static_cast<std::uint8_t>(a * 255)};
        }
    t->Apply(true);
    return t;
}

// Only position and size are set; the anchors stay as CreateObject leaves them, and pos is
// measured from those.
Object* Place(Scene& s, const char* name, Object* parent, Vector2 pos, Vector2 size) {
    Object* o = s.CreateObject(name, parent);
    o->Rect().anchoredPosition = pos;
    o->Rect().sizeDelta = size;
    return o;
}

} // namespace

int main() {
    Velmora::Platform::Engine engine;
    Velmora::App::RegisterAllTypes(engine);
    // Without a render device the bench reports it and exits with 0, so a machine that cannot draw
    // does not count as a failure.
    if (Result<void> started = RenderDevice::InitHeadless(); !started) {
        std::printf("render_bench: no render device (%s)\n", started.Error().c_str());
        return 0;
    }
    Scene scene;
    Object* canvas = scene.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    Object* avatar = Place(scene, "Avatar", canvas, {0, 200}, {888, 888});

    std::vector<Handle<Material>> tints;
    // Four materials with lifts 0, 0.1, 0.2 and 0.3 and tint modes 0, 1, 0, 1, shared by the 40
    // layers.
    for (int i = 0; i < 4; ++i) {
        Handle<Material> m = Material::Create("Velmora/UI-Lift");
        m->SetFloat("_Lift", 0.1f * float(i));
        m->SetFloat("_TintMode", float(i % 2));
        tints.push_back(m);
    }
    // Neighbouring layers differ in both picture and material, since i % 4 changes at each step.
    // Each layer has a texture of its own, about 120 MiB of RGBA pixels for all 40.
    for (int i = 0; i < 40; ++i) {
        Object* layer = Place(scene, "Layer", avatar, {0, 0}, {888, 888});
        auto* image = layer->AddComponent<Image>();
        image->sprite = Sprite::CreateFull(Picture(888, i));
        image->color = {0.5f + 0.01f * float(i), 0.6f, 0.9f - 0.01f * float(i), 1};
        image->material = tints[std::size_t(i % 4)];
    }

    // The UI: icons from a few shared pictures, labels from the glyph atlas.
    std::vector<Handle<Sprite>> icons;
    for (int i = 0; i < 5; ++i)
        icons.push_back(Sprite::CreateFull(Picture(128, i)));
    Object* ui = Place(scene, "Panel", canvas, {0, -700}, {1080, 500});
    for (int i = 0; i < 100; ++i) {
        // Ten columns 100 apart and ten rows 48 apart; i / 10 must stay an integer division to
        // give the row. Icon 37 is in column 7, row 3, at (250, -76).
        Object* o = Place(scene, "Icon", ui, {float(i % 10) * 100 - 450, float(i / 10) * 48 - 220}, {90, 44});
        auto* image = o->AddComponent<Image>();
        // Twenty icons in a row, two full grid rows, share a picture. The index reaches 4 at icon
        // 99, so more than 100 icons would need more than the five pictures.
        image->sprite = icons[std::size_t(i / 20)];
    }
    const char* words[] = {"上衣", "裤子", "鞋子", "帽子", "头发", "饰品", "随机换装", "选择 PSD 或 PNG",
                           "保存", "导出"};
    for (int i = 0; i < 30; ++i) {
        // Five columns 200 apart and six rows 80 apart: label 13 is at (200, -40). Labels are
        // created after all the icons, not interleaved with them.
        Object* o = Place(scene, "Label", ui, {float(i % 5) * 200 - 400, float(i / 5) * 80 - 200}, {190, 60});
        auto* t = o->AddComponent<Text>();
        t->text = words[i % 10];
        t->fontSize = 32;
        t->alignment = TextAlignment::Center;
    }

    Handle<RenderTexture> target = RenderTexture::Create(1080, 1920);
    GlDevice* gl = GlDevice::Get();
    GLuint fbo = gl->Framebuffer(*target);
    std::vector<double> ms, cpu;
    int drawCalls = 0, vertices = 0;
    // The first 10 of the 130 frames are drawn but not recorded, which keeps start-up work out of
    // the medians and leaves 120 samples.
    for (int frame = 0; frame < 130; ++frame) {
        auto t0 = std::chrono::steady_clock::now();
        scene.Step(1 / 60.0f);
        // glClear acts on the bound framebuffer, so the target is bound again before it in each
        // frame.
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        SceneRenderer::RenderScreenCanvases(scene, fbo, Rect{0, 0, 1080, 1920});
        auto tc = std::chrono::steady_clock::now();
        // GL calls may return before the GPU has done the work. tc is therefore taken when
        // submission ends, and t1 only after glFinish has waited for the drawing.
        glFinish();
        auto t1 = std::chrono::steady_clock::now();
        if (frame >= 10) {
            ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            cpu.push_back(std::chrono::duration<double, std::milli>(tc - t0).count());
        }
        drawCalls = RenderDevice::LastStats().drawCalls;
        vertices = RenderDevice::LastStats().vertices;
    }
    // The two lists are sorted separately, so their medians may come from different frames, and
    // the gap between them is an estimate of the GPU's share.
    std::sort(ms.begin(), ms.end());
    std::sort(cpu.begin(), cpu.end());
    std::printf("render_bench: 1080x1920, 40 layers 888x888 + 100 images + 30 labels\n");
    std::printf("  median frame %.2f ms (min %.2f, max %.2f, %zu frames)\n", ms[ms.size() / 2], ms.front(),
                ms.back(), ms.size());
    std::printf("  median scene step + draw submission %.2f ms (the rest is the GPU)\n", cpu[cpu.size() / 2]);
    std::printf("  draw calls %d, vertices %d\n", drawCalls, vertices);
    scene.Shutdown();
    RenderDevice::Shutdown();
    return 0;
}
