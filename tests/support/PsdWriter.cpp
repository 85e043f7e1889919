/*
 * Builds a PSD file in memory from the writer's fields and can save it under a unique temporary
 * name. Write emits the header, two empty sections, the layer section and a black merged picture
 * in file order, all through one big-endian byte buffer. A length that comes before its content is
 * reserved as zero and patched once the content is written. Override fields change declared counts
 * and lengths, so a file can contradict its own bytes. The static helpers build layers for the
 * list, which Write stores in the order given.
 */
#include "tests/support/PsdWriter.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

#include "platform/io/Strings.h"

namespace Velmora::Testing {

namespace {

// Numbers go out most significant byte first, and bits above the written width are dropped. The
// size of the buffer is also the current file offset; Reserve32 returns such an offset, not a
// pointer, so it stays valid when the vector reallocates.
struct Out {
    std::vector<std::uint8_t> b;
    void U8(std::uint32_t v) { b.push_back(std::uint8_t(v)); }
    void U16(std::uint32_t v) {
        U8(v >> 8);
        U8(v);
    }
    void U32(std::uint32_t v) {
        U16(v >> 16);
        U16(v & 0xFFFF);
    }
    void Text(const std::string& s) { b.insert(b.end(), s.begin(), s.end()); }
    void Bytes(const std::vector<std::uint8_t>& v) { b.insert(b.end(), v.begin(), v.end()); }
    void Zeros(std::size_t n) { b.insert(b.end(), n, 0); }
    // Writes a placeholder length and returns where to patch it.
    std::size_t Reserve32() {
        std::size_t at = b.size();
        U32(0);
        return at;
    }
    void Patch32(std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = std::uint8_t(v >> (24 - 8 * i));
    }
};

// The result starts with the two-byte compression code, which therefore counts towards the
// channel's length. A non-empty payload goes out as it is under any code; without one, a code
// other than 0 or 1 gives just those two bytes. For code 1 the plane must hold w * h bytes.
std::vector<std::uint8_t> ChannelData(const PsdWriter::Channel& c, int w, int h) {
    Out o;
    o.U16(std::uint32_t(c.compression));
    if (!c.payload.empty()) {
        o.Bytes(c.payload);
    } else if (c.compression == 0) {
        o.Bytes(c.plane);
    } else if (c.compression == 1) {
        // The sizes of all rows come before the data of the first, so the packed rows wait here
        // until the sizes are out.
        std::vector<std::vector<std::uint8_t>> rows;
        for (int y = 0; y < h; ++y) {
            rows.push_back(
                PsdWriter::PackBits(c.plane.data() + std::size_t(y) * std::size_t(w), std::size_t(w)));
            o.U16(std::uint32_t(rows.back().size()));
        }
        for (auto& r : rows)
            o.Bytes(r);
    }
    return o.b;
}

} // namespace

// A run of n equal bytes becomes the byte 1 - n and the value; n differing bytes become n - 1 and
// the bytes themselves. The row 5 5 5 7 8 gives 254 5, then 1 7 8. Both kinds stop at 128, so the
// control byte 128, which PackBits reserves as a no-op, is never written. An empty row gives no
// bytes.
std::vector<std::uint8_t> PsdWriter::PackBits(const std::uint8_t* row, std::size_t n) {
    std::vector<std::uint8_t> out;
    std::size_t i = 0;
    while (i < n) {
        std::size_t run = 1;
        while (i + run < n && run < 128 && row[i + run] == row[i])
            ++run;
        if (run >= 2) {
            out.push_back(std::uint8_t(1 - int(run)));
            out.push_back(row[i]);
            i += run;
            continue;
        }
        std::size_t start = i, len = 0;
        while (i < n && len < 128 && !(i + 1 < n && row[i + 1] == row[i])) {
            ++i;
            ++len;
        }
        if (len == 0) { // a lone byte right before a run
            ++i;
            len = 1;
        }
        out.push_back(std::uint8_t(len - 1));
        out.insert(out.end(), row + start, row + start + len);
    }
    return out;
}

std::vector<std::uint8_t> PsdWriter::Utf16BE(const std::string& utf8) {
    std::vector<std::uint8_t> out;
    for (std::size_t pos = 0; pos < utf8.size();) {
        char32_t c = Platform::Strings::NextCodePoint(utf8, pos);
        auto unit = [&](std::uint32_t u) {
            out.push_back(std::uint8_t(u >> 8));
            out.push_back(std::uint8_t(u));
        };
        // Code points past 0xFFFF take two units. U+1F600 leaves 0xF600 after the subtraction: its
        // upper bits give 0xD83D, its low ten bits 0xDE00.
        if (c >= 0x10000) {
            unit(0xD800 + ((c - 0x10000) >> 10));
            unit(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            unit(c);
        }
    }
    return out;
}

std::vector<std::uint8_t> PsdWriter::Write() const {
    Out o;
    o.Text(signature);
    o.U16(std::uint32_t(version));
    o.Zeros(6);
    o.U16(3);
    o.U32(std::uint32_t(height));
    o.U32(std::uint32_t(width));
    o.U16(std::uint32_t(depth));
    o.U16(std::uint32_t(mode));
    o.U32(0); // colour-mode data
    o.U32(0); // image resources

    if (noLayerSection) {
        o.U32(0);
    } else {
        // The outer length encloses the inner one. Each is patched with the bytes that follow its
        // own four, hence the - 4 below.
        std::size_t maskInfo = o.Reserve32();
        std::size_t layerInfo = o.Reserve32();
        std::int16_t count = countOverride ? *countOverride : std::int16_t(layers.size());
        // A negative count is stored as two's complement: 3 becomes 0xFFFD. Neither this nor
        // countOverride changes how many layer records follow.
        o.U16(std::uint16_t(negativeCount ? -count : count));
        // Channel data follows the last layer record, so it is collected here in record order
        // while the records state its lengths.
        std::vector<std::vector<std::uint8_t>> data;
        for (const Layer& l : layers) {
            o.U32(std::uint32_t(l.top));
            o.U32(std::uint32_t(l.left));
            o.U32(std::uint32_t(l.bottom));
            o.U32(std::uint32_t(l.right));
            o.U16(std::uint32_t(l.channels.size()));
            // Subtracting in 64 bits keeps extreme bounds from overflowing, and reversed bounds
            // count as empty: left 10 and right 4 give width 0.
            int w = int(std::clamp<std::int64_t>(std::int64_t(l.right) - l.left, 0, INT32_MAX));
            int h = int(std::clamp<std::int64_t>(std::int64_t(l.bottom) - l.top, 0, INT32_MAX));
            for (const Channel& c : l.channels) {
                data.push_back(ChannelData(c, w, h));
                // A smaller override cuts the data to match. A larger one leaves the data alone,
                // so the record promises more bytes than the file holds for that channel.
                if (c.lengthOverride && *c.lengthOverride < data.back().size())
                    data.back().resize(*c.lengthOverride);
                o.U16(std::uint16_t(c.id));
                o.U32(c.lengthOverride ? *c.lengthOverride : std::uint32_t(data.back().size()));
            }
            o.Text(l.blendSignature);
            o.Text("norm");
            o.U8(255);
            o.Zeros(3);
            std::size_t extra = o.Reserve32();
            std::size_t extraStart = o.b.size();
            o.U32(0); // mask
            o.U32(0); // blending ranges
            std::string name = l.name.substr(0, 255);
            o.U8(std::uint32_t(name.size()));
            o.Text(name);
            // Pads the length byte and the name together to a multiple of four: a 5-byte name
            // takes 2 zeros, a 3-byte name none.
            o.Zeros((4 - (name.size() + 1) % 4) % 4);
            if (l.unicodeName) {
                std::vector<std::uint8_t> units = Utf16BE(*l.unicodeName);
                o.Text("8BIMluni");
                // The block length covers the four-byte count and the units. unicodeUnits replaces
                // just the count, which is in UTF-16 units, not characters.
                o.U32(std::uint32_t(4 + units.size()));
                o.U32(l.unicodeUnits ? *l.unicodeUnits : std::uint32_t(units.size() / 2));
                o.Bytes(units);
            }
            if (l.section) {
                o.Text("8BIM" + l.sectionKey);
                o.U32(4);
                o.U32(*l.section);
            }
            o.Bytes(l.extraBlocks);
            o.Patch32(extra, std::uint32_t(o.b.size() - extraStart));
        }
        for (auto& d : data)
            o.Bytes(d);
        // The padding byte has to come before the patch, so that the stored length is even and
        // includes it.
        if ((o.b.size() - layerInfo - 4) % 2) o.U8(0);
        o.Patch32(layerInfo, std::uint32_t(o.b.size() - layerInfo - 4));
        o.U32(0); // global layer mask
        o.Patch32(maskInfo, std::uint32_t(o.b.size() - maskInfo - 4));
    }
    if (rleMerged) { // merged picture, black: run-length rows keep large files small
        // One packed row serves each line of all three colour planes. At width 300 it is runs of
        // 128, 128 and 44, six bytes in place of 300.
        std::vector<std::uint8_t> zeros(std::size_t(width), 0);
        std::vector<std::uint8_t> row = PackBits(zeros.data(), zeros.size());
        o.U16(1);
        for (int i = 0; i < height * 3; ++i)
            o.U16(std::uint32_t(row.size()));
        for (int i = 0; i < height * 3; ++i)
            o.Bytes(row);
    } else {
        o.U16(0); // merged picture, raw and black
        o.Zeros(std::size_t(width) * std::size_t(height) * 3);
    }
    return o.b;
}

std::string PsdWriter::WriteTemp(const std::string& stem) const {
    // The process id keeps parallel test processes apart and the serial keeps calls within one
    // process apart, even with the same stem. The file is left for the caller to delete.
    static std::atomic<int> serial{0};
    auto path = std::filesystem::temp_directory_path() / ("velmora-test-" + std::to_string(::getpid()) + "-" +
                                                          std::to_string(serial++) + "-" + stem + ".psd");
    std::vector<std::uint8_t> bytes = Write();
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!f) throw std::runtime_error("cannot write " + path.string());
    return path.string();
}

PsdWriter::Layer PsdWriter::Pixels(const std::string& name, int left, int top, int w, int h,
                                   const std::vector<std::uint8_t>& rgba, int compression) {
    Layer l;
    l.name = name;
    l.left = left;
    l.top = top;
    l.right = left + w;
    l.bottom = top + h;
    // Channel id -1 is alpha, the fourth byte of each RGBA pixel, and is stored first. The plane
    // for id 1 takes bytes 1, 5, 9 and so on.
    const std::int16_t ids[4] = {-1, 0, 1, 2};
    const int slots[4] = {3, 0, 1, 2};
    for (int k = 0; k < 4; ++k) {
        Channel c;
        c.id = ids[k];
        c.compression = compression;
        c.plane.resize(std::size_t(w) * std::size_t(h));
        for (std::size_t i = 0; i < c.plane.size(); ++i)
            c.plane[i] = rgba[i * 4 + std::size_t(slots[k])];
        l.channels.push_back(std::move(c));
    }
    return l;
}

PsdWriter::Layer PsdWriter::Solid(const std::string& name, int left, int top, int w, int h, std::uint8_t r,
                                  std::uint8_t g, std::uint8_t b, std::uint8_t a, int compression) {
    std::vector<std::uint8_t> rgba(std::size_t(w) * std::size_t(h) * 4);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = r;
        rgba[i + 1] = g;
        rgba[i + 2] = b;
        rgba[i + 3] = a;
    }
    return Pixels(name, left, top, w, h, rgba, compression);
}

