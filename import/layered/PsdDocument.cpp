#include "import/layered/PsdDocument.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define VELMORA_PSD_AVX2 1
#endif

#include "platform/core/Memory.h"
#include "platform/io/Strings.h"

namespace Velmora::Import {

namespace Strings = Velmora::Platform::Strings;

namespace {

constexpr std::int64_t MaxPosition = std::numeric_limits<std::int64_t>::max() / 4;

[[noreturn]] void Fail(PsdErrorKind kind, const std::string& message, std::string detail = {}) {
    throw PsdError(kind, message, std::move(detail));
}
[[noreturn]] void EndOfData() {
    Fail(PsdErrorKind::EndOfData, "PSD 文件不完整，数据提前结束了。");
}

std::int64_t AddClamped(std::int64_t a, std::int64_t b) {
    if (b > 0 && a > MaxPosition - b) return MaxPosition;
    return std::max<std::int64_t>(0, a + b);
}

} // namespace

// The file under a document: random access by offset; a short read means end of file.
class PsdSource {
  public:
    virtual ~PsdSource() = default;
    std::int64_t Size() const { return size_; }
    // Whole contents when they are in memory, else null.
    virtual const std::uint8_t* Direct() const { return nullptr; }
    virtual std::size_t ReadAt(std::int64_t offset, std::uint8_t* dst, std::size_t n) = 0;

  protected:
    std::int64_t size_ = 0;
};

namespace {

class MemorySource final : public PsdSource {
  public:
    explicit MemorySource(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {
        size_ = std::int64_t(bytes_.size());
    }
    const std::uint8_t* Direct() const override { return bytes_.data(); }
    std::size_t ReadAt(std::int64_t offset, std::uint8_t* dst, std::size_t n) override {
        if (offset >= size_) return 0;
        n = std::size_t(std::min<std::int64_t>(std::int64_t(n), size_ - offset));
        std::memcpy(dst, bytes_.data() + offset, n);
        return n;
    }

  private:
    std::vector<std::uint8_t> bytes_;
};

// The player's reason for a failed open or read, in Chinese; the system's text goes in the
// error's detail for the log.
std::string AccessReason(int err) {
    switch (err) {
    case ENOENT:
        return "文件不存在";
    case EACCES:
    case EPERM:
        return "没有权限读取这个文件";
    case EISDIR:
        return "这是一个文件夹，不是文件";
    case ENOTDIR:
        return "文件路径里有一段不是文件夹";
    case ENAMETOOLONG:
        return "文件路径太长";
    case ELOOP:
        return "文件路径里的链接绕成了圈";
    case EMFILE:
    case ENFILE:
        return "同时打开的文件太多了";
    case ENOMEM:
        return "内存不够";
    case EIO:
        return "读取出错，文件或存储设备可能坏了";
    case ENXIO:
    case ENODEV:
        return "文件所在的设备不可用";
    default:
        return "系统错误 " + Strings::FormatInt(err);
    }
}

[[noreturn]] void AccessFailed(const char* what, const char* action, const std::string& path, int err) {
    Fail(PsdErrorKind::FileAccess, std::string(what) + AccessReason(err) + "。",
         std::string(action) + " " + path + ": " + std::strerror(err));
}

class FileSource final : public PsdSource {
  public:
    explicit FileSource(const std::string& path) : path_(path) {
        // Non-blocking: a FIFO given as the path would otherwise hang here, before the check.
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd_ < 0) AccessFailed("打不开文件：", "cannot open", path, errno);
        struct stat st {};
        if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
            const bool folder = S_ISDIR(st.st_mode);
            ::close(fd_);
            fd_ = -1;
            Fail(PsdErrorKind::FileAccess,
                 folder ? "打不开文件：这是一个文件夹，不是文件。" : "打不开文件：不是普通文件。",
                 "not a regular file: " + path);
        }
        size_ = std::int64_t(st.st_size);
        // A small file is read whole at once: one read instead of one per window and channel.
        if (size_ <= WholeFileBytes) {
            whole_.resize(std::size_t(size_));
            whole_.resize(ReadAt(0, whole_.data(), whole_.size()));
            size_ = std::int64_t(whole_.size());
            inMemory_ = true;
        }
    }
    ~FileSource() override {
        if (fd_ >= 0) ::close(fd_);
    }
    const std::uint8_t* Direct() const override { return inMemory_ ? whole_.data() : nullptr; }
    std::size_t ReadAt(std::int64_t offset, std::uint8_t* dst, std::size_t n) override {
        if (inMemory_) {
            if (offset >= size_) return 0;
            n = std::size_t(std::min<std::int64_t>(std::int64_t(n), size_ - offset));
            std::memcpy(dst, whole_.data() + offset, n);
            return n;
        }
        std::size_t done = 0;
        while (done < n) {
            ssize_t got = ::pread(fd_, dst + done, n - done, off_t(offset + std::int64_t(done)));
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) AccessFailed("读文件失败：", "cannot read", path_, errno);
            if (got == 0) break; // the file is shorter than it was at open
            done += std::size_t(got);
        }
        return done;
    }

