/*
 * Tests the PSD reader on small files built in memory by PsdWriter, many of them malformed on
 * purpose. Opening parses the layer records and names; pixels are decoded later, layer by layer,
 * so a damaged channel shows up as a failed read and not as a refused file. Decoded pixels are
 * checked against hand-worked bytes, against the source picture, or against PlainRgba, a second
 * decoder used as reference. The helpers at the top build channels and layers and check error
 * kinds and messages; the rest covers limits, truncation, buffer reuse and cropping.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <future>
#include <random>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

#include "import/layered/PsdDocument.h"
#include "platform/io/Strings.h"
#include "tests/import/layered/PsdPlainRules.h"
#include "tests/support/PsdWriter.h"

using namespace Velmora::Import;
using Velmora::Testing::PlainRgba;
using Velmora::Testing::PsdWriter;
namespace Strings = Velmora::Platform::Strings;
namespace fs = std::filesystem;

namespace {

// For files that must open; tests that expect a refusal call OpenBytes themselves and look at the
// result.
std::unique_ptr<PsdDocument> OpenW(const PsdWriter& w) {
    return PsdDocument::OpenBytes(w.Write()).Value();
}

// Checks e is of kind and (when given) says exactly message.
void ExpectError(const PsdError& e, PsdErrorKind kind, const std::string& message) {
    EXPECT_EQ(e.Kind(), kind) << e.what();
    if (!message.empty()) {
        EXPECT_EQ(e.what(), message);
    }
}

// Checks the read failed with kind and (when given) exactly message.
void ExpectFailure(const PsdDocument::Pixels& read, PsdErrorKind kind, const std::string& message = {}) {
    // The assertion leaves only this helper, not the calling test. It is needed because a read
    // that succeeded has no error to look at below.
    ASSERT_FALSE(read) << "no failure";
    ExpectError(read.Error(), kind, message);
}

// The layer's pixels (none for a layer without area); a failed read fails the test.
std::optional<std::vector<std::uint8_t>> Pixels(PsdDocument& doc, const PsdLayerInfo& layer) {
    // An empty result has two meanings, a layer without area or a failed read. The failed read
    // also records a test failure, so a caller that expects no pixels cannot pass because of an
    // error.
    PsdDocument::Pixels read = doc.ReadRgba(layer);
    if (!read) {
        ADD_FAILURE() << "read failed: " << read.Error().what();
        return std::nullopt;
    }
    return std::move(read).Value();
}

// Checks the open was refused with kind and (when given) exactly message.
void ExpectRefused(const PsdDocument::Opened& opened, PsdErrorKind kind, const std::string& message = {}) {
    ASSERT_FALSE(opened) << "opened";
    ExpectError(opened.Error(), kind, message);
}

// Red and blue wrap at 256: pixel 37 has red 259 - 256 = 3. Every fifth pixel has alpha 0 but
// keeps its colour, such as pixel 5 with (35, 1, 250, 0), so a decoder that cleared the colour
// under transparent pixels would be noticed.
std::vector<std::uint8_t> Gradient(int w, int h) {
    std::vector<std::uint8_t> rgba(std::size_t(w * h * 4));
    for (int i = 0; i < w * h; ++i) {
        rgba[i * 4] = std::uint8_t(i * 7);
        rgba[i * 4 + 1] = std::uint8_t(i / 3); // runs, so RLE has repeats to encode
        rgba[i * 4 + 2] = std::uint8_t(255 - i);
        rgba[i * 4 + 3] = std::uint8_t(i % 5 == 0 ? 0 : 200);
    }
    return rgba;
}

PsdWriter::Channel RawChannel(std::int16_t id, std::vector<std::uint8_t> plane) {
    PsdWriter::Channel c;
    c.id = id;
    c.compression = 0;
    c.plane = std::move(plane);
    return c;
}

// Unlike RawChannel, which hands over the plane of pixel values, this one sets the stored bytes by
// hand. With code 1 they must therefore begin with the row counts, two bytes for each row.
PsdWriter::Channel Payload(std::int16_t id, int code, std::vector<std::uint8_t> payload) {
    PsdWriter::Channel c;
    c.id = id;
    c.compression = code;
    c.payload = std::move(payload);
    return c;
}

// Right and bottom are exclusive, so a width of 0 gives left equal to right. The layer has no
// channels until the caller adds them.
PsdWriter::Layer Rect(const std::string& name, int left, int top, int w, int h) {
    PsdWriter::Layer l;
    l.name = name;
    l.left = left;
    l.top = top;
    l.right = left + w;
    l.bottom = top + h;
    return l;
}

// Random PackBits rows: literals and repeats short and long, no-op headers, rows that end early,
// overrun their counts or run past the layer's edge, and padding after a row.
std::vector<std::uint8_t> RandomRunLength(std::mt19937& random, int w, int h, int longest) {
    auto pick = [&](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
    std::vector<std::uint8_t> counts, rows;
    for (int y = 0; y < h; ++y) {
        std::vector<std::uint8_t> row;
        // About one row in ten aims at a length from 0 to w and may leave its end unfilled; the
        // others aim at w to w + 140 pixels, so their last runs cross the layer's edge.
        const int target = pick(0, 9) == 0 ? pick(0, w) : w + pick(0, 140);
        for (int x = 0; x < target;) {
            const int kind = pick(0, 19);
            if (kind == 0) {
                row.push_back(0x80);
            } else if (kind < 10) {
                const int n = pick(1, longest);
                // A literal's header is its length less one: 3 bytes give 0x02, and 128 give 0x7F.
                // A longest above 128 would turn the header into a repeat.
                row.push_back(std::uint8_t(n - 1));
                for (int k = 0; k < n; ++k)
                    row.push_back(std::uint8_t(pick(0, 255)));
                x += n;
            } else {
                const int n = pick(2, longest);
                // A repeat's header is one less its length as a signed byte: 2 gives -1 (0xFF) and
                // 128 gives -127 (0x81). Starting at 2 and ending at 128 keeps it clear of 0 and
                // of 0x80, the no-op.
                row.push_back(std::uint8_t(1 - n));
                row.push_back(std::uint8_t(pick(0, 255)));
                x += n;
            }
        }
        int count = int(row.size());
        // The count and the bytes disagree on purpose here. Later rows may then start at other
        // bytes than the ones generated for them, so this function returns no expected pixels; the
        // caller gets them from PlainRgba.
        const int twist = pick(0, 9);
        if (twist == 0) count = std::max(0, count - pick(1, 3)); // the row reads past its count
        if (twist == 1) {                                        // padding the row never reads
            const int pad = pick(1, 5);
            for (int k = 0; k < pad; ++k)
                row.push_back(std::uint8_t(pick(0, 255)));
            count = int(row.size());
        }
        // Counts are big-endian, and the counts of all rows come before the data of the first,
        // hence the two separate lists.
        counts.push_back(std::uint8_t(count >> 8));
        counts.push_back(std::uint8_t(count));
        rows.insert(rows.end(), row.begin(), row.end());
    }
    counts.insert(counts.end(), rows.begin(), rows.end());
    return counts;
}

} // namespace

// Widths around the decoder's 16- and 32-byte steps, wide layers before narrow ones, and the
// same file cut right after its last channel and inside it, where rows decode near the end of
// the data: every layer reads as the plain rules say, or fails for want of data when they do.
namespace {

void ReadRunLengthLayersAsThePlainRulesSay() {
    // The fixed seed repeats the same sequence, so a failing layer can be reproduced.
    std::mt19937 random(26);
    PsdWriter file;
    file.width = file.height = 300;
    // Fifteen widths in three passes plus the overrun layer make 46 layers. Each pass ends at 300
    // and the next begins at 1, which puts the narrowest layer right after the widest.
    const int widths[] = {1, 2, 15, 16, 17, 31, 32, 33, 63, 64, 65, 100, 129, 257, 300};
    for (int longest : {3, 20, 128}) {
        for (int w : widths) {
            const int h = 1 + int(random() % 4);
            PsdWriter::Layer l = Rect("w" + std::to_string(w), 0, 0, w, h);
            for (std::int16_t id : {-1, 0, 1, 2})
                l.channels.push_back(Payload(id, 1, RandomRunLength(random, w, h, longest)));
            // Index 2 holds channel id 1, since the ids were added in the order -1, 0, 1, 2. Odd
            // widths thus mix one raw channel with three run-length ones.
            if (w % 2 == 1) l.channels[2] = RawChannel(1, std::vector<std::uint8_t>(std::size_t(w * h), 77));
            file.layers.push_back(l);
        }
    }
    // Last in the file, a row whose literal runs past its count and, once cut, past the end.
    PsdWriter::Layer overrun = Rect("overrun", 0, 0, 8, 1);
    // The count is 2, but header 0x03 asks for four bytes and only 1 and 2 follow. In the whole
    // file the literal goes on into the bytes behind the channel; cut at dataEnd, it runs out of
    // data.
    overrun.channels = {Payload(0, 1, {0, 2, 0x03, 1, 2})};
    file.layers.push_back(overrun);
    const std::vector<std::uint8_t> whole = file.Write();
    // Copied by value, because the temporary document is gone at the end of this statement.
    const PsdChannelRef last = OpenW(file)->Layers().back().Channels.back();
    const std::size_t dataEnd = std::size_t(last.DataOffset + last.DataLength);
    int layers = 0, failures = 0;
    // All four sizes keep the layer records, which come before the channel data, so each cut file
    // must still open and only its pixel reads may fail.
    for (std::size_t size : {whole.size(), dataEnd, dataEnd - 40, dataEnd - 300}) {
        SCOPED_TRACE(size);
        const std::vector<std::uint8_t> bytes(whole.begin(), whole.begin() + std::ptrdiff_t(size));
        auto doc = PsdDocument::OpenBytes(bytes).Value();
        // Shared by all layers of one size, so bytes left over from a wide layer would show up in
        // the narrow one read after it.
        std::vector<std::uint8_t> kept;
        for (const PsdLayerInfo& layer : doc->Layers()) {
            const auto expected = PlainRgba(bytes, layer);
            const PsdDocument::Pixels fresh = doc->ReadRgba(layer);
            if (!fresh) {
                EXPECT_EQ(fresh.Error().Kind(), PsdErrorKind::EndOfData) << layer.Name;
                EXPECT_FALSE(expected) << layer.Name << ": failed where the rules read it";
                ++failures;
                continue;
            }
            ASSERT_TRUE(fresh.Value()) << layer.Name;
            EXPECT_TRUE(expected) << layer.Name << ": read past the end without failing";
            if (expected) {
                EXPECT_EQ(*fresh.Value(), *expected) << layer.Name;
            }
            ASSERT_TRUE(doc->ReadRgbaInto(layer, kept) == true);
            EXPECT_EQ(kept, *fresh.Value()) << layer.Name;
            ++layers;
        }
    }
    // 46 layers at four sizes make 184 reads, each counted as a layer read or as a failure.
    // Without these bounds the test could pass with nearly everything failing, or with the cuts
    // never reached.
    EXPECT_GT(layers, 150);
    EXPECT_GT(failures, 0);
}

} // namespace

TEST(PsdDocument, RunLengthLayersReadAsThePlainRulesSay) {
    ReadRunLengthLayersAsThePlainRulesSay();
    // The switch is static and outlives this test, so it has to be put back. A failed ASSERT
    // inside the helper returns only from the helper, and the reset below still runs.
    PsdDocument::UseNarrowSteps(true);
    ReadRunLengthLayersAsThePlainRulesSay();
    PsdDocument::UseNarrowSteps(false);
}

TEST(PsdDocument, RefusesOtherKindsWithTheirMessages) {
    struct Case {
        std::function<void(PsdWriter&)> change;
        std::string message;
    } cases[] = {
        {[](PsdWriter& w) { w.signature = "8BPT"; }, "不是 PSD 文件。"},
        {[](PsdWriter& w) { w.signature = "GIF8"; }, "不是 PSD 文件。"},
        {[](PsdWriter& w) { w.version = 2; }, "只支持普通 PSD，不支持 PSB。"},
        {[](PsdWriter& w) { w.version = 0; }, "只支持普通 PSD，不支持 PSB。"},
        {[](PsdWriter& w) { w.depth = 16; }, "只支持 8 位 RGB 的 PSD。"},
        {[](PsdWriter& w) { w.depth = 1; }, "只支持 8 位 RGB 的 PSD。"},
        {[](PsdWriter& w) { w.mode = 4; }, "只支持 8 位 RGB 的 PSD。"}, // CMYK
        {[](PsdWriter& w) { w.mode = 1; }, "只支持 8 位 RGB 的 PSD。"}, // grayscale
        {[](PsdWriter& w) { w.layers[0].blendSignature = "8BIX"; }, "图层混合模式标记不对。"},
    };
    // Each case starts from a new file with one layer and changes a single field, so nothing
    // carries over. The layer must be added before the change, because the last case edits
    // layers[0].
    for (const auto& c : cases) {
        PsdWriter w;
        w.layers.push_back(PsdWriter::Solid("a", 0, 0, 2, 2, 1, 2, 3, 4));
        c.change(w);
        ExpectRefused(PsdDocument::OpenBytes(w.Write()), PsdErrorKind::InvalidData, c.message);
    }
}

// The player reads why in Chinese; the system's own text stays in the detail, for the log.
TEST(PsdDocument, FileAccessFailuresSayWhyInChinese) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("velmora-psd-access-" + std::to_string(::getpid()));
    fs::create_directories(dir / "folder.psd");
    // A real file, used below as if it were a folder: asking for inner.psd beneath it makes the
    // system answer that a part of the path is not a directory.
    std::string plain = PsdWriter().WriteTemp("plain");
    ASSERT_EQ(::mkfifo((dir / "pipe.psd").c_str(), 0600), 0);
    struct Case {
        std::string path, message, detail;
    } cases[] = {
        {(dir / "absent.psd").string(), "打不开文件：文件不存在。", "No such file or directory"},
        {plain + "/inner.psd", "打不开文件：文件路径里有一段不是文件夹。", "Not a directory"},
        {(dir / "folder.psd").string(), "打不开文件：这是一个文件夹，不是文件。", "not a regular file"},
        {(dir / std::string(300, 'n')).string(), "打不开文件：文件路径太长。", "File name too long"},
        {"/dev/zero", "打不开文件：不是普通文件。", "not a regular file"},
        // Nobody writes to the FIFO: an open that waited for a writer would never return.
        {(dir / "pipe.psd").string(), "打不开文件：不是普通文件。", "not a regular file"},
    };
    for (const Case& c : cases) {
        // Opened on another thread so that a blocking open becomes a failure after 20 seconds
        // instead of hanging the run. The error's texts are copied into the tuple because opened
        // is destroyed when the lambda returns.
        auto open = std::async(std::launch::async, [&] {
            PsdDocument::Opened opened = PsdDocument::Open(c.path);
            if (!opened) {
                const PsdError& e = opened.Error();
                return std::make_tuple(e.Kind(), std::string(e.what()), e.Detail());
            }
            // A file that opened reports a kind other than FileAccess, so the check on kind below
            // fails and the message shows why.
            return std::make_tuple(PsdErrorKind::InvalidData, std::string("opened"), std::string());
        });
        // Opening the FIFO for writing releases a reader that waits in its open. Without it, get
        // below would wait forever.
        if (open.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            ADD_FAILURE() << c.path << ": the open blocked";
            ::close(::open(c.path.c_str(), O_WRONLY)); // let it go
        }
        auto [kind, message, detail] = open.get();
        EXPECT_EQ(kind, PsdErrorKind::FileAccess) << c.path;
        EXPECT_EQ(message, c.message) << c.path;
        EXPECT_NE(detail.find(c.detail), std::string::npos) << detail;
    }
    fs::remove_all(dir);
    fs::remove(plain);
}

TEST(PsdDocument, LayerCounts) {
    PsdWriter w;
    w.width = 40;
    w.height = 30;
    for (const char* n : {"a", "b", "c"})
        w.layers.push_back(PsdWriter::Solid(n, 0, 0, 2, 2, 1, 2, 3, 4));
    auto doc = OpenW(w);
    EXPECT_EQ(doc->Width(), 40);
    EXPECT_EQ(doc->Height(), 30);
    EXPECT_EQ(doc->Depth(), 8);
    ASSERT_EQ(doc->Layers().size(), 3u);
    EXPECT_EQ(doc->Layers()[2].Name, "c"); // file order, bottom first

    // The stored count may be negative, and its absolute value is the number of records.
    w.negativeCount = true; // -3: the merged picture has transparency, still three records
    EXPECT_EQ(OpenW(w)->Layers().size(), 3u);

    w.negativeCount = false;
    // The one 16-bit count whose sign cannot be flipped: 32768 is above the largest signed value,
    // 32767. It must be refused as an overflow.
    w.countOverride = -32768;
    ExpectRefused(PsdDocument::OpenBytes(w.Write()), PsdErrorKind::Overflow);

    PsdWriter empty;
    empty.noLayerSection = true;
    EXPECT_TRUE(OpenW(empty)->Layers().empty());
    empty.noLayerSection = false; // layer info present, count 0
    EXPECT_TRUE(OpenW(empty)->Layers().empty());
}

TEST(PsdDocument, DecodesRawRleAndMixedChannels) {
    const int w = 13, h = 5;
    std::vector<std::uint8_t> rgba = Gradient(w, h);
    PsdWriter file;
    file.layers.push_back(PsdWriter::Pixels("raw", 1, 2, w, h, rgba, 0));
    // The negative origin places the layer partly off the canvas. It keeps its full 13 x 5 size
    // and all its pixels; nothing is clipped to the canvas.
    file.layers.push_back(PsdWriter::Pixels("rle", -3, -4, w, h, rgba, 1));
    PsdWriter::Layer mixed = PsdWriter::Pixels("mixed", 0, 0, w, h, rgba, 1);
    mixed.channels[1].compression = 0; // red raw, the rest RLE
    mixed.channels[3].compression = 0;
    file.layers.push_back(mixed);
    auto doc = OpenW(file);
    for (const PsdLayerInfo& layer : doc->Layers()) {
        EXPECT_TRUE(layer.HasPixels());
        EXPECT_EQ(layer.Width(), w);
        EXPECT_EQ(layer.Height(), h);
        auto pixels = Pixels(*doc, layer);
        ASSERT_TRUE(pixels) << layer.Name;
        EXPECT_EQ(*pixels, rgba) << layer.Name;
        EXPECT_EQ(*Pixels(*doc, layer), rgba) << "every call decodes anew";
    }
    EXPECT_EQ(doc->Layers()[1].Left, -3);
    EXPECT_EQ(doc->Layers()[1].Top, -4);
}

TEST(PsdDocument, ChannelSelection) {
    PsdWriter file;
    // Red and green are present, blue and alpha are not: missing blue reads as 0 and missing alpha
    // as 255. The values 99 and 98 of ids -2 and 5 must not turn up in the pixels.
    PsdWriter::Layer noAlphaNoBlue = Rect("x", 0, 0, 2, 1);
    noAlphaNoBlue.channels = {RawChannel(0, {10, 20}), RawChannel(1, {30, 40}), RawChannel(-2, {99, 99}),
                              RawChannel(5, {98, 98})};
    file.layers.push_back(noAlphaNoBlue);
    PsdWriter::Layer later = Rect("y", 0, 0, 2, 1);
    // Red occurs twice and the later channel wins, giving 7 and 8 instead of 1 and 1.
    later.channels = {RawChannel(0, {1, 1}), RawChannel(0, {7, 8}), Payload(-2, 2, {0x78, 0x9C})};
    file.layers.push_back(later);
    PsdWriter::Layer noWord = Rect("z", 0, 0, 2, 1);
    noWord.channels = {Payload(0, 0, {}), RawChannel(1, {5, 6}), RawChannel(-1, {255, 255})};
    // Such a channel counts as absent, so red reads as 0 and green still gives 5 and 6.
    noWord.channels[0].lengthOverride = 0; // a record with no compression code and no data
    file.layers.push_back(noWord);
    PsdWriter::Layer oneByte = noWord; // one byte of a code: the next channel's bytes must not be taken
    oneByte.channels[0].lengthOverride = 1;
    file.layers.push_back(oneByte);
    auto doc = OpenW(file);
    using V = std::vector<std::uint8_t>;
    EXPECT_EQ(*Pixels(*doc, doc->Layers()[0]), (V{10, 30, 0, 255, 20, 40, 0, 255}));
    EXPECT_EQ(*Pixels(*doc, doc->Layers()[1]), (V{7, 0, 0, 255, 8, 0, 0, 255})); // zip mask not read
    EXPECT_EQ(*Pixels(*doc, doc->Layers()[2]), (V{0, 5, 0, 255, 0, 6, 0, 255}));
    EXPECT_EQ(doc->Layers()[3].Channels[0].DataLength, 1u);
    EXPECT_EQ(*Pixels(*doc, doc->Layers()[3]), (V{0, 5, 0, 255, 0, 6, 0, 255}));
}

TEST(PsdDocument, UnsupportedCompressionFailsAtFirstPixelRead) {
    for (int code : {2, 3, 7}) {
        PsdWriter file;
        PsdWriter::Layer l = PsdWriter::Solid("zip", 0, 0, 4, 4, 1, 2, 3, 4);
        l.channels[2] = Payload(1, code, {0x78, 0x9C, 1, 2, 3});
        file.layers.push_back(l);
        file.layers.push_back(PsdWriter::Solid("fine", 0, 0, 4, 4, 1, 2, 3, 4));
        // The error belongs to one layer: after the first read has failed, the same document must
        // still decode the second layer.
        auto doc = OpenW(file); // opening does not look at pixels
        ExpectFailure(doc->ReadRgba(doc->Layers()[0]), PsdErrorKind::NotSupported,
                      "这个 PSD 的图层用了压缩方式 " + std::to_string(code) + "，当前只读未压缩和 RLE。");
        EXPECT_TRUE(Pixels(*doc, doc->Layers()[1]));
    }
}

TEST(PsdDocument, RunLengthRowRules) {
    // 4 x 3 layer, red channel in hand-made PackBits; counts 0 / 5 / 7.
    std::vector<std::uint8_t> rle = {0, 0, 0, 5, 0, 7};
    // row 1: -128 no-op, a repeat of 6 that only fits 4, one header left over that is not read
    rle.insert(rle.end(), {0x80, 0xFB, 9, 0x00, 0x55});
    // row 2: a literal of 3 then one of 2 that only half fits
    rle.insert(rle.end(), {0x02, 1, 2, 3, 0x01});
    rle.insert(rle.end(), {4, 5}); // the literal's bytes: 4 is used, 5 skipped
    // Row 0 has count 0 and stays zero. Row 1 skips the no-op, then 0xFB (-5) repeats 9 six times,
    // of which four fit. Row 2 takes 1, 2, 3 and the first byte of the next literal, 4.
    PsdWriter file;
    PsdWriter::Layer l = Rect("rle", 0, 0, 4, 3);
    l.channels = {Payload(0, 1, rle)};
    file.layers.push_back(l);
    auto doc = OpenW(file);
    auto px = Pixels(*doc, doc->Layers()[0]);
    ASSERT_TRUE(px);
    std::vector<std::uint8_t> red;
    for (std::size_t i = 0; i < px->size(); i += 4)
        red.push_back((*px)[i]);
    EXPECT_EQ(red, (std::vector<std::uint8_t>{0, 0, 0, 0, 9, 9, 9, 9, 1, 2, 3, 4}));

    // A row that overran its count is not moved back: row 1 starts where row 0 stopped.
    std::vector<std::uint8_t> over = {0, 1, 0, 2, 0x01, 7, 8, 0xFF, 6};
    // Row 0 has count 1, but its literal 0x01, 7, 8 takes three bytes. Row 1 then starts at 0xFF,
    // two copies of 6. Moved back to its count, it would start at 7 and take that as the header of
    // an eight-byte literal.
    l = Rect("over", 0, 0, 2, 2);
    l.channels = {Payload(0, 1, over)};
    PsdWriter f2;
    f2.layers.push_back(l);
    auto d2 = OpenW(f2);
    auto p2 = Pixels(*d2, d2->Layers()[0]);
    EXPECT_EQ((*p2)[0], 7);
    EXPECT_EQ((*p2)[4], 8);
    EXPECT_EQ((*p2)[8], 6);
    EXPECT_EQ((*p2)[12], 6);
}

TEST(PsdDocument, GroupMarkersAndTaggedBlocks) {
    PsdWriter file;
    // Sections 1 and 2 mark a group, 3 marks the end of one, and 0 and 4 are ordinary layers. The
    // markers get 3 x 3 pixels here too, yet must report that they have none.
    for (std::uint32_t v : {0u, 1u, 2u, 3u, 4u}) {
        PsdWriter::Layer l = PsdWriter::Solid("s" + std::to_string(v), 0, 0, 3, 3, 1, 2, 3, 255);
        l.section = v;
        file.layers.push_back(l);
    }
    PsdWriter::Layer lsdk = PsdWriter::GroupStart("dk", 2);
    // This key has to be read just like the usual section key, so the layer comes out as a group
    // with section 2.
    lsdk.sectionKey = "lsdk";
    file.layers.push_back(lsdk);
    PsdWriter::Layer shortBlock = PsdWriter::Solid("short", 0, 0, 1, 1, 0, 0, 0, 255);
    shortBlock.extraBlocks = {'8', 'B', 'I', 'M', 'l', 's', 'c', 't', 0, 0, 0, 2, 0, 1}; // len 2 < 4
    file.layers.push_back(shortBlock);
    // An odd-length block gets one padding byte; the "luni" after it is still found.
    PsdWriter::Layer odd = PsdWriter::Solid("odd", 0, 0, 1, 1, 0, 0, 0, 255);
    // The block is one byte, 0xEE, and the 0 behind it is padding. If the padding were not
    // skipped, the next signature would be looked for one byte early and the name missed. That
    // next block is signed 8B64, which must be accepted as well.
    odd.extraBlocks = {'8', 'B', 'I', 'M', 'x', 'x', 'x', 'x', 0, 0, 0, 1, 0xEE, 0};
    auto luni = PsdWriter::Utf16BE("奇");
    odd.extraBlocks.insert(odd.extraBlocks.end(),
                           {'8', 'B', '6', '4', 'l', 'u', 'n', 'i', 0, 0, 0, 6, 0, 0, 0, 1});
    odd.extraBlocks.insert(odd.extraBlocks.end(), luni.begin(), luni.end());
    file.layers.push_back(odd);
    // A block whose length runs past the extra data ends the blocks; a later marker is not seen.
    PsdWriter::Layer past = PsdWriter::Solid("past", 0, 0, 1, 1, 0, 0, 0, 255);
    past.extraBlocks = {'8', 'B', 'I', 'M', 'y', 'y', 'y', 'y', 0, 0, 1, 0};
    file.layers.push_back(past);
    PsdWriter::Layer badSig = PsdWriter::Solid("badsig", 0, 0, 1, 1, 0, 0, 0, 255);
    // The content would be a valid group marker, but under an unknown signature it is ignored and
    // the section stays 0.
    badSig.extraBlocks = {'X', 'X', 'X', 'X', 'l', 's', 'c', 't', 0, 0, 0, 4, 0, 0, 0, 1};
    file.layers.push_back(badSig);
    file.layers.push_back(PsdWriter::Solid("after", 0, 0, 1, 1, 0, 0, 0, 255));

    auto doc = OpenW(file);
    const auto& L = doc->Layers();
    ASSERT_EQ(L.size(), 11u);
    struct Expect {
        int section;
        bool group, end, pixels;
    } expect[] = {{0, false, false, true}, {1, true, false, false}, {2, true, false, false},
                  {3, false, true, false}, {4, false, false, true}, {2, true, false, false}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(L[i].Section, expect[i].section) << i;
        EXPECT_EQ(L[i].IsGroup, expect[i].group) << i;
        EXPECT_EQ(L[i].IsGroupEnd, expect[i].end) << i;
        EXPECT_EQ(L[i].HasPixels(), expect[i].pixels) << i;
    }
    EXPECT_EQ(L[5].Name, "dk");
    EXPECT_EQ(L[6].Section, 0);
    EXPECT_EQ(L[7].Name, "奇");
    EXPECT_EQ(L[8].Name, "past");
    EXPECT_EQ(L[9].Section, 0);
    EXPECT_EQ(L[10].Name, "after"); // the next record is read from its own start
    EXPECT_EQ(*Pixels(*doc, L[10]), (std::vector<std::uint8_t>{0, 0, 0, 255}));
}

TEST(PsdDocument, UnicodeNames) {
    // The Unicode name wins over the Pascal one unless it is empty once its trailing U+0000 are
    // dropped. The explicit lengths 2 and 8 keep the zero characters, at which a plain literal
    // would end; 8 is two characters of three UTF-8 bytes plus two zeros.
    struct Case {
        std::string pascal;
        std::optional<std::string> unicode;
        std::string expected;
    } cases[] = {
        {"layer 1", "上衣 线稿 1", "上衣 线稿 1"},
        {"?", "帽子 \xF0\x9F\x8E\xA9 \xF0\xA0\x80\x80",
         "帽子 \xF0\x9F\x8E\xA9 \xF0\xA0\x80\x80"},                     // beyond U+FFFF
        {"kept", std::string("\0\0", 2), "kept"},                       // only U+0000
        {"x", std::string("名字\0\0", 8), "名字"},                      // trailing U+0000 dropped
        {"图层 7", std::nullopt, "图层 7"},                             // UTF-8 Pascal name
        {"\xE5\x9B\xBE\xFF", std::nullopt, "\xE5\x9B\xBE\xEF\xBF\xBD"}, // bad UTF-8 replaced
        {"", std::nullopt, ""},
    };
    PsdWriter file;
    for (const auto& c : cases) {
        PsdWriter::Layer l = PsdWriter::Solid(c.pascal, 0, 0, 1, 1, 0, 0, 0, 255);
        l.unicodeName = c.unicode;
        file.layers.push_back(l);
    }
    PsdWriter::Layer lone = PsdWriter::Solid("lone", 0, 0, 1, 1, 0, 0, 0, 255);
    // Two units, 0xD83D and 0x0041. The first is the high half of a surrogate pair with no low
    // half after it, so it becomes U+FFFD, and the A after it is kept.
    lone.extraBlocks = {'8', 'B', 'I', 'M', 'l', 'u', 'n', 'i', 0, 0, 0, 8, 0, 0, 0, 2, 0xD8, 0x3D, 0, 0x41};
    file.layers.push_back(lone);
    PsdWriter::Layer shortUnits = PsdWriter::Solid("s", 0, 0, 1, 1, 0, 0, 0, 255);
    shortUnits.unicodeName = "长名字";
    shortUnits.unicodeUnits = 99; // more units than the block holds: only the block is read
    file.layers.push_back(shortUnits);
    auto doc = OpenW(file);
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(doc->Layers()[i].Name, cases[i].expected) << i;
    // The literal is split because a hex escape takes every hex digit that follows: joined, the A
    // would become part of the last escape.
    EXPECT_EQ(doc->Layers()[std::size(cases)].Name, "\xEF\xBF\xBD"
                                                    "A");
    EXPECT_EQ(doc->Layers()[std::size(cases) + 1].Name, "长名字");
    for (const auto& l : doc->Layers())
        EXPECT_TRUE(Strings::IsValidUtf8(l.Name));
}

TEST(PsdDocument, LayersWithoutArea) {
    PsdWriter file;
    file.layers.push_back(Rect("flat", 5, 5, 0, 3));
    PsdWriter::Layer inverted = Rect("inverted", 0, 0, 1, 1);
    // Left lies beyond right, so the difference is -6; the width must be 0, and the layer counts
    // as one without area.
    inverted.left = 10;
    inverted.right = 4;
    file.layers.push_back(inverted);
    PsdWriter::Layer huge = Rect("huge", 0, 0, 1, 1);
    // The true width is 4294967295. It is held at INT32_MAX and does not wrap to a small or
    // negative number, so the read is refused as too large.
    huge.left = INT32_MIN;
    huge.right = INT32_MAX; // the difference does not fit in 32 bits
    huge.top = 0;
    huge.bottom = 1;
    file.layers.push_back(huge);
    auto doc = OpenW(file);
    EXPECT_FALSE(Pixels(*doc, doc->Layers()[0]));
    EXPECT_EQ(doc->Layers()[1].Width(), 0);
    EXPECT_FALSE(Pixels(*doc, doc->Layers()[1]));
    EXPECT_EQ(doc->Layers()[2].Width(), INT32_MAX);
    ExpectFailure(doc->ReadRgba(doc->Layers()[2]), PsdErrorKind::TooLarge);
}

TEST(PsdDocument, HostileSizesAreRefusedBeforeAllocating) {
    auto tooLarge = [](int w, int h) {
        PsdWriter file;
        PsdWriter::Layer l = Rect("big", 0, 0, w, h);
        // Two bytes could never back such a layer. Getting TooLarge and not EndOfData shows that
        // the size is checked before the data.
        l.channels = {Payload(0, 1, {0, 0})};
        file.layers.push_back(l);
        auto doc = OpenW(file);
        ExpectFailure(doc->ReadRgba(doc->Layers()[0]), PsdErrorKind::TooLarge,
                      "这个 PSD 有个图层太大（" + std::to_string(w) + "×" + std::to_string(h) +
                          "），当前最多只读每边 30000、共 8192×8192 像素的图层。");
    };
    tooLarge(30001, 1);
    tooLarge(1, 30001);
    // The limit is 8192 x 8192 = 67108864 pixels. Here 8193 x 8192 is 8192 over it, and 10000 x
    // 6711 = 67110000 is over by 1136 although both sides are below 30000.
    tooLarge(8193, 8192);
    tooLarge(10000, 6711);

    // Sizes within limits that the file cannot back: end of data, nothing allocated first.
    PsdWriter file;
    // 64000000 pixels are within the limits. The raw channel has 3 bytes for them, and the
    // run-length one has 2 where its row counts alone need 16000.
    PsdWriter::Layer raw = Rect("raw", 0, 0, 8000, 8000);
    raw.channels = {Payload(0, 0, {1, 2, 3})};
    file.layers.push_back(raw);
    PsdWriter::Layer rle = Rect("rle", 0, 0, 8000, 8000);
    rle.channels = {Payload(0, 1, {0, 1})};
    file.layers.push_back(rle);
    auto doc = OpenW(file);
    ExpectFailure(doc->ReadRgba(doc->Layers()[0]), PsdErrorKind::EndOfData);
    ExpectFailure(doc->ReadRgba(doc->Layers()[1]), PsdErrorKind::EndOfData);

    // A Unicode name longer than the rest of the file.
    PsdWriter names;
    PsdWriter::Layer l = PsdWriter::Solid("n", 0, 0, 1, 1, 0, 0, 0, 255);
    // The block claims 0x7FFFFFFF bytes and 0x3FFFFFFF units. Other blocks that run past the extra
    // data merely end the list, but a name like this refuses the whole file.
    l.extraBlocks = {'8', 'B', 'I', 'M', 'l', 'u', 'n', 'i', 0x7F, 0xFF, 0xFF, 0xFF, 0x3F, 0xFF, 0xFF, 0xFF};
    names.layers.push_back(l);
    std::vector<std::uint8_t> bytes = names.Write();
    ExpectRefused(PsdDocument::OpenBytes(bytes), PsdErrorKind::TooLarge,
                  "PSD 里有个图层的 Unicode 名字比文件剩下的数据还长。");
}

// An 8K-square canvas is a common size in drawing programs; its full layer must read.
TEST(PsdDocument, ReadsAFullLayerOfAnEightKCanvas) {
    PsdWriter file;
    file.width = file.height = 8192;
    PsdWriter::Layer l = Rect("full", 0, 0, 8192, 8192);
    // Two bytes per row, 16384 in all, stand for a channel of 67108864 pixels. Alpha must be given
    // as well: left out it would read as 255, and the count of zeros below would not match.
    std::vector<std::uint8_t> counts(2 * 8192, 0); // every row empty: all zero
    l.channels = {Payload(0, 1, counts), Payload(-1, 1, counts)};
    file.layers.push_back(l);
    auto doc = OpenW(file);
    std::optional<std::vector<std::uint8_t>> rgba = Pixels(*doc, doc->Layers()[0]);
    ASSERT_TRUE(rgba);
    EXPECT_EQ(rgba->size(), std::size_t(8192) * 8192 * 4);
    EXPECT_EQ(std::count(rgba->begin(), rgba->end(), 0), std::ptrdiff_t(rgba->size()));
}

TEST(PsdDocument, GroupNestingIsBounded) {
    // Layers are stored bottom first, so a group's end marker comes before its content and its
    // start marker after it. At the limit of 64 the file has 64 + 1 + 64 = 129 layers.
    auto nested = [](int depth) {
        PsdWriter file;
        for (int i = 0; i < depth; ++i)
            file.layers.push_back(PsdWriter::GroupEnd());
        file.layers.push_back(PsdWriter::Solid("leaf", 0, 0, 1, 1, 0, 0, 0, 255));
        for (int i = 0; i < depth; ++i)
            file.layers.push_back(PsdWriter::GroupStart("g" + std::to_string(i)));
        return file;
    };
    EXPECT_EQ(OpenW(nested(PsdDocument::MaxGroupDepth))->Layers().size(),
              2u * PsdDocument::MaxGroupDepth + 1);
    ExpectRefused(PsdDocument::OpenBytes(nested(PsdDocument::MaxGroupDepth + 1).Write()),
                  PsdErrorKind::TooLarge, "这个 PSD 的图层组套了超过 64 层，读不了。");
    // Closing groups that were never opened does not count against the bound.
    PsdWriter siblings;
    // Each start marker closes the end marker before it, and the first closes nothing, so no more
    // than one group is open at a time in all 400 records.
    for (int i = 0; i < 200; ++i) {
        siblings.layers.push_back(PsdWriter::GroupStart("stray"));
        siblings.layers.push_back(PsdWriter::GroupEnd());
    }
    EXPECT_EQ(OpenW(siblings)->Layers().size(), 400u);
}

TEST(PsdDocument, TruncationAnywhereFailsCleanly) {
    PsdWriter file;
    file.width = 6;
    file.height = 4;
    file.layers.push_back(PsdWriter::GroupEnd());
    PsdWriter::Layer named = PsdWriter::Pixels("a", 0, 0, 6, 4, Gradient(6, 4), 1);
    named.unicodeName = "上衣";
    file.layers.push_back(named);
    file.layers.push_back(PsdWriter::Pixels("b", 1, 1, 3, 2, Gradient(3, 2), 0));
    file.layers.push_back(PsdWriter::GroupStart("组"));
    const std::vector<std::uint8_t> whole = file.Write();
    auto full = PsdDocument::OpenBytes(whole).Value();
    // Pixel data begins after the last record, so a cut at this offset or later leaves all records
    // whole and the file must open. The checks in the loop hold the reader to exactly this
    // boundary.
    const std::int64_t firstData = full->Layers()[0].Channels[0].DataOffset;
    // Layer 2 is the last one with pixels. The group marker after it is never decoded, so losing
    // its channel data must not make a read fail.
    const auto& last = full->Layers()[2].Channels.back();
    const std::int64_t dataEnd = last.DataOffset + last.DataLength;

    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        std::vector<std::uint8_t> part(whole.begin(), whole.begin() + std::ptrdiff_t(cut));
        PsdDocument::Opened opened = PsdDocument::OpenBytes(part);
        if (!opened) {
            // Cut inside the records; a cut "luni" counts as a name longer than what is left.
            const PsdErrorKind kind = opened.Error().Kind();
            EXPECT_TRUE(kind == PsdErrorKind::EndOfData || kind == PsdErrorKind::TooLarge) << cut;
            EXPECT_LT(std::int64_t(cut), firstData) << cut;
            continue;
        }
        std::unique_ptr<PsdDocument> doc = std::move(opened).Value();
        EXPECT_GE(std::int64_t(cut), firstData) << cut;
        ASSERT_EQ(doc->Layers().size(), 4u) << cut;
        bool failed = false;
        for (const auto& layer : doc->Layers()) {
            const PsdDocument::Pixels read = doc->ReadRgba(layer);
            if (!read) {
                EXPECT_EQ(read.Error().Kind(), PsdErrorKind::EndOfData) << cut;
                failed = true;
            }
        }
        // The boundary is exact: one byte short of dataEnd some layer must fail, and from dataEnd
        // on none may.
        EXPECT_EQ(failed, std::int64_t(cut) < dataEnd) << cut;
    }
}

TEST(PsdDocument, OpensFilesAndReadsLayersLargerThanOneWindow) {
    const int w = 700, h = 500; // a raw channel spans more than the read buffer
    std::vector<std::uint8_t> rgba = Gradient(w, h);
    PsdWriter file;
    file.width = w;
    file.height = h;
    file.layers.push_back(PsdWriter::Pixels("raw", 0, 0, w, h, rgba, 0));
    file.layers.push_back(PsdWriter::Pixels("rle", 0, 0, w, h, rgba, 1));
    std::string path = file.WriteTemp("window");
    auto doc = PsdDocument::Open(path).Value();
    // The second layer is read first, so the reader also has to go back in the file.
    EXPECT_EQ(*Pixels(*doc, doc->Layers()[1]), rgba);
    EXPECT_EQ(*Pixels(*doc, doc->Layers()[0]), rgba);
    doc->Dispose();
    doc->Dispose(); // safe twice
    // The layer list is still usable after Dispose; only reading pixels fails, with an error and
    // not a crash.
    ExpectFailure(doc->ReadRgba(doc->Layers()[0]), PsdErrorKind::FileAccess);
    std::remove(path.c_str());
}

// One buffer kept across layers of any size reads what fresh buffers read, and a layer no larger
// than the buffer lands in the same memory.
TEST(PsdDocument, ReadsLayersIntoAKeptBuffer) {
    PsdWriter file;
    file.width = 300;
    file.height = 200;
    file.layers.push_back(PsdWriter::Pixels("big", 0, 0, 300, 200, Gradient(300, 200), 1));
    file.layers.push_back(PsdWriter::Pixels("small", 4, 4, 7, 5, Gradient(7, 5), 0));
    file.layers.push_back(Rect("empty", 0, 0, 0, 0));
    file.layers.push_back(PsdWriter::Pixels("again", 0, 0, 300, 200, Gradient(300, 200), 0));
    // This layer needs 310 x 200 x 4 = 248000 bytes where the first needed 240000. The buffer may
    // have to move for it, so its address is not compared.
    file.layers.push_back(PsdWriter::Solid("bigger", 0, 0, 310, 200, 1, 2, 3, 4));
    auto doc = OpenW(file);
    std::vector<std::uint8_t> kept;
    const std::uint8_t* memory = nullptr;
    for (std::size_t i = 0; i < doc->Layers().size(); ++i) {
        const PsdLayerInfo& layer = doc->Layers()[i];
        std::optional<std::vector<std::uint8_t>> fresh = Pixels(*doc, layer);
        ASSERT_TRUE(doc->ReadRgbaInto(layer, kept) == fresh.has_value()) << layer.Name;
        if (!fresh) {
            // A layer without area gives false and empties the buffer but must not give up its
            // memory: the layer after it is expected at the old address.
            EXPECT_TRUE(kept.empty());
            continue;
        }
        EXPECT_EQ(kept, *fresh) << layer.Name;
        if (i == 0) memory = kept.data();
        if (layer.Name != "bigger") {
            EXPECT_EQ(kept.data(), memory) << layer.Name;
        }
    }
}

TEST(PsdPixels, ContentBoundsAndCrop) {
    const int w = 10, h = 12;
    std::vector<std::uint8_t> rgba(w * h * 4, 0);
    int x, y, r, b;
    // The four numbers are uninitialised until this call; it must set them to zero even though it
    // returns false, or the sum below means nothing.
    EXPECT_FALSE(PsdPixels::ContentBounds(rgba, w, h, x, y, r, b));
    EXPECT_EQ(x + y + r + b, 0);
    auto at = [&](int px, int py) { return std::size_t((py * w + px) * 4); };
    // An alpha of 1 is enough to count as content. Right and bottom are exclusive, so the single
    // pixel (5, 7) gives the edges 6 and 8.
    rgba[at(5, 7) + 3] = 1;
    ASSERT_TRUE(PsdPixels::ContentBounds(rgba, w, h, x, y, r, b));
    EXPECT_EQ(std::vector<int>({x, y, r, b}), std::vector<int>({5, 7, 6, 8}));
    rgba[at(2, 9) + 3] = 255;
    rgba[at(2, 9)] = 42;
    rgba[at(8, 3) + 3] = 9;
    std::optional<std::vector<std::uint8_t>> cropped;
    int cw, ch;
    // The visible pixels are (5, 7), (2, 9) and (8, 3), so the box covers columns 2 to 8 and rows
    // 3 to 9. Crop returns sizes, 7 and 7, where ContentBounds returns edges.
    ASSERT_TRUE(PsdPixels::Crop(rgba, w, h, cropped, x, y, cw, ch));
    EXPECT_EQ(std::vector<int>({x, y, cw, ch}), std::vector<int>({2, 3, 7, 7}));
    ASSERT_TRUE(cropped);
    ASSERT_EQ(cropped->size(), std::size_t(7 * 7 * 4));
    EXPECT_EQ((*cropped)[std::size_t((6 * 7 + 0) * 4)], 42); // (2, 9) lands at (0, 6)
    EXPECT_EQ((*cropped)[std::size_t((0 * 7 + 6) * 4 + 3)], 9);

    // No buffer, a size of zero, or a buffer too short for its size: false and zeros.
    EXPECT_FALSE(PsdPixels::ContentBounds({}, w, h, x, y, r, b));
    EXPECT_FALSE(PsdPixels::ContentBounds(rgba, 0, h, x, y, r, b));
    EXPECT_FALSE(PsdPixels::ContentBounds(std::span(rgba).first(100), w, h, x, y, r, b));
    std::vector<std::uint8_t> clear(16, 0);
    // The buffer is long enough for 2 x 2 but fully transparent. There is nothing to crop, and the
    // result of the earlier call must be cleared.
    EXPECT_FALSE(PsdPixels::Crop(clear, 2, 2, cropped, x, y, cw, ch));
    EXPECT_FALSE(cropped);
}
