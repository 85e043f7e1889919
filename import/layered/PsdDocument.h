#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Result.h"

namespace Velmora::Import {

enum class PsdErrorKind {
    InvalidData,  // not a kind of file the game reads
    EndOfData,    // a read ran past the end of the file
    Overflow,     // a number that cannot be represented (layer count -32768)
    NotSupported, // a layer channel compression the reader does not decode
    TooLarge,     // a layer or a name beyond the reader's limits
    OutOfMemory,
    FileAccess,
};

// Every failure of the reader; what() is the player-facing Chinese message. Detail() is the
// system's own text behind a file-access failure (for the log, never for the player), else empty.
class PsdError : public std::runtime_error {
  public:
    PsdError(PsdErrorKind kind, const std::string& message, std::string detail = {})
        : std::runtime_error(message), kind_(kind), detail_(std::move(detail)) {}
    PsdErrorKind Kind() const { return kind_; }
    const std::string& Detail() const { return detail_; }

  private:
    PsdErrorKind kind_;
    std::string detail_;
};

struct PsdChannelRef {
    std::int16_t Id = 0;          // 0 red, 1 green, 2 blue, -1 transparency, -2/-3 masks, 3+ extra
    std::int64_t DataOffset = 0;  // where the channel's compression code begins
    std::uint32_t DataLength = 0; // compression code included
};

struct PsdLayerInfo {
    std::string Name;
    std::int32_t Top = 0, Left = 0, Bottom = 0, Right = 0;
    int Section = 0;
    bool IsGroup = false;
    bool IsGroupEnd = false;
    std::vector<PsdChannelRef> Channels;

    int Width() const { return Extent(Left, Right); }
    int Height() const { return Extent(Top, Bottom); }
    bool HasPixels() const { return Width() >= 1 && Height() >= 1 && !IsGroup && !IsGroupEnd; }

  private:
    // 64-bit, so that a hostile rectangle cannot overflow.
    static int Extent(std::int32_t from, std::int32_t to) {
        std::int64_t d = std::int64_t(to) - from;
        return d <= 0 ? 0 : (d > INT32_MAX ? INT32_MAX : int(d));
    }
};

class PsdSource;
class PsdByteReader;

// A growable byte buffer that is never zero-filled: file reads overwrite it.
class PsdReadBuffer {
  public:
    std::size_t size() const { return size_; }
    std::uint8_t* data() { return bytes_.get(); }
    void Grow(std::size_t n) {
        bytes_.reset(new std::uint8_t[n]);
        size_ = n;
    }

  private:
    std::unique_ptr<std::uint8_t[]> bytes_;
    std::size_t size_ = 0;
};

// A layered picture: the structure is read at open, pixels one layer at a time on request.
class PsdDocument {
  public:
    // Limits of what one layer may ask us to allocate: a full layer of an 8192 x 8192 canvas, a
    // common size in drawing programs, is the largest read (256 MiB of RGBA).
    static constexpr int MaxLayerSide = 30000;
    static constexpr std::int64_t MaxLayerPixels = std::int64_t(8192) * 8192;
    // Groups opened inside groups; deeper files are refused.
    static constexpr int MaxGroupDepth = 64;

    using Opened = Platform::Result<std::unique_ptr<PsdDocument>, PsdError>;
    // The document, or why it cannot be read; a document that fails is disposed first.
    static Opened Open(const std::string& path);
    static Opened OpenBytes(std::vector<std::uint8_t> bytes);

    PsdDocument(const PsdDocument&) = delete;
    PsdDocument& operator=(const PsdDocument&) = delete;
    virtual ~PsdDocument();
    virtual void Dispose();

    int Width() const { return width_; }
    int Height() const { return height_; }
    int Depth() const { return depth_; }
    const std::vector<PsdLayerInfo>& Layers() const { return layers_; }

    using Pixels = Platform::Result<std::optional<std::vector<std::uint8_t>>, PsdError>;
    using Read = Platform::Result<bool, PsdError>;
    // Width x Height x 4 bytes, rows top to bottom, R G B A; none for a layer without area. Fails
    // on a bad or cut channel and on an unsupported compression.
    Pixels ReadRgba(const PsdLayerInfo& layer);
    // The same pixels into rgba, resized to Width x Height x 4; false (and rgba emptied) for a
    // layer without area. A caller reading layer after layer keeps one buffer: large layers then
    // land in memory that is already mapped instead of faulting in fresh pages every time.
    Read ReadRgbaInto(const PsdLayerInfo& layer, std::vector<std::uint8_t>& rgba);
    // A buffer for ReadRgbaInto that lives with the document: callers that cut one layer after
    // another share it instead of mapping fresh memory for every layer. Freed by Dispose.
    std::vector<std::uint8_t>& LayerBuffer() { return layerBuffer_; }
    // Rows decode in the 16-byte steps every x86-64 processor has, as they do where wider ones
    // are missing, until called again with false: for tests, which otherwise see only one kind.
    static void UseNarrowSteps(bool narrow);

  private:
    explicit PsdDocument(std::unique_ptr<PsdSource> source);
    static Opened OpenSource(std::unique_ptr<PsdSource> source);

    void ReadStructure();
    // ReadRgbaInto's work; throws PsdError, which ReadRgbaInto hands back as its result.
    bool DecodeInto(const PsdLayerInfo& layer, std::vector<std::uint8_t>& rgba);
    PsdLayerInfo ReadLayerRecord();
    std::string ReadPascalName();
    std::string ReadFourCC();
    std::uint16_t ReadU16();
    std::uint32_t ReadU32();
    void SkipBlock32();

    // Read windows, kept across pixel reads so that small layers cost no fresh allocations.
    PsdReadBuffer readerBuffer_;
    PsdReadBuffer channelBuffers_[4];
    // The channel readers and row buffers of a pixel read, kept for the next one.
    struct PixelScratch;
    std::unique_ptr<PixelScratch> scratch_;
    std::vector<std::uint8_t> layerBuffer_;
    std::unique_ptr<PsdSource> stream_;
    std::unique_ptr<PsdByteReader> reader_;
    int width_ = 0;
    int height_ = 0;
    int depth_ = 0;
    std::vector<PsdLayerInfo> layers_;
};

// Pixel operations on RGBA buffers (rows top to bottom). A buffer shorter than width x height x 4
// counts as no buffer.
class PsdPixels {
  public:
    static bool ContentBounds(std::span<const std::uint8_t> rgba, int width, int height, int& x, int& y,
                              int& right, int& bottom);
    static bool Crop(std::span<const std::uint8_t> rgba, int width, int height,
                     std::optional<std::vector<std::uint8_t>>& cropped, int& x, int& y, int& cropWidth,
                     int& cropHeight);
};

} // namespace Velmora::Import
