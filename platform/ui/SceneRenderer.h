#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/image/Texture.h"
#include "platform/render/DrawList.h"
#include "platform/render/RenderDevice.h"

namespace Velmora::Platform {

class Camera;
class Canvas;
class Scene;

// Draws canvases: each root canvas's graphics collected into a draw list, the render device submits
// it. Graphics that do not overlap are regrouped so that one command draws every piece of the same
// texture, material and clip rect; overlapping ones keep their tree order, so the picture is the
// one tree order draws.
class SceneRenderer {
  public:
    // The draw list of one root canvas. Needs no device: without one, pictures are not cropped to
    // their ink. With the viewport (pixels) it will be submitted to, pictures marked `onPage` are
    // drawn through the canvas's page (RenderDevice::FillPage first).
    static void Collect(Canvas& root, DrawList& out, const Rect* viewport = nullptr);

    // Clears the camera's target and draws the canvases that name it; false without device.
    static bool RenderCamera(Scene& scene, Camera& camera);
    // Every enabled camera with a target, lowest depth first (the render phase).
    static void RenderCameras(Scene& scene);
    // The screen canvases into the framebuffer's viewport (pixels from the bottom-left).
    static bool RenderScreenCanvases(Scene& scene, unsigned framebuffer, Rect viewport);
    // Each frame's render phase: the cameras, then the screen output when one is set.
    static void RenderPhase(Scene& scene);

    // The window's picture: each frame's render phase brings a picture of the scene's screen
    // canvases (the viewport's size, over `border`) up to date, drawing only the areas where
    // something drawn changed, and nothing when nothing did; a frame that drew copies it into
    // framebuffer 0 within the viewport (pixels from the bottom-left; letterboxing), the rest of
    // the framebuffer cleared to `border`. Without `window` the picture is kept and not copied.
    // Also sets the screen canvases' size.
    static void SetScreenOutput(Scene& scene, int framebufferWidth, int framebufferHeight, Rect viewport,
                                Color border = Color::Black(), bool window = true);
    static void ClearScreenOutput(Scene& scene);
    // Whether framebuffer 0 got a frame since the last call: the window presents only then.
    static bool TakeNewFrame(Scene& scene);
    // The window's framebuffer lost the picture (exposed, restored): the next frame copies it again.
    static void RepaintScreen(Scene& scene);
    // The screen picture's colour texture; none before the first frame.
    static Handle<Texture> ScreenPicture(Scene& scene);
    // How the picture's frames went since the output was set.
    struct ScreenFrames {
        std::uint64_t full = 0, partial = 0, unchanged = 0;
        std::vector<PixelRect> lastAreas; // what the last partial frame drew
    };
    static const ScreenFrames& ScreenFrameCounts(Scene& scene);
    // Draws the scene's screen canvases into framebuffer 0 now.
    static bool DrawToScreen(Scene& scene, Rect viewport);
    // Renders the scene's screen canvases at width x height into a new readable texture
    // (transparent where nothing draws); none without a device.
    static Handle<Texture> RenderScreen(Scene& scene, int width, int height, Color clear = Color::Clear());
};

} // namespace Velmora::Platform