  private:
    static constexpr std::int64_t WholeFileBytes = std::int64_t(1) << 20;
    std::string path_;
    int fd_ = -1;
    bool inMemory_ = false;
    std::vector<std::uint8_t> whole_;
};

} // namespace

// Big-endian reads over a source, through a window that is the whole file in memory or a
// buffer refilled on demand. Moving past the end is allowed; reading there fails.
class PsdByteReader {
  public:
    static constexpr std::size_t WindowSize = 128 * 1024;

    // buffer: where file windows go; it may be shared by readers that never live at once.
    PsdByteReader(PsdSource& source, PsdReadBuffer& buffer)
        : source_(source), buffer_(buffer), size_(source.Size()) {
        if (const std::uint8_t* direct = source.Direct()) {
            window_ = direct;
            windowLength_ = std::size_t(size_);
        }
    }

    std::int64_t Position() const { return position_; }
    std::int64_t Remaining() const { return std::max<std::int64_t>(0, size_ - position_); }
    void Seek(std::int64_t position) { position_ = std::clamp<std::int64_t>(position, 0, MaxPosition); }
    void Skip(std::int64_t count) { position_ = AddClamped(position_, count); }
    // Refills read no further than this unless more is asked for: a channel reads only its data.
    void ReadAheadUntil(std::int64_t end) { readAheadEnd_ = end; }

    // Makes min(n, Remaining()) bytes readable at Data() and returns that count.
    std::size_t Ensure(std::size_t n) {
        const std::size_t want = std::size_t(std::min<std::int64_t>(std::int64_t(n), Remaining()));
        if (position_ >= windowStart_ &&
            position_ - windowStart_ + std::int64_t(want) <= std::int64_t(windowLength_)) [[likely]]
            return want;
        return Refill(want);
    }
    const std::uint8_t* Data() const { return window_ + (position_ - windowStart_); }

    const std::uint8_t* Need(std::size_t n) {
        if (Ensure(n) < n) EndOfData();
        const std::uint8_t* p = Data();
        position_ += std::int64_t(n);
        return p;
    }
    std::uint8_t U8() { return *Need(1); }
    std::uint16_t U16() {
        const std::uint8_t* p = Need(2);
        return std::uint16_t(p[0] << 8 | p[1]);
    }
    std::uint32_t U32() {
        const std::uint8_t* p = Need(4);
        return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
    }

  private:
    // Kept out of line: the window holds what is asked for nearly every time.
    [[gnu::noinline]] std::size_t Refill(std::size_t want) {
        const std::int64_t ahead =
            std::max<std::int64_t>(std::int64_t(want), std::min(readAheadEnd_ - position_, Remaining()));
        const std::size_t fill = std::size_t(std::min<std::int64_t>(std::max(want, WindowSize), ahead));
        if (buffer_.size() < fill) buffer_.Grow(fill);
        windowLength_ = source_.ReadAt(position_, buffer_.data(), fill);
        windowStart_ = position_;
        window_ = buffer_.data();
        if (windowLength_ < fill) { // the file shrank under us
            size_ = position_ + std::int64_t(windowLength_);
            want = std::min(want, windowLength_);
        }
        return want;
    }

    PsdSource& source_;
    PsdReadBuffer& buffer_;
    std::int64_t size_;
    std::int64_t position_ = 0;
    std::int64_t readAheadEnd_ = MaxPosition;
    const std::uint8_t* window_ = nullptr;
    std::int64_t windowStart_ = 0;
    std::size_t windowLength_ = 0;
};

PsdDocument::PsdDocument(std::unique_ptr<PsdSource> source)
    : stream_(std::move(source)), reader_(std::make_unique<PsdByteReader>(*stream_, readerBuffer_)) {}

PsdDocument::~PsdDocument() {
    Dispose();
}

void PsdDocument::Dispose() {
    scratch_.reset();
    reader_.reset();
    stream_.reset();
    readerBuffer_ = {};
    for (auto& buffer : channelBuffers_)
        buffer = {};
    std::vector<std::uint8_t>().swap(layerBuffer_);
}

