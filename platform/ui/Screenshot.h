#pragma once
#include <string>

#include "platform/core/Result.h"
#include "platform/image/Texture.h"

namespace Velmora::Platform {

class Scene;

// Headless pictures of the scene's screen canvases (tests, the --screenshot option).
class Screenshot {
  public:
    // A new readable texture of the screen canvases at width x height; none without a device.
    static Handle<Texture> Capture(Scene& scene, int width, int height);
    // Writes the capture as a PNG through the atomic write.
    static Result<void> SavePng(Scene& scene, const std::string& path, int width, int height);
};

} // namespace Velmora::Platform
