/*
 * Tests PNG encoding and decoding against files built by hand as well as against each other, so a
 * mistake shared by both sides cannot hide. MakePng assembles a file from raw rows, and CheckFile
 * takes an encoded file apart without using the decoder. Pixels in memory count rows from the
 * bottom while the file stores the top row first, so the row order is checked in both directions.
 * The decoding limits are global and are put back by the test that changes them.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/image/Png.h"

using namespace Velmora::Platform;

namespace {

using Bytes = std::vector<std::uint8_t>;

// PNG integers are big-endian: 0x12345678 is written as 12 34 56 78. The shift has to be signed,
// since the loop ends when it drops to -8.
void Put32(Bytes& b, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8)
        b.push_back(static_cast<std::uint8_t>(v >> s));
}

// Appends length, type, data and CRC. The length counts the data alone, while the CRC covers type
// and data together.
void Chunk(Bytes& png, const char* type, const Bytes& data) {
    Put32(png, static_cast<std::uint32_t>(data.size()));
    Bytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    Put32(png, static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

// A PNG written by hand, so every colour type and bit depth can be tested. `scanlines` are the
// filtered rows (a filter byte then the row), top row first.
Bytes MakePng(std::uint32_t w, std::uint32_t h, int depth, int colorType, const Bytes& scanlines,
              const std::vector<std::pair<const char*, Bytes>>& extra = {}) {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes ihdr;
    Put32(ihdr, w);
    Put32(ihdr, h);
    // The three zeros are the compression method, the filter method and no interlacing.
    ihdr.insert(ihdr.end(),
                {static_cast<std::uint8_t>(depth), static_cast<std::uint8_t>(colorType), 0, 0, 0});
    Chunk(png, "IHDR", ihdr);
    // These go ahead of the image data, as PLTE and tRNS must in a PNG.
    for (auto& [type, data] : extra)
        Chunk(png, type, data);
    // compressBound gives the worst-case size. compress then sets the real one, and the buffer is
    // cut to it.
    uLongf size = compressBound(static_cast<uLong>(scanlines.size()));
    Bytes z(size);
    compress(z.data(), &size, scanlines.data(), static_cast<uLong>(scanlines.size()));
    z.resize(size);
    Chunk(png, "IDAT", z);
    Chunk(png, "IEND", {});
    return png;
}

// A valid RGBA file 1 wide and 2 high. Each row is a filter byte of 0 followed by four channel
// bytes.
Bytes Decodable() {
    return MakePng(1, 2, 8, 6, {0, 10, 20, 30, 40, 0, 50, 60, 70, 80});
}

} // namespace

TEST(Png, RoundTripKeepsRowOrderAndEveryByte) {
    // Bottom row red, top row blue, as the texture counts rows.
    Handle<Texture> t = Texture::Create(3, 2, "rows");
    for (int x = 0; x < 3; ++x) {
        // Alpha runs 0, 100, 200 along the row, so red must survive even where a pixel is fully
        // transparent.
        t->SetPixel(x, 0, {255, 0, 0, static_cast<std::uint8_t>(x * 100)});
        t->SetPixel(x, 1, {0, 0, 255, 255});
    }
    for (PngEffort effort : {PngEffort::Fast, PngEffort::Default, PngEffort::Fastest}) {
        Result<Bytes> png = Png::Encode(*t, effort);
        ASSERT_TRUE(png);
        Result<PngImage> decoded = Png::Decode(png.Value());
        ASSERT_TRUE(decoded);
        const PngImage& image = decoded.Value();
        EXPECT_EQ(image.width, 3);
        EXPECT_EQ(image.height, 2);
        EXPECT_TRUE(std::equal(image.pixels.begin(), image.pixels.end(), t->Pixels().begin()));
        // The file itself stores the top row first: its first row is blue.
        Handle<Texture> back = Png::DecodeTexture(png.Value()).Value();
        // Row 1 of the texture is the top one.
        EXPECT_EQ(back->GetPixel(1, 1), (Color32{0, 0, 255, 255}));
        Texture::Destroy(back);
    }
    Texture::Destroy(t);
}

TEST(Png, FileRowsRunTopDown) {
    // A 1 x 2 RGBA file: first stored row (the top) is (10, 20, 30, 40).
    Result<PngImage> image = Png::Decode(Decodable());
    ASSERT_TRUE(image);
    // The first row stored in the file ends up last in memory.
    EXPECT_EQ(image.Value().pixels[1], (Color32{10, 20, 30, 40}));
    EXPECT_EQ(image.Value().pixels[0], (Color32{50, 60, 70, 80}));
}

TEST(Png, EveryColourTypeDecodesToRgba8) {
    struct Case {
        const char* name;
        int depth, type;
        Bytes rows;
        std::vector<std::pair<const char*, Bytes>> extra;
        Color32 expected;
    };
    // Each rows entry starts with filter byte 0. Low depths are scaled up to 255: the 4-bit sample
    // in 0x50 is 5, and 5 * 17 = 85. Samples are packed from the high bits, so 0x40 at depth 2 is
    // palette index 1, whose tRNS alpha is 33. For gray, tRNS names the one sample value, here 9,
    // that turns transparent.
    const std::vector<Case> cases = {
        {"gray 8", 8, 0, {0, 77}, {}, {77, 77, 77, 255}},
        {"gray 1", 1, 0, {0, 0x80}, {}, {255, 255, 255, 255}},
        {"gray 4", 4, 0, {0, 0x50}, {}, {85, 85, 85, 255}},
        {"gray 16 keeps the high byte", 16, 0, {0, 0x12, 0xff}, {}, {0x12, 0x12, 0x12, 255}},
        {"gray with tRNS", 8, 0, {0, 9}, {{"tRNS", {0, 9}}}, {9, 9, 9, 0}},
        {"gray alpha", 8, 4, {0, 200, 100}, {}, {200, 200, 200, 100}},
        {"rgb", 8, 2, {0, 1, 2, 3}, {}, {1, 2, 3, 255}},
        {"rgb 16", 16, 2, {0, 1, 0, 2, 0, 3, 0}, {}, {1, 2, 3, 255}},
        {"rgba 16", 16, 6, {0, 1, 9, 2, 9, 3, 9, 4, 9}, {}, {1, 2, 3, 4}},
        {"palette", 8, 3, {0, 1}, {{"PLTE", {0, 0, 0, 7, 8, 9}}}, {7, 8, 9, 255}},
        {"palette with alpha",
         2,
         3,
         {0, 0x40},
         {{"PLTE", {0, 0, 0, 7, 8, 9}}, {"tRNS", {255, 33}}},
         {7, 8, 9, 33}},
        {"gamma chunk ignored",
         8,
         2,
         {0, 100, 100, 100},
         {{"gAMA", {0, 0, 0x27, 0x10}}},
         {100, 100, 100, 255}},
    };
    for (const Case& c : cases) {
        Result<PngImage> image = Png::Decode(MakePng(1, 1, c.depth, c.type, c.rows, c.extra));
        ASSERT_TRUE(image) << c.name << ": " << image.Error();
        ASSERT_EQ(image.Value().pixels.size(), 1u) << c.name;
        EXPECT_EQ(image.Value().pixels[0], c.expected) << c.name;
    }
}

TEST(Png, OversizedPicturesAreRefusedBeforeDecoding) {
    // Headers alone: no pixel data is needed to be refused.
    for (auto [w, h] : {std::pair{8193u, 1u}, {1u, 8193u}, {100000u, 100000u}, {0x7fffffffu, 0x7fffffffu}}) {
        Result<PngImage> image = Png::Decode(MakePng(w, h, 8, 6, {}));
        ASSERT_FALSE(image) << w << "x" << h;
        // Looking for the word keeps a complaint about the absent pixel data from passing as a
        // size refusal.
        EXPECT_NE(image.Error().find("limit"), std::string::npos) << image.Error();
    }
    PngLimits old = Png::Limits();
    // At most 4 on a side and 6 pixels in all. 3 x 3 fits the sides but has 9 pixels and is
    // refused, while 2 x 3 has exactly 6 and passes. The row data is complete in both: 3 * (1 + 3)
    // = 12 and 3 * (1 + 2) = 9 bytes.
    Png::SetLimits({4, 6});
    Result<PngImage> tooMany = Png::Decode(MakePng(3, 3, 8, 0, Bytes(12, 0)));
    ASSERT_FALSE(tooMany);
    EXPECT_NE(tooMany.Error().find("limit"), std::string::npos);
    EXPECT_TRUE(Png::Decode(MakePng(2, 3, 8, 0, Bytes(9, 0))));
    // The limits are shared by every decode in the process, so later tests depend on this.
    Png::SetLimits(old);
}

TEST(Png, DamagedDataIsAnErrorNotACrash) {
    Bytes good = Decodable();
    // An IEND chunk is 12 bytes: length, type and CRC, with no data. The longest cut tried
    // therefore lacks just the last byte of the image data's CRC.
    for (std::size_t cut = 0; cut < good.size() - 12; ++cut) { // every cut before the IEND chunk
        Bytes part(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
        Result<PngImage> image = Png::Decode(part);
        ASSERT_FALSE(image) << "cut at " << cut;
        EXPECT_FALSE(image.Error().empty());
    }
    Bytes flipped = good;
    flipped[40] ^= 0xff; // inside the compressed pixels: CRC or zlib failure
    EXPECT_FALSE(Png::Decode(flipped));
    EXPECT_FALSE(Png::Decode(Bytes{}));
    // Four rows of 1 + 4 * 4 bytes need 68 bytes, and only 3 are given.
    EXPECT_FALSE(Png::Decode(MakePng(4, 4, 8, 6, Bytes(3, 0)))); // too few pixels

    // A failed decode leaves the texture as it was.
    Handle<Texture> t = Texture::Create(2, 2);
    t->SetPixel(0, 0, {1, 2, 3, 4});
    // The first 30 bytes end inside the CRC of the header chunk.
    EXPECT_FALSE(Png::DecodeInto(*t, Bytes(good.begin(), good.begin() + 30)));
    EXPECT_EQ(t->Width(), 2);
    EXPECT_EQ(t->GetPixel(0, 0), (Color32{1, 2, 3, 4}));
    // A successful decode gives the texture the picture's size, so 2 x 2 becomes 1 x 2.
    EXPECT_TRUE(Png::DecodeInto(*t, good));
    EXPECT_EQ(t->Width(), 1);
    EXPECT_EQ(t->Height(), 2);
    Texture::Destroy(t);
}

TEST(Png, UnreadableTexturesAndBadSizesDoNotEncode) {
    Handle<Texture> t = Texture::Create(2, 2);
    t->MakeUnreadable();
    EXPECT_FALSE(Png::Encode(*t));
    Texture::Destroy(t);
    // Three pixels cannot fill 2 x 2, and an empty picture is refused too.
    EXPECT_FALSE(Png::Encode(std::vector<Color32>(3), 2, 2));
    EXPECT_FALSE(Png::Encode({}, 0, 0));
}

namespace {

// Reads what Put32 writes. The bytes are widened before shifting, because a byte of 0x80 or more
// shifted by 24 does not fit a signed int.
std::uint32_t Get32(const std::uint8_t* b) {
    return std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | b[3];
}

// The file's chunks checked one by one (every CRC) and its image data inflated whole, so the zlib
// check and the stream's end are tested too, not only the rows a decoder stops after.
std::string CheckFile(const Bytes& png, std::size_t expectRaw) {
    // Starts past the 8-byte signature, which is not checked here. An empty string returned at the
    // end means the file is sound.
    std::size_t at = 8;
    Bytes idat;
    bool ended = false;
    // 12 bytes is the smallest chunk, one without data. Testing for them first keeps the reads of
    // length and type inside the file.
    while (at + 12 <= png.size() && !ended) {
        std::uint32_t len = Get32(&png[at]);
        if (at + 12 + len > png.size()) return "a chunk runs past the end";
        const std::uint8_t* type = &png[at + 4];
        std::uint32_t crc = static_cast<std::uint32_t>(crc32(0, type, 4 + len));
        if (Get32(&png[at + 8 + len]) != crc) return "a bad CRC";
        // Image data may be spread over several IDAT chunks that form one zlib stream, so they are
        // joined before inflating.
        if (std::memcmp(type, "IDAT", 4) == 0) idat.insert(idat.end(), type + 4, type + 4 + len);
        ended = std::memcmp(type, "IEND", 4) == 0;
        at += 12 + len;
    }
    // Bytes after IEND are refused too, since the walk stops there and must then stand exactly at
    // the end of the file.
    if (!ended || at != png.size()) return "no IEND at the end";
    // One spare byte lets a stream that is a byte too long show up as a wrong size instead of a
    // full buffer.
    Bytes raw(expectRaw + 1);
    uLongf size = raw.size();
    // uncompress gives Z_OK only when the stream reaches its end and its checksum matches.
    if (int z = uncompress(raw.data(), &size, idat.data(), static_cast<uLong>(idat.size())); z != Z_OK)
        return "the image data does not inflate: " + std::to_string(z);
    return size == expectRaw ? "" : "inflated to " + std::to_string(size) + " bytes";
}

} // namespace

TEST(Png, LargePicturesEncodeWholeAtEveryEffort) {
    // Large enough to be encoded in bands where the machine has the cores: a capture's size, one
    // just over the size that is cut, and one of many short rows.
    struct Case {
        int w, h;
    };
    for (Case c : {Case{1080, 1920}, Case{513, 517}, Case{40, 8000}}) {
        std::vector<Color32> px(static_cast<std::size_t>(c.w) * c.h);
        std::uint32_t seed = 12345;
        for (std::size_t i = 0; i < px.size(); ++i) {
            int x = static_cast<int>(i % c.w), y = static_cast<int>(i / c.w);
            // A fixed seed and unsigned arithmetic that wraps give the same noise on every run and
            // machine.
            seed = seed * 1103515245u + 12345u;
            // Clear corners, smooth gradients and a noisy middle band.
            bool clear = (x < c.w / 4 || x > 3 * c.w / 4) && (y < c.h / 4 || y > 3 * c.h / 4);
            bool noisy = y > c.h / 3 && y < c.h / 2;
            // The byte casts wrap at 256, so on larger pictures the gradients repeat. The clear
            // corners and the noisy band never overlap, as they use different rows.
            px[i] = clear   ? Color32{0, 0, 0, 0}
                    : noisy ? Color32{std::uint8_t(seed >> 24), std::uint8_t(seed >> 16),
                                      std::uint8_t(seed >> 8), 200}
                            : Color32{std::uint8_t(x), std::uint8_t(y), std::uint8_t(x + y), 255};
        }
        for (PngEffort effort : {PngEffort::Fast, PngEffort::Default, PngEffort::Fastest}) {
            SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " effort " +
                         std::to_string(static_cast<int>(effort)));
            Result<Bytes> png = Png::Encode(px, c.w, c.h, effort);
            ASSERT_TRUE(png);
            // Each row is a filter byte plus four bytes a pixel: 1080 x 1920 inflates to 1920 *
            // 4321 = 8,296,320 bytes. The encoder thus has to write 8-bit RGBA even where alpha is
            // constant.
            EXPECT_EQ(CheckFile(png.Value(), static_cast<std::size_t>(c.h) * (1 + 4 * c.w)), "");
            Result<PngImage> back = Png::Decode(png.Value());
            ASSERT_TRUE(back);
            EXPECT_EQ(back.Value().width, c.w);
            EXPECT_EQ(back.Value().height, c.h);
            EXPECT_TRUE(back.Value().pixels == px);
        }
    }
}