PsdDocument::Opened PsdDocument::Open(const std::string& path) {
    std::unique_ptr<PsdSource> source;
    try {
        source = std::make_unique<FileSource>(path);
    } catch (const PsdError& e) {
        return e;
    }
    return OpenSource(std::move(source));
}

PsdDocument::Opened PsdDocument::OpenBytes(std::vector<std::uint8_t> bytes) {
    return OpenSource(std::make_unique<MemorySource>(std::move(bytes)));
}

PsdDocument::Opened PsdDocument::OpenSource(std::unique_ptr<PsdSource> source) {
    Platform::Memory::KeepLargeBlocks(); // layers come and go in large buffers
    std::unique_ptr<PsdDocument> doc(new PsdDocument(std::move(source)));
    try {
        doc->ReadStructure();
    } catch (const PsdError& e) {
        doc->Dispose();
        return e;
    } catch (const std::bad_alloc&) {
        doc->Dispose();
        return PsdError(PsdErrorKind::OutOfMemory, "内存不够，读不了这个 PSD。");
    } catch (...) {
        doc->Dispose();
        throw;
    }
    return doc;
}

std::uint16_t PsdDocument::ReadU16() {
    return reader_->U16();
}
std::uint32_t PsdDocument::ReadU32() {
    return reader_->U32();
}
void PsdDocument::SkipBlock32() {
    reader_->Skip(ReadU32());
}

std::string PsdDocument::ReadFourCC() {
    return Strings::DecodeAscii(std::span(reader_->Need(4), 4));
}

void PsdDocument::ReadStructure() {
    if (ReadFourCC() != "8BPS") Fail(PsdErrorKind::InvalidData, "不是 PSD 文件。");
    if (ReadU16() != 1) Fail(PsdErrorKind::InvalidData, "只支持普通 PSD，不支持 PSB。");
    reader_->Skip(6);
    ReadU16(); // channel count of the merged picture
    height_ = int(std::min<std::uint32_t>(ReadU32(), INT32_MAX));
    width_ = int(std::min<std::uint32_t>(ReadU32(), INT32_MAX));
    depth_ = ReadU16();
    int mode = ReadU16();
    if (depth_ != 8 || mode != 3) Fail(PsdErrorKind::InvalidData, "只支持 8 位 RGB 的 PSD。");
    SkipBlock32(); // colour-mode data
    SkipBlock32(); // image resources

    std::uint32_t maskInfoLength = ReadU32();
    if (maskInfoLength == 0) return;
    std::int64_t maskInfoEnd = AddClamped(reader_->Position(), maskInfoLength);
    std::uint32_t layerInfoLength = ReadU32();
    std::int64_t layerInfoEnd = AddClamped(reader_->Position(), layerInfoLength);

    int count = std::int16_t(ReadU16());
    if (count == -32768) Fail(PsdErrorKind::Overflow, "PSD 的图层数超出范围。");
    count = count < 0 ? -count : count;

    int depth = 0;
    for (int i = 0; i < count; ++i) {
        layers_.push_back(ReadLayerRecord());
        const PsdLayerInfo& layer = layers_.back();
        if (layer.IsGroupEnd && ++depth > MaxGroupDepth)
            Fail(PsdErrorKind::TooLarge,
                 "这个 PSD 的图层组套了超过 " + Strings::FormatInt(MaxGroupDepth) + " 层，读不了。");
        if (layer.IsGroup && depth > 0) --depth;
    }

    // Channel data follows the records in the same order; only its place is noted.
    for (PsdLayerInfo& layer : layers_) {
        for (PsdChannelRef& channel : layer.Channels) {
            channel.DataOffset = reader_->Position();
            reader_->Skip(channel.DataLength);
        }
    }
    reader_->Seek(layerInfoEnd);
    if (reader_->Position() < maskInfoEnd) reader_->Seek(maskInfoEnd);
}

