// PNG decoding: any bytes decode or fail with an error, never crash; what decodes survives an
// encode and a second decode unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/image/Png.h"

using namespace Velmora::Platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A small cap keeps each run fast; the cap itself is what is being exercised at the edge.
    static const bool limited = [] {
        Png::SetLimits({1024, 1u << 20});
        return true;
    }();
    (void)limited;
    Result<PngImage> decoded = Png::Decode(std::span(data, size));
    if (!decoded) {
        if (decoded.Error().empty()) std::abort();
        return 0;
    }
    const PngImage* image = &decoded.Value();
    if (image->width < 1 || image->height < 1 ||
        image->pixels.size() !=
            static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height))
        std::abort();
    Result<std::vector<std::uint8_t>> png =
        Png::Encode(image->pixels, image->width, image->height, PngEffort::Fast);
    if (!png) std::abort();
    Result<PngImage> again = Png::Decode(png.Value());
    if (!again || again.Value().pixels != image->pixels) std::abort();
    return 0;
}