// Section value 3 marks the lower end of a group. PSD lists layers from the bottom up, so this
// goes into the list before the group's members and GroupStart after them.
PsdWriter::Layer PsdWriter::GroupEnd() {
    Layer l;
    l.name = "</Layer group>";
    l.section = 3;
    for (std::int16_t id : {-1, 0, 1, 2})
        l.channels.push_back(Channel{id, 0, {}, {}, {}});
    return l;
}

PsdWriter::Layer PsdWriter::GroupStart(const std::string& name, std::uint32_t value) {
    Layer l;
    l.name = name;
    l.section = value;
    for (std::int16_t id : {-1, 0, 1, 2})
        l.channels.push_back(Channel{id, 0, {}, {}, {}});
    return l;
}

PsdWriter PsdWriter::NumberedTemplate(int count) {
    PsdWriter w;
    w.width = 64;
    w.height = 64;
    for (int i = 1; i <= count; ++i) {
        // Both offsets stay within 0 to 55, so the 8-pixel square fits the 64-pixel canvas. Layer
        // 9 lands at 7, 5.
        int x = (i * 7) % 56, y = (i * 13) % 56;
        std::uint8_t shade = std::uint8_t(i * 3);
        // Odd layers are run-length packed and even ones raw, so a template of two or more layers
        // covers both encodings.
        Layer l =
            Solid("图层 " + std::to_string(i), x, y, 8, 8, shade, std::uint8_t(255 - shade), 40, 255, i % 2);
        w.layers.push_back(std::move(l));
    }
    return w;
}

} // namespace Velmora::Testing
