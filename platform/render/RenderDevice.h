#pragma once
#include <string>

#include "platform/core/Math.h"
#include "platform/image/Texture.h"

namespace Velmora::Platform {

class Scene;

// Counts from the last frame drawn.
struct RenderStats {
    int drawCalls = 0;
    int vertices = 0;
    int graphics = 0;
};

// The one GL ES 3.0 device of the process. Without one the scene runs and draws nothing. A GL
// failure is logged once with its cause; the device then turns itself off and the game goes on.
class RenderDevice {
  public:
    // Headless: EGL on Mesa's surfaceless platform, drawing into framebuffer objects only.
    static bool InitHeadless();
    // The window: a GL ES 3.0 context the caller has made current (SDL2).
    static bool InitWithCurrentContext();
    static void Shutdown();
    static bool Available();
    // Why the last Init failed ("" when it did not).
    static const std::string& FailureReason();

    // The window's framebuffer: each frame's render phase draws the scene's screen canvases into
    // framebuffer 0 within the viewport (pixels from the bottom-left; letterboxing), after
    // clearing the whole framebuffer to `border`. Also sets the screen canvases' size.
    static void SetScreenOutput(Scene& scene, int framebufferWidth, int framebufferHeight, Rect viewport,
                                Color border = Color::Black());
    static void ClearScreenOutput(Scene& scene);
    // Draws the scene's screen canvases into framebuffer 0 now.
    static bool DrawToScreen(Scene& scene, Rect viewport);

    // Renders the scene's screen canvases at width x height into a new readable texture
    // (transparent where nothing draws); none without a device.
    static Handle<Texture> RenderScreen(Scene& scene, int width, int height, Color clear = Color::Clear());

    static RenderStats LastStats();
};

} // namespace Velmora::Platform
