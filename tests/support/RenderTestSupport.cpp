/*
 * Gives the rendering tests their shared helpers: one headless device start per engine, a canvas
 * scene, generated textures and pictures of a scene. A test checks GpuAvailable first, then fills
 * a CanvasScene through Add and draws it with Render. Render and CaptureScene report failure
 * without stopping the test, so callers must check the handle before reading pixels.
 */
#include "tests/support/RenderTestSupport.h"

#include "platform/core/Engine.h"
#include "platform/ui/SceneRenderer.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/ui/Screenshot.h"

namespace Velmora::Testing {

using namespace Platform;

namespace {
struct GpuTried {
    bool tried = false, ok = false;
};
} // namespace

bool GpuAvailable() {
    // Once per engine: each test has its own, and its own device.
    GpuTried& gpu = Engine::Get().State<GpuTried>();
    if (!gpu.tried) {
        // Set before the start is tried, so a failed start is remembered and later calls return
        // false without trying again.
        gpu.tried = true;
        gpu.ok = RenderDevice::InitHeadless().Ok();
    }
    return gpu.ok;
}

CanvasScene::CanvasScene(int w, int h) : width(w), height(h) {
    canvas = scene.CreateObject("Canvas");
    auto* c = canvas->AddComponent<Canvas>();
    c->referenceSize = {float(w), float(h)};
    Canvas::SetScreenSize(scene, w, h);
    Canvas::ForceUpdateCanvases(scene);
}

CanvasScene::~CanvasScene() {
    scene.Shutdown();
}

Object* CanvasScene::Add(std::string name, Rect rect, Object* parent) {
    Object* o = scene.CreateObject(std::move(name), parent ? parent : canvas);
    auto& rt = o->Rect();
    // With both anchors and the pivot at the bottom-left corner, the position is a plain offset
    // and sizeDelta is the size itself.
    rt.anchorMin = rt.anchorMax = {0, 0};
    rt.pivot = {0, 0};
    rt.anchoredPosition = {rect.x, rect.y};
    rt.sizeDelta = {rect.width, rect.height};
    return o;
}

Handle<Texture> CanvasScene::Render(Color clear) {
    Handle<Texture> t = SceneRenderer::RenderScreen(scene, width, height, clear);
    EXPECT_TRUE(t) << "render failed: " << RenderDevice::FailureReason();
    return t;
}

Handle<Texture> MakeTexture(int width, int height, const std::function<Color32(int, int)>& pixel) {
    Handle<Texture> t = Texture::Create(width, height, "test");
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            t->SetPixel(x, y, pixel(x, y));
    t->Apply();
    return t;
}

int ChannelDifference(Color32 a, Color32 b) {
    // The bytes widen to int before subtracting, so 10 - 250 gives -240 and counts as 240.
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
}

Handle<Texture> CaptureScene(Scene& scene, const std::string& name, int width, int height) {
    Handle<Texture> t = Screenshot::Capture(scene, width, height);
    EXPECT_TRUE(t) << name;
    if (const char* dir = std::getenv("VELMORA_SCREENSHOT_DIR"); dir && t) {
        // The file is made from the scene, not from the texture already captured.
        Result<void> saved =
            Screenshot::SavePng(scene, std::string(dir) + "/" + name + ".png", width, height);
        EXPECT_TRUE(saved) << saved.Error();
    }
    return t;
}

} // namespace Velmora::Testing