PsdLayerInfo PsdDocument::ReadLayerRecord() {
    PsdLayerInfo layer;
    layer.Top = std::int32_t(ReadU32());
    layer.Left = std::int32_t(ReadU32());
    layer.Bottom = std::int32_t(ReadU32());
    layer.Right = std::int32_t(ReadU32());

    std::size_t channelCount = ReadU16();
    if (std::int64_t(channelCount) * 6 > reader_->Remaining()) EndOfData();
    layer.Channels.reserve(channelCount);
    for (std::size_t i = 0; i < channelCount; ++i) {
        PsdChannelRef channel;
        channel.Id = std::int16_t(ReadU16());
        channel.DataLength = ReadU32();
        layer.Channels.push_back(channel);
    }

    if (ReadFourCC() != "8BIM") Fail(PsdErrorKind::InvalidData, "图层混合模式标记不对。");
    reader_->Skip(4); // blend mode key
    reader_->Skip(4); // opacity, clipping, flags, filler
    std::uint32_t extraLength = ReadU32();
    const std::int64_t extraEnd = AddClamped(reader_->Position(), extraLength);
    SkipBlock32(); // layer mask data
    SkipBlock32(); // blending ranges
    layer.Name = ReadPascalName();

    while (extraEnd - reader_->Position() >= 12) {
        std::string signature = ReadFourCC();
        if (signature != "8BIM" && signature != "8B64") break;
        std::string key = ReadFourCC();
        std::uint32_t length = ReadU32();
        const std::int64_t dataStart = reader_->Position();
        const std::int64_t dataEnd = AddClamped(dataStart, length);
        if (key == "luni" && length >= 4) {
            std::int64_t units = ReadU32();
            std::int64_t bytes = std::min(units * 2, dataEnd - reader_->Position());
            if (bytes > reader_->Remaining())
                Fail(PsdErrorKind::TooLarge, "PSD 里有个图层的 Unicode 名字比文件剩下的数据还长。");
            if (bytes >= 1) {
                std::string name =
                    Strings::DecodeUtf16BE(std::span(reader_->Need(std::size_t(bytes)), std::size_t(bytes)));
                while (!name.empty() && name.back() == '\0')
                    name.pop_back();
                if (!name.empty()) layer.Name = std::move(name);
            }
        } else if ((key == "lsct" || key == "lsdk") && length >= 4) {
            std::uint32_t value = ReadU32();
            layer.Section = int(value);
            layer.IsGroup = value == 1 || value == 2;
            layer.IsGroupEnd = value == 3;
        }
        reader_->Seek(std::min(AddClamped(dataEnd, length % 2), extraEnd));
    }
    reader_->Seek(extraEnd);
    return layer;
}

std::string PsdDocument::ReadPascalName() {
    std::size_t n = reader_->U8();
    std::string name = n == 0 ? std::string() : Strings::DecodeUtf8(std::span(reader_->Need(n), n));
    std::size_t padded = (n + 1 + 3) / 4 * 4;
    reader_->Skip(std::int64_t(padded - n - 1));
    return name;
}

namespace {

enum class Compression { Empty, Raw, Rle };

// A layer of tens of MB is mostly first-touch page faults on fresh memory; large pages, where
// the system offers them on request, cut those 512-fold. Only a hint: nothing depends on it.
void AskForLargePages(void* data, std::size_t bytes) {
#if defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t Large = std::uintptr_t(2) << 20;
    if (bytes < 2 * Large) return;
    const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(data) + Large - 1) & ~(Large - 1);
    const std::uintptr_t to = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(Large - 1);
    if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

// Runs are at most 128 bytes; row buffers carry this much slack so that every run is written
// in whole 16-byte steps, whatever its length.
constexpr std::size_t MaxRun = 128;
// A row decodes without a check per run when its window holds this much past the row's count:
// one header and a run's worth of 16-byte steps.
constexpr std::size_t RowOverread = MaxRun + 1;
constexpr std::size_t SmallLayerBytes = 64 * 1024;
constexpr std::size_t BatchBytes = 128 * 1024;

// One colour or transparency channel being decoded row by row.
struct ChannelPlan {
    Compression compression = Compression::Empty;
    PsdByteReader* cursor = nullptr;
    const std::uint16_t* rowCounts = nullptr;
    std::uint8_t* row = nullptr;
};

// A run of n <= MaxRun bytes in 16-byte steps, so a short run costs one store; the steps may
// write (or read) up to 15 bytes past n, which the row's slack (and the read window) covers.
inline void FillRun(std::uint8_t* out, std::uint8_t value, std::size_t n) {
#if defined(__SSE2__)
    const __m128i v = _mm_set1_epi8(char(value));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), v);
    for (std::size_t k = 16; k < n; k += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), v);
#else
    (void)n;
    std::memset(out, value, MaxRun);
#endif
}
inline void CopyRun(std::uint8_t* out, const std::uint8_t* in, std::size_t n) {
#if defined(__SSE2__)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_loadu_si128(reinterpret_cast<const __m128i*>(in)));
    for (std::size_t k = 16; k < n; k += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + k)));
#else
    (void)n;
    std::memcpy(out, in, MaxRun);
#endif
}

