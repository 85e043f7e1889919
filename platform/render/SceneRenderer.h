#pragma once
#include "platform/core/Math.h"
#include "platform/render/RenderDevice.h"

namespace Velmora::Platform {

class Camera;
class Canvas;
class Scene;

// Draws canvases: tree order, batched into one dynamic vertex buffer, broken only where the
// texture, material or clip rect changes.
class SceneRenderer {
  public:
    // Clears the camera's target and draws the canvases that name it; false without device.
    static bool RenderCamera(Scene& scene, Camera& camera);
    // Every enabled camera with a target, lowest depth first (the render phase).
    static void RenderCameras(Scene& scene);
    // The screen canvases into the bound framebuffer's viewport (pixels from the bottom-left).
    static bool RenderScreenCanvases(Scene& scene, unsigned framebuffer, Rect viewport);
};

} // namespace Velmora::Platform
