#pragma once
#include <functional>
#include <string>

#include "platform/core/Math.h"
#include "platform/core/Result.h"
#include "platform/image/Texture.h"
#include "platform/render/DrawList.h"

namespace Velmora::Platform {

class RenderTexture;

// Counts from the last frame drawn.
struct RenderStats {
    int drawCalls = 0;
    int vertices = 0;
    int graphics = 0;
};

// Where a texture has ink (texels with any alpha), [x0, x1) x [y0, y1) of width x height texels.
struct InkBounds {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int width = 0, height = 0;
};

// The one GL ES 3.0 device of the process. Without one the scene runs and draws nothing. A GL
// failure is logged once with its cause; the device then turns itself off and the game goes on.
// It knows nothing of scenes or UI types: it draws what it is handed.
class RenderDevice {
  public:
    // Headless: EGL on Mesa's surfaceless platform, drawing into framebuffer objects only.
    static Result<void> InitHeadless();
    // The window: a GL ES 3.0 context the caller has made current (SDL2).
    static Result<void> InitWithCurrentContext();
    static void Shutdown();
    static bool Available();
    // Why the last Init failed, or why GL failed since ("" when it did not), for callers that
    // find the device off later.
    static const std::string& FailureReason();

    // Draws a list into the viewport (pixels from the bottom-left) of the bound framebuffer,
    // adding to stats; false when GL failed (the device is then off).
    static bool Submit(const DrawList& list, Rect viewport, RenderStats& stats);
    // Where the texture has ink, once the device has seen its pixels; false when unknown.
    static bool Ink(Texture& texture, InkBounds& out);

    // Binds `framebuffer` (0: the window's) and clears width x height of it to `color`.
    static void ClearFramebuffer(unsigned framebuffer, int width, int height, Color color);
    static void BindFramebuffer(unsigned framebuffer);
    // Binds the target, clears it to `clear` (kept premultiplied) and sets the viewport to all of
    // it; false without a device or when the target cannot be drawn into.
    static bool BeginTarget(RenderTexture& target, Color clear);
    // Back to the window's framebuffer; false when GL failed while drawing the target.
    static bool EndTarget();
    // A new readable texture of width x height (transparent where nothing draws) filled by `draw`,
    // which draws into the framebuffer it is given; none without a device or when draw fails.
    static Handle<Texture> RenderToTexture(int width, int height, Color clear,
                                           const std::function<bool(unsigned framebuffer)>& draw);

    // Waits until the GPU has done all the drawing asked so far: what a window's present costs at
    // the most.
    static void Finish();

    static RenderStats LastStats();
    static void SetLastStats(const RenderStats& stats);
};

} // namespace Velmora::Platform