// The runs of a row whose window holds count + RowOverread bytes, into out (width + MaxRun bytes),
// with no check per run: a run may write up to MaxRun bytes past the row, which are never used,
// and read up to RowOverread past the count. Returns where the row stopped reading; written is
// where it stopped writing.
// Steps names the run copies: 16 bytes wide here, 32 where the processor has them.
template <class Steps>
std::size_t DecodeRunsWith(const std::uint8_t* p, std::size_t count, std::uint8_t* out, std::size_t width,
                           std::size_t& written) {
    std::size_t at = 0, x = 0;
    while (at < count && x < width) {
        const int header = std::int8_t(p[at]);
        if (header >= 0) {
            const std::size_t n = std::size_t(header) + 1;
            Steps::Copy(out + x, p + at + 1, n);
            x += n;
            at += n + 1; // literals past the row are skipped
        } else if (header != -128) {
            const std::size_t n = std::size_t(1 - header);
            Steps::Fill(out + x, p[at + 1], n);
            x += n;
            at += 2;
        } else {
            at += 1;
        }
    }
    written = std::min(x, width);
    return at;
}
struct Steps16 {
    static void Copy(std::uint8_t* out, const std::uint8_t* in, std::size_t n) { CopyRun(out, in, n); }
    static void Fill(std::uint8_t* out, std::uint8_t value, std::size_t n) { FillRun(out, value, n); }
};
std::size_t DecodeRunsUnchecked(const std::uint8_t* p, std::size_t count, std::uint8_t* out,
                                std::size_t width, std::size_t& written) {
    return DecodeRunsWith<Steps16>(p, count, out, width, written);
}

// The same runs with every read checked against what the window holds, for rows near the end
// of the file.
std::size_t DecodeRunsChecked(const std::uint8_t* p, std::size_t count, std::size_t available,
                              std::uint8_t* out, std::size_t width, std::size_t& written) {
    std::size_t at = 0, x = 0;
    while (at < count && x < width) {
        if (at >= available) EndOfData();
        int header = std::int8_t(p[at++]);
        if (header == -128) continue;
        if (header < 0) {
            if (at >= available) EndOfData();
            const std::size_t n = std::size_t(1 - header);
            std::memset(out + x, p[at++], n);
            x = std::min(x + n, width);
        } else {
            std::size_t n = std::size_t(header) + 1;
            std::size_t fit = std::min(n, width - x);
            if (available - at < fit) EndOfData();
            std::memcpy(out + x, p + at, fit);
            x += fit;
            at += n; // literals that do not fit are skipped, not read
        }
    }
    written = x;
    return at;
}

// One PackBits row into plan.row; bytes the row leaves unwritten are 0.
using DecodeRunsFn = std::size_t (*)(const std::uint8_t*, std::size_t, std::uint8_t*, std::size_t,
                                     std::size_t&);
const std::uint8_t* DecodeRleRow(ChannelPlan& plan, int y, std::size_t width, DecodeRunsFn decodeRuns) {
    PsdByteReader& in = *plan.cursor;
    const std::size_t count = plan.rowCounts[std::size_t(y)];
    const std::int64_t rowStart = in.Position();
    const std::size_t available = in.Ensure(count + RowOverread);
    std::uint8_t* out = plan.row;
    std::size_t x = 0;
    const std::size_t at = available >= count + RowOverread
                               ? decodeRuns(in.Data(), count, out, width, x)
                               : DecodeRunsChecked(in.Data(), count, available, out, width, x);
    if (x < width) std::memset(out + x, 0, width - x);
    // A row that overran its count is not moved back; a short one moves on to its end.
    in.Seek(rowStart + std::int64_t(std::max(at, count)));
    return out;
}

void InterleaveRow(const std::uint8_t* __restrict r, const std::uint8_t* __restrict g,
                   const std::uint8_t* __restrict b, const std::uint8_t* __restrict a,
                   std::uint8_t* __restrict out, std::size_t width) {
    std::size_t x = 0;
#if defined(__SSE2__)
    for (; x + 16 <= width; x += 16) {
        __m128i vr = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r + x));
        __m128i vg = _mm_loadu_si128(reinterpret_cast<const __m128i*>(g + x));
        __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x));
        __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x));
        __m128i rgLo = _mm_unpacklo_epi8(vr, vg), rgHi = _mm_unpackhi_epi8(vr, vg);
        __m128i baLo = _mm_unpacklo_epi8(vb, va), baHi = _mm_unpackhi_epi8(vb, va);
        __m128i* o = reinterpret_cast<__m128i*>(out + 4 * x);
        _mm_storeu_si128(o, _mm_unpacklo_epi16(rgLo, baLo));
        _mm_storeu_si128(o + 1, _mm_unpackhi_epi16(rgLo, baLo));
        _mm_storeu_si128(o + 2, _mm_unpacklo_epi16(rgHi, baHi));
        _mm_storeu_si128(o + 3, _mm_unpackhi_epi16(rgHi, baHi));
    }
