#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Velmora::Testing {

// Writes small 8-bit RGB PSD files for tests, with knobs to break them on purpose.
class PsdWriter {
  public:
    struct Channel {
        std::int16_t id = 0;
        int compression = 0;                         // 0 raw, 1 RLE, or any other code
        std::vector<std::uint8_t> plane;             // width x height bytes, encoded by the code
        std::vector<std::uint8_t> payload;           // when set: the bytes after the code, as they are
        std::optional<std::uint32_t> lengthOverride; // the record's data length, as written
    };

    struct Layer {
        std::string name;                          // Pascal name (UTF-8 bytes, at most 255)
        std::optional<std::string> unicodeName;    // "luni" block, UTF-8 written as UTF-16BE
        std::optional<std::uint32_t> unicodeUnits; // unit count written in "luni", when not the true one
        std::int32_t top = 0, left = 0, bottom = 0, right = 0;
        std::optional<std::uint32_t> section; // group marker value
        std::string sectionKey = "lsct";
        std::string blendSignature = "8BIM";
        std::vector<Channel> channels;
        std::vector<std::uint8_t> extraBlocks; // appended after the known blocks
    };

    int width = 16, height = 16;
    std::string signature = "8BPS";
    int version = 1, depth = 8, mode = 3;
    bool noLayerSection = false; // layer and mask information length 0
    bool negativeCount = false;  // write the layer count negated
    bool rleMerged = false;      // the merged picture run-length coded instead of raw
    std::optional<std::int16_t> countOverride;
    std::vector<Layer> layers;

    std::vector<std::uint8_t> Write() const;
    // Writes to a fresh file under the system temp folder and returns its path.
    std::string WriteTemp(const std::string& stem) const;

    // A layer from RGBA pixels (rows top to bottom) with channels -1, 0, 1, 2.
    static Layer Pixels(const std::string& name, int left, int top, int w, int h,
                        const std::vector<std::uint8_t>& rgba, int compression = 1);
    // A w x h layer of one colour.
    static Layer Solid(const std::string& name, int left, int top, int w, int h, std::uint8_t r,
                       std::uint8_t g, std::uint8_t b, std::uint8_t a, int compression = 1);
    // The hidden record before a group's layers, and the group's own named record after them.
    static Layer GroupEnd();
    static Layer GroupStart(const std::string& name, std::uint32_t value = 1);

    static std::vector<std::uint8_t> PackBits(const std::uint8_t* row, std::size_t n);
    static std::vector<std::uint8_t> Utf16BE(const std::string& utf8);
    // A file drawn on the numbered template: layers "图层 1" .. "图层 count", each a small patch.
    static PsdWriter NumberedTemplate(int count);
};

} // namespace Velmora::Testing
