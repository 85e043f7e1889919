#pragma once
#include <span>
#include <string>
#include <vector>

#include "platform/image/Texture.h"

namespace Velmora::Platform {

// Bilinear resizing on the CPU, sampling the way a GPU copy with bilinear filtering does: each
// target pixel takes the source at its own centre, edges clamped, straight alpha. Shrinking by
// more than half skips source pixels, exactly like that copy.
class ImageResize {
  public:
    // `src` has sw * sh pixels; empty on bad sizes.
    static std::vector<Color32> Bilinear(std::span<const Color32> src, int sw, int sh, int dw, int dh);
    // A new readable texture; the source is read back when it is not readable. None when the
    // source cannot be read or a size is below 1.
    static Handle<Texture> Bilinear(const Texture& src, int width, int height, std::string name = {});
};

} // namespace Velmora::Platform