#endif
    for (; x < width; ++x) {
        out[4 * x] = r[x];
        out[4 * x + 1] = g[x];
        out[4 * x + 2] = b[x];
        out[4 * x + 3] = a[x];
    }
}

#if defined(VELMORA_PSD_AVX2)
// The same row steps 32 bytes at a time, for processors that have them: long repeats (the
// transparent parts of a layer) take half the stores.
[[gnu::target("avx2")]] inline void FillRun32(std::uint8_t* out, std::uint8_t value, std::size_t n) {
    const __m256i v = _mm256_set1_epi8(char(value));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), v);
    for (std::size_t k = 32; k < n; k += 32)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k), v);
}
[[gnu::target("avx2")]] inline void CopyRun32(std::uint8_t* out, const std::uint8_t* in, std::size_t n) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in)));
    for (std::size_t k = 32; k < n; k += 32)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k),
                            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + k)));
}
struct Steps32 {
    [[gnu::target("avx2")]] static void Copy(std::uint8_t* out, const std::uint8_t* in, std::size_t n) {
        CopyRun32(out, in, n);
    }
    [[gnu::target("avx2")]] static void Fill(std::uint8_t* out, std::uint8_t value, std::size_t n) {
        FillRun32(out, value, n);
    }
};
// Flattened, so that the loop and its steps are all compiled for the wider registers.
[[gnu::target("avx2"), gnu::flatten]] std::size_t
DecodeRunsUncheckedAvx2(const std::uint8_t* p, std::size_t count, std::uint8_t* out, std::size_t width,
                        std::size_t& written) {
    return DecodeRunsWith<Steps32>(p, count, out, width, written);
}
[[gnu::target("avx2")]] void InterleaveRowAvx2(const std::uint8_t* __restrict r,
                                               const std::uint8_t* __restrict g,
                                               const std::uint8_t* __restrict b,
                                               const std::uint8_t* __restrict a, std::uint8_t* __restrict out,
                                               std::size_t width) {
    std::size_t x = 0;
    for (; x + 32 <= width; x += 32) {
        const __m256i vr = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r + x));
        const __m256i vg = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(g + x));
        const __m256i vb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + x));
        const __m256i va = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + x));
        // Unpacks work within 128-bit lanes: pixels 0-3|16-19, 4-7|20-23, 8-11|24-27, 12-15|28-31.
        const __m256i rgLo = _mm256_unpacklo_epi8(vr, vg), rgHi = _mm256_unpackhi_epi8(vr, vg);
        const __m256i baLo = _mm256_unpacklo_epi8(vb, va), baHi = _mm256_unpackhi_epi8(vb, va);
        const __m256i p0 = _mm256_unpacklo_epi16(rgLo, baLo), p1 = _mm256_unpackhi_epi16(rgLo, baLo);
        const __m256i p2 = _mm256_unpacklo_epi16(rgHi, baHi), p3 = _mm256_unpackhi_epi16(rgHi, baHi);
        __m256i* o = reinterpret_cast<__m256i*>(out + 4 * x);
        _mm256_storeu_si256(o, _mm256_permute2x128_si256(p0, p1, 0x20));
        _mm256_storeu_si256(o + 1, _mm256_permute2x128_si256(p2, p3, 0x20));
        _mm256_storeu_si256(o + 2, _mm256_permute2x128_si256(p0, p1, 0x31));
        _mm256_storeu_si256(o + 3, _mm256_permute2x128_si256(p2, p3, 0x31));
    }
    InterleaveRow(r + x, g + x, b + x, a + x, out + 4 * x, width - x);
}
#endif

// The row steps this processor runs best, chosen once.
struct RowKernels {
    DecodeRunsFn decodeRuns;
    void (*interleave)(const std::uint8_t*, const std::uint8_t*, const std::uint8_t*, const std::uint8_t*,
                       std::uint8_t*, std::size_t);
};
constexpr RowKernels NarrowKernels{DecodeRunsUnchecked, InterleaveRow};
const RowKernels* BestKernels() {
#if defined(VELMORA_PSD_AVX2)
    static constexpr RowKernels wide{DecodeRunsUncheckedAvx2, InterleaveRowAvx2};
    if (__builtin_cpu_supports("avx2")) return &wide;
#endif
    return &NarrowKernels;
}
const RowKernels*& Kernels() {
    static const RowKernels* kernels = BestKernels();
    return kernels;
}

} // namespace

