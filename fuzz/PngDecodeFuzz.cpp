// PNG decoding: any bytes decode or fail with an error, never crash; what decodes survives an
// encode and a second decode unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "fuzz/FuzzEngine.h"
#include "platform/image/Png.h"

using namespace Velmora::Platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A small cap keeps each run fast; the cap itself is what is being exercised at the edge.
    static const bool limited = [] {
        Png::SetLimits({1024, 1u << 20});
        return true;
    }();
    (void)limited;
    std::string error;
    std::optional<PngImage> image = Png::Decode(std::span(data, size), &error);
    if (!image) {
        if (error.empty()) std::abort();
        return 0;
    }
    if (image->width < 1 || image->height < 1 ||
        image->pixels.size() !=
            static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height))
        std::abort();
    std::vector<std::uint8_t> png = Png::Encode(image->pixels, image->width, image->height, PngEffort::Fast);
    std::optional<PngImage> again = Png::Decode(png);
    if (!again || again->pixels != image->pixels) std::abort();
    return 0;
}
