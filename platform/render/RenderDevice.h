#pragma once
#include <algorithm>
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

// Whole pixels of a framebuffer, [x0, x1) x [y0, y1) from the bottom-left.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    long long Area() const { return Empty() ? 0 : (long long)(x1 - x0) * (y1 - y0); }
    PixelRect Intersect(const PixelRect& o) const {
        return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    }
    PixelRect Union(const PixelRect& o) const {
        return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
    }
    bool operator==(const PixelRect&) const = default;
};

// Where a texture has ink (texels with any alpha), [x0, x1) x [y0, y1) of width x height texels
// (a cut texture answers on its canvas).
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
    // adding to stats; false when GL failed (the device is then off). With a limit nothing is
    // drawn outside it, and what is drawn inside is what a draw without it gives.
    static bool Submit(const DrawList& list, Rect viewport, RenderStats& stats,
                       const PixelRect* limit = nullptr);
    // Draws the list's page pieces into its page when the page does not hold them yet (before the
    // list is submitted, once a frame); false when GL failed.
    static bool FillPage(const DrawList& list, RenderStats& stats);
    // The version of the pixels the texture draws with, uploading what is waiting first; 0
    // without a device.
    static std::uint64_t PixelVersion(Texture& texture);
    // Where the texture has ink, once the device has seen its pixels; false when unknown.
    static bool Ink(Texture& texture, InkBounds& out);

    // Binds `framebuffer` (0: the window's) and clears width x height of it to `color`.
    static void ClearFramebuffer(unsigned framebuffer, int width, int height, Color color);
    static void BindFramebuffer(unsigned framebuffer);
    // Binds the target's framebuffer as it is (no clear); false without a device.
    static bool BindTarget(RenderTexture& target);
    // Clears one area of the bound framebuffer to `color`.
    static void ClearArea(const PixelRect& area, Color color);
    // The window's framebuffer cleared to `border`, the picture copied pixel for pixel into the
    // viewport (its size is the picture's).
    static bool CopyToWindow(RenderTexture& picture, int fbWidth, int fbHeight, Rect viewport, Color border);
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