// Kept between pixel reads: a layer after the first allocates nothing here unless it is wider.
struct PsdDocument::PixelScratch {
    std::unique_ptr<PsdByteReader> readers[4];
    std::vector<std::uint16_t> rowCounts[4];
    std::vector<std::uint8_t> rows[4];
    std::vector<std::uint8_t> zeros, opaque, rowOut;
};

void PsdDocument::UseNarrowSteps(bool narrow) {
    Kernels() = narrow ? &NarrowKernels : BestKernels();
}

PsdDocument::Pixels PsdDocument::ReadRgba(const PsdLayerInfo& layer) {
    std::vector<std::uint8_t> rgba;
    Read read = ReadRgbaInto(layer, rgba);
    if (!read) return read.Failed();
    if (!read.Value()) return std::optional<std::vector<std::uint8_t>>();
    return rgba;
}

PsdDocument::Read PsdDocument::ReadRgbaInto(const PsdLayerInfo& layer, std::vector<std::uint8_t>& rgba) {
    try {
        return DecodeInto(layer, rgba);
    } catch (const PsdError& e) {
        return e;
    }
}

bool PsdDocument::DecodeInto(const PsdLayerInfo& layer, std::vector<std::uint8_t>& rgba) {
    const int w = layer.Width(), h = layer.Height();
    if (w < 1 || h < 1) {
        rgba.clear();
        return false;
    }
    if (!stream_) Fail(PsdErrorKind::FileAccess, "PSD 文件已经关闭了。");
    if (w > MaxLayerSide || h > MaxLayerSide || std::int64_t(w) * h > MaxLayerPixels)
        Fail(PsdErrorKind::TooLarge, "这个 PSD 有个图层太大（" + Strings::FormatInt(w) + "×" +
                                         Strings::FormatInt(h) + "），当前最多只读每边 " +
                                         Strings::FormatInt(MaxLayerSide) + "、共 8192×8192 像素的图层。");
    const std::size_t width = std::size_t(w);
    const std::int64_t pixels = std::int64_t(w) * h;

    try {
        if (!scratch_) scratch_ = std::make_unique<PixelScratch>();
        PixelScratch& scratch = *scratch_;
        // Slots R, G, B, A; a later channel with the same id replaces an earlier one. Every
        // channel's header is checked before anything large is allocated.
        ChannelPlan plans[4];
        bool present[4] = {false, false, false, false};
        for (const PsdChannelRef& channel : layer.Channels) {
            if (channel.Id < -1 || channel.Id > 2) continue;
            const int slot = channel.Id == -1 ? 3 : channel.Id;
            plans[slot] = ChannelPlan();
            present[slot] = true;
            if (channel.DataLength < 2) continue; // no compression code, no data: reads as zeros
            ChannelPlan& plan = plans[slot];
            std::unique_ptr<PsdByteReader>& reader = scratch.readers[slot];
            if (!reader) reader = std::make_unique<PsdByteReader>(*stream_, channelBuffers_[slot]);
            plan.cursor = reader.get();
            plan.cursor->Seek(channel.DataOffset);
            plan.cursor->ReadAheadUntil(
                AddClamped(channel.DataOffset, std::int64_t(channel.DataLength) + 2 * MaxRun));
            int code = plan.cursor->U16();
            if (code == 0) {
                if (plan.cursor->Remaining() < pixels) EndOfData();
                plan.compression = Compression::Raw;
            } else if (code == 1) {
                if (plan.cursor->Remaining() < std::int64_t(h) * 2) EndOfData();
                plan.compression = Compression::Rle;
            } else {
                Fail(PsdErrorKind::NotSupported,
                     "这个 PSD 的图层用了压缩方式 " + Strings::FormatInt(code) + "，当前只读未压缩和 RLE。");
            }
        }

        // A buffer that can hold the layer is written in place. Otherwise rows are built in a
        // small buffer and appended to a fresh one, so that no byte of the large one is written
        // twice (a resize would zero it first).
        const std::size_t rowBytes = width * 4;
        // A small layer is cheaper zeroed and then written (all of it stays in the cache) than
        // built row by row.
        const std::size_t bytes = std::size_t(pixels) * 4;
        const bool inPlace = rgba.capacity() >= bytes || bytes <= SmallLayerBytes;
        if (inPlace) {
            rgba.resize(bytes);
        } else {
            std::vector<std::uint8_t>().swap(rgba); // the old one goes before the new one comes
            rgba.reserve(bytes);
            AskForLargePages(rgba.data(), rgba.capacity());
        }
        if (scratch.zeros.size() < width) {
            scratch.zeros.assign(width, 0);
            scratch.opaque.assign(width, 255);
        }
        // Rows appended a batch at a time: fewer, larger copies into the fresh buffer.
        const std::size_t batchRows = inPlace ? 1 : std::max<std::size_t>(1, BatchBytes / rowBytes);
        if (!inPlace && scratch.rowOut.size() < batchRows * rowBytes)
            scratch.rowOut.resize(batchRows * rowBytes);
        std::size_t batched = 0;
        for (int s = 0; s < 4; ++s) {
            ChannelPlan& plan = plans[s];
            if (plan.compression != Compression::Rle) continue;
            std::vector<std::uint16_t>& rowCounts = scratch.rowCounts[s];
            if (rowCounts.size() < std::size_t(h)) rowCounts.resize(std::size_t(h));
            const std::uint8_t* counts = plan.cursor->Need(std::size_t(h) * 2);
            for (std::size_t y = 0; y < std::size_t(h); ++y)
                rowCounts[y] = std::uint16_t(counts[2 * y] << 8 | counts[2 * y + 1]);
            plan.rowCounts = rowCounts.data();
            if (scratch.rows[s].size() < width + MaxRun) scratch.rows[s].resize(width + MaxRun);
            plan.row = scratch.rows[s].data();
        }

        const RowKernels& kernels = *Kernels();
        const std::uint8_t* rows[4];
        for (int y = 0; y < h; ++y) {
            for (int s = 0; s < 4; ++s) {
                ChannelPlan& plan = plans[s];
                if (!present[s])
                    rows[s] = s == 3 ? scratch.opaque.data() : scratch.zeros.data();
                else if (plan.compression == Compression::Raw)
                    rows[s] = plan.cursor->Need(width);
                else if (plan.compression == Compression::Rle)
                    rows[s] = DecodeRleRow(plan, y, width, kernels.decodeRuns);
                else
                    rows[s] = scratch.zeros.data();
            }
            std::uint8_t* out = inPlace ? rgba.data() + std::size_t(y) * rowBytes
                                        : scratch.rowOut.data() + batched * rowBytes;
            kernels.interleave(rows[0], rows[1], rows[2], rows[3], out, width);
            if (!inPlace && (++batched == batchRows || y + 1 == h)) {
                rgba.insert(rgba.end(), scratch.rowOut.data(), scratch.rowOut.data() + batched * rowBytes);
                batched = 0;
            }
        }
        return true;
    } catch (const std::bad_alloc&) {
        Fail(PsdErrorKind::OutOfMemory, "内存不够，读不了这个图层。");
    }
}

