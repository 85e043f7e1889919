/*
 * Decodes one channel, raw or run-length packed by row, into a plane of width times height bytes,
 * and joins a layer's planes into interleaved RGBA. A channel that cannot be decoded makes the
 * whole layer come back empty-handed, never half filled.
 */
#pragma once
// The channel rules of a layered file written out plainly, for tests to hold the reader to.
#include <cstdint>
#include <optional>
#include <vector>

#include "import/layered/PsdDocument.h"

namespace Velmora::Testing {

// The channel rules written out plainly, a byte at a time, on the file's bytes: what every
// faster path must give. None when a read runs past the end (or the channel is zip-compressed).
inline std::optional<std::vector<std::uint8_t>>
PlainChannel(const std::vector<std::uint8_t>& file, const Import::PsdChannelRef& channel, int w, int h) {
    const std::size_t plane = std::size_t(w) * std::size_t(h);
    std::vector<std::uint8_t> out(plane, 0);
    // Too short to hold even the compression code: this counts as a blank plane, not as a failure.
    // Later reads are bounded by the file's size, not by DataLength.
    if (channel.DataLength < 2) return out;
    std::size_t at = std::size_t(channel.DataOffset);
    bool cut = false;
    // Reading past the end gives 0 and sets cut, which stays set. The loops can stop late because
    // the result is thrown away at the end.
    auto next = [&]() -> std::uint8_t {
        if (at >= file.size()) {
            cut = true;
            return 0;
        }
        return file[at++];
    };
    const int code = next() << 8 | next();
    if (code > 1) return std::nullopt;
    if (code == 0) {
        for (std::size_t i = 0; i < plane && !cut; ++i)
            out[i] = next();
    } else {
        // The packed sizes of all rows stand together before the first row's data.
        std::vector<std::size_t> counts(static_cast<std::size_t>(h));
        for (std::size_t& c : counts)
            c = std::size_t(next() << 8 | next());
        for (int y = 0; y < h && !cut; ++y) {
            const std::size_t rowEnd = at + counts[std::size_t(y)];
            std::size_t x = 0;
            std::uint8_t* row = out.data() + std::size_t(y) * std::size_t(w);
            while (at < rowEnd && x < std::size_t(w) && !cut) {
                // The control byte is signed: 0xFE is -2 and repeats the next byte 1 + 2 = 3
                // times, while 2 copies three bytes as they are. -128 does nothing.
                const int b = std::int8_t(next());
                if (b == -128) continue;
                if (b < 0) {
                    const std::uint8_t v = next();
                    // A run wider than the row is clipped, so it never spills into the next row.
                    for (int k = 0; k < 1 - b; ++k, ++x)
                        if (x < std::size_t(w)) row[x] = v;
                } else {
                    for (int k = 0; k <= b; ++k) {
                        if (x < std::size_t(w))
                            row[x++] = next();
                        else
                            ++at; // skipped, not read
                    }
                }
            }
            // Skips what is left once the row is full. A run that went beyond the stated size is
            // not pulled back, so the next row starts where it ended.
            if (at < rowEnd) at = rowEnd;
        }
    }
    if (cut) return std::nullopt;
    return out;
}

// Ids 0 to 2 fill the colour slots and -1 the alpha slot; other channels are skipped before
// decoding, so damage there does not matter. If an id repeats, the later plane wins.
inline std::optional<std::vector<std::uint8_t>> PlainRgba(const std::vector<std::uint8_t>& file,
                                                          const Import::PsdLayerInfo& layer) {
    const int w = layer.Width(), h = layer.Height();
    std::vector<std::uint8_t> planes[4];
    for (const Import::PsdChannelRef& channel : layer.Channels) {
        if (channel.Id < -1 || channel.Id > 2) continue;
        auto plane = PlainChannel(file, channel, w, h);
        if (!plane) return std::nullopt;
        planes[channel.Id == -1 ? 3 : channel.Id] = std::move(*plane);
    }
    // A missing alpha plane makes the layer opaque, a missing colour plane gives 0.
    std::vector<std::uint8_t> rgba(std::size_t(w) * std::size_t(h) * 4);
    for (std::size_t i = 0; i < rgba.size() / 4; ++i)
        for (int s = 0; s < 4; ++s)
            rgba[i * 4 + std::size_t(s)] = planes[s].empty() ? (s == 3 ? 255 : 0) : planes[s][i];
    return rgba;
}

} // namespace Velmora::Testing
