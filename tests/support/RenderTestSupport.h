#pragma once
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/Scene.h"
#include "platform/image/Sprite.h"
#include "platform/image/Texture.h"
#include "platform/render/RenderDevice.h"
#include "platform/ui/Canvas.h"

namespace Velmora::Testing {

// Starts the headless device once per engine (each test has its own); false when this machine has none.
bool GpuAvailable();

#define VELMORA_REQUIRE_GPU()                                                                                \
    do {                                                                                                     \
        if (!::Velmora::Testing::GpuAvailable())                                                             \
            GTEST_SKIP() << "no EGL device: " << ::Velmora::Platform::RenderDevice::FailureReason();         \
    } while (0)

// A scene with one screen canvas whose reference size is the picture size, so one canvas unit is
// one pixel and world (x, y) is pixel (x, y) from the bottom-left.
struct CanvasScene {
    explicit CanvasScene(int width = 64, int height = 64);
    ~CanvasScene();
    Platform::Scene scene;
    Platform::Object* canvas = nullptr;
    int width, height;

    // An object under `parent` (the canvas when null) covering x, y, w, h of its parent's rect
    // measured from the parent's bottom-left corner.
    Platform::Object* Add(std::string name, Platform::Rect rect, Platform::Object* parent = nullptr);
    // Renders the screen canvases; fails the test (and returns none) when it cannot.
    Platform::Handle<Platform::Texture> Render(Platform::Color clear = Platform::Color::Clear());
};

Platform::Handle<Platform::Texture> MakeTexture(int width, int height,
                                                const std::function<Platform::Color32(int x, int y)>& pixel);

// A headless picture of the scene; also written to $VELMORA_SCREENSHOT_DIR/NAME.png when that is
// set, so a run can keep what the tests looked at.
Platform::Handle<Platform::Texture> CaptureScene(Platform::Scene& scene, const std::string& name, int width,
                                                 int height);

// Largest per-channel difference in 1/255 steps.
int ChannelDifference(Platform::Color32 a, Platform::Color32 b);

} // namespace Velmora::Testing