bool PsdPixels::ContentBounds(std::span<const std::uint8_t> rgba, int width, int height, int& x, int& y,
                              int& right, int& bottom) {
    x = y = right = bottom = 0;
    if (width < 1 || height < 1 || rgba.empty()) return false;
    const std::size_t w = std::size_t(width);
    if (rgba.size() / 4 / w < std::size_t(height)) return false;
    int minX = width, minY = height, maxX = -1, maxY = -1;
    for (int row = 0; row < height; ++row) {
        const std::uint8_t* p = rgba.data() + std::size_t(row) * w * 4;
        int first = -1, last = -1;
        for (int col = 0; col < width; ++col) {
            if (p[4 * col + 3] != 0) {
                first = col;
                break;
            }
        }
        if (first < 0) continue;
        for (int col = width - 1; col >= first; --col) {
            if (p[4 * col + 3] != 0) {
                last = col;
                break;
            }
        }
        minX = std::min(minX, first);
        maxX = std::max(maxX, last);
        if (minY == height) minY = row;
        maxY = row;
    }
    if (maxX < 0) return false;
    x = minX;
    y = minY;
    right = maxX + 1;
    bottom = maxY + 1;
    return true;
}

bool PsdPixels::Crop(std::span<const std::uint8_t> rgba, int width, int height,
                     std::optional<std::vector<std::uint8_t>>& cropped, int& x, int& y, int& cropWidth,
                     int& cropHeight) {
    cropped.reset();
    x = y = cropWidth = cropHeight = 0;
    int left, top, right, bottom;
    if (!ContentBounds(rgba, width, height, left, top, right, bottom)) return false;
    x = left;
    y = top;
    cropWidth = right - left;
    cropHeight = bottom - top;
    const std::size_t rowBytes = std::size_t(cropWidth) * 4;
    std::vector<std::uint8_t> out(rowBytes * std::size_t(cropHeight));
    for (int i = 0; i < cropHeight; ++i)
        std::memcpy(out.data() + std::size_t(i) * rowBytes,
                    rgba.data() + (std::size_t(top + i) * std::size_t(width) + std::size_t(left)) * 4,
                    rowBytes);
    cropped = std::move(out);
    return true;
}

} // namespace Velmora::Import
