#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Result.h"
#include "platform/image/Texture.h"

namespace Velmora::Platform {

// How hard the encoder works. Fast (one filter, run-length zlib) is for large pictures such as
// screenshots and captures: several times quicker for a little more size. Default is libpng's
// adaptive filtering at zlib level 6.
// Fastest (no filter, zlib level 1) is for pictures encoded while the player waits a frame, such
// as captures: the least work libpng can do, for the largest files.
enum class PngEffort { Fast, Default, Fastest };

// Decoding refuses larger pictures before allocating anything for them.
struct PngLimits {
    int maxSide = 8192;
    std::uint64_t maxPixels = 64'000'000;
};

// A decoded picture, RGBA8, rows from the bottom like textures.
struct PngImage {
    int width = 0;
    int height = 0;
    std::vector<Color32> pixels;
};

// PNG coding through libpng. Every colour type, bit depth and interlacing decodes to RGBA8;
// 16-bit channels keep their high byte and gamma chunks are ignored, so pixels come out as
// stored. Bad, truncated or oversized data is an error with a message, never a crash.
// Large pictures at Fast and Fastest are deflated in bands of rows on several threads (same rows
// and filters as libpng's, slightly larger files); Encode still returns only when all is done.
class Png {
  public:
    static void SetLimits(PngLimits limits);
    static PngLimits Limits();

    // The size a PNG's header declares, read without decoding; none when the bytes do not begin
    // like a PNG. With the limits, it tells a picture too large to decode from a damaged one.
    struct Size {
        std::uint32_t width = 0, height = 0;
    };
    static std::optional<Size> ReadSize(std::span<const std::uint8_t> bytes);
    static bool OverLimits(Size size);

    static Result<PngImage> Decode(std::span<const std::uint8_t> bytes);
    // The same within the limits given, touching no engine state: for worker threads.
    static Result<PngImage> Decode(std::span<const std::uint8_t> bytes, const PngLimits& limits);
    // Resizes `texture` to the picture and fills it (readable, marked for upload). On failure the
    // texture is left as it was.
    static Result<void> DecodeInto(Texture& texture, std::span<const std::uint8_t> bytes);
    // A new texture sized by the picture.
    static Result<Handle<Texture>> DecodeTexture(std::span<const std::uint8_t> bytes, std::string name = {});

    // `pixels` bottom row first, width * height of them.
    static Result<std::vector<std::uint8_t>> Encode(std::span<const Color32> pixels, int width, int height,
                                                    PngEffort effort = PngEffort::Default);
    // Fails when the texture is unreadable (callers needing its GPU copy read it back first).
    static Result<std::vector<std::uint8_t>> Encode(const Texture& texture,
                                                    PngEffort effort = PngEffort::Default);
};

} // namespace Velmora::Platform
