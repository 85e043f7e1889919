#pragma once
#include <string>

#include "platform/image/Texture.h"

namespace Velmora::Platform {

class Scene;

// Headless pictures of the scene's screen canvases (tests, the --screenshot option).
class Screenshot {
  public:
    // A new readable texture of the screen canvases at width x height; none without a device.
    static Handle<Texture> Capture(Scene& scene, int width, int height);
    // Writes the capture as a PNG through the atomic write; false with the reason in error.
    static bool SavePng(Scene& scene, const std::string& path, int width, int height,
                        std::string* error = nullptr);
};

} // namespace Velmora::Platform
