#include "platform/image/Png.h"

#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>

#include "platform/core/Engine.h"
#include "platform/core/Parallel.h"

namespace Velmora::Platform {

namespace {

struct LimitsSlot {
    PngLimits limits;
};
PngLimits& TheLimits() {
    return Engine::Get().State<LimitsSlot>().limits;
}

// libpng reports errors by longjmp. Everything between setjmp and the callbacks below holds only
// trivially destructible state, so the jump never skips a C++ destructor; the buffers live in the
// caller's frame and are reached through these plain structs.
struct ErrorSink {
    char message[256];
};

void RaiseError(png_structp png, png_const_charp message) {
    auto* sink = static_cast<ErrorSink*>(png_get_error_ptr(png));
    std::snprintf(sink->message, sizeof sink->message, "%s", message ? message : "PNG error");
    png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

struct ReadJob {
    ErrorSink sink;
    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos;
    PngLimits limits;
    std::vector<Color32>* pixels;
    std::vector<png_bytep>* rows;
    int width;
    int height;
};

void ReadBytes(png_structp png, png_bytep out, png_size_t count) {
    auto* job = static_cast<ReadJob*>(png_get_io_ptr(png));
    if (count > job->size - job->pos) png_error(png, "PNG data is truncated");
    std::memcpy(out, job->data + job->pos, count);
    job->pos += count;
}

// Returns true on success; job->sink.message holds the reason otherwise.
bool RunDecode(ReadJob* job) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job->sink, RaiseError, IgnoreWarning);
    if (!png) {
        std::snprintf(job->sink.message, sizeof job->sink.message, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        std::snprintf(job->sink.message, sizeof job->sink.message, "out of memory");
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, job, ReadBytes);
    // Our own cap below gives the clear message; libpng's would stop at a million per side.
    png_set_user_limits(png, 0x7fffffff, 0x7fffffff);
    png_read_info(png, info);

    png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    if (w > static_cast<png_uint_32>(job->limits.maxSide) ||
        h > static_cast<png_uint_32>(job->limits.maxSide) ||
        static_cast<std::uint64_t>(w) * h > job->limits.maxPixels) {
        std::snprintf(job->sink.message, sizeof job->sink.message,
                      "PNG is %u x %u pixels, over the limit of %d per side and %llu pixels", w, h,
                      job->limits.maxSide, static_cast<unsigned long long>(job->limits.maxPixels));
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }

    int depth = png_get_bit_depth(png, info);
    int type = png_get_color_type(png, info);
    if (depth == 16) png_set_strip_16(png);
    if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_set_filler(png, 0xff, PNG_FILLER_AFTER); // no effect where alpha exists already
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(w) * 4)
        png_error(png, "unexpected PNG layout");

    job->width = static_cast<int>(w);
    job->height = static_cast<int>(h);
    bool allocated = true;
    try {
        job->pixels->assign(static_cast<std::size_t>(w) * h, Color32{});
        job->rows->resize(h);
    } catch (const std::bad_alloc&) {
        allocated = false;
    }
    if (!allocated) png_error(png, "out of memory for the PNG pixels");
    // PNG rows run top down; textures count from the bottom, so row i lands at h - 1 - i.
    auto* base = reinterpret_cast<png_bytep>(job->pixels->data());
    for (png_uint_32 i = 0; i < h; ++i)
        (*job->rows)[i] = base + static_cast<std::size_t>(h - 1 - i) * w * 4;
    png_read_image(png, job->rows->data());
    // The trailing chunks carry nothing we use; a file cut after its pixels still decodes.
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

struct WriteJob {
    ErrorSink sink;
    std::vector<std::uint8_t>* out;
    const Color32* pixels;
    std::vector<png_bytep>* rows;
    png_uint_32 width;
    png_uint_32 height;
    PngEffort effort;
};

void WriteBytes(png_structp png, png_bytep data, png_size_t count) {
    auto* job = static_cast<WriteJob*>(png_get_io_ptr(png));
    bool ok = true;
    try {
        job->out->insert(job->out->end(), data, data + count);
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    if (!ok) png_error(png, "out of memory for the PNG bytes");
}

void FlushNothing(png_structp) {}

bool RunEncode(WriteJob* job) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &job->sink, RaiseError, IgnoreWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, job, WriteBytes, FlushNothing);
    png_set_IHDR(png, info, job->width, job->height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (job->effort == PngEffort::Fast) {
        // Measured on exported avatars and on smooth gradients: the "up" filter with run-length
        // coding keeps files near the default's size at a fraction of its time.
        png_set_compression_level(png, 1);
        png_set_compression_strategy(png, Z_RLE);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    } else if (job->effort == PngEffort::Fastest) {
        png_set_compression_level(png, 1);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    } else {
        png_set_compression_level(png, Z_DEFAULT_COMPRESSION);
    }
    png_write_info(png, info);
    auto* base = reinterpret_cast<png_bytep>(const_cast<Color32*>(job->pixels));
    for (png_uint_32 i = 0; i < job->height; ++i)
        (*job->rows)[i] = base + static_cast<std::size_t>(job->height - 1 - i) * job->width * 4;
    png_write_image(png, job->rows->data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Large pictures at the two quick efforts are cut into bands of rows, each deflated on its own
// thread. Every band but the last ends with a sync flush, on a byte boundary with no end-of-stream
// mark, so the bands put one after the other are one deflate stream; the zlib check of the whole
// is combined from the bands' own. The rows and their filters are those libpng writes at the
// same effort, so only the compressed bytes differ.
constexpr std::size_t BandRows = 96;
constexpr std::size_t BandMinPixels = 256 * 1024;

void PutBig32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    const std::uint8_t b[4] = {std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8),
                               std::uint8_t(v)};
    out.insert(out.end(), b, b + 4);
}

// Seals the chunk that starts at `at` in `buf`: 8 bytes left for its length and type, then its
// data up to the end of `buf`; the CRC of type and data goes after it.
void SealChunk(std::vector<std::uint8_t>& buf, std::size_t at, const char type[4]) {
    std::size_t size = buf.size() - at - 8;
    std::uint32_t len = static_cast<std::uint32_t>(size);
    const std::uint8_t head[8] = {std::uint8_t(len >> 24), std::uint8_t(len >> 16), std::uint8_t(len >> 8),
                                  std::uint8_t(len),       std::uint8_t(type[0]),   std::uint8_t(type[1]),
                                  std::uint8_t(type[2]),   std::uint8_t(type[3])};
    std::memcpy(buf.data() + at, head, 8);
    PutBig32(buf, static_cast<std::uint32_t>(crc32_z(0L, buf.data() + at + 4, 4 + size)));
}

// A whole chunk: length, type, data, CRC of type and data.
void PutChunk(std::vector<std::uint8_t>& out, const char type[4], const std::uint8_t* data,
              std::size_t size) {
    std::size_t at = out.size();
    out.resize(at + 8);
    if (size) out.insert(out.end(), data, data + size);
    SealChunk(out, at, type);
}

struct Band {
    std::vector<std::uint8_t> idat; // the band's deflate bytes, as a finished IDAT chunk
    uLong adler = 1;
    std::size_t rawSize = 0;
};

// PNG rows [first, last) of a picture stored bottom row first, filtered and deflated.
void DeflateBand(Band& band, const Color32* pixels, std::size_t width, std::size_t height, std::size_t first,
                 std::size_t last, bool upFilter, bool withHeader, bool final) {
    const std::size_t rowBytes = width * 4;
    auto sourceRow = [&](std::size_t pngRow) {
        return reinterpret_cast<const std::uint8_t*>(pixels + (height - 1 - pngRow) * width);
    };
    z_stream z{};
    if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, upFilter ? Z_RLE : Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::bad_alloc();
    struct End {
        z_stream* z;
        ~End() { deflateEnd(z); }
    } end{&z};

    std::vector<std::uint8_t> row(rowBytes + 1);
    std::vector<std::uint8_t> packed(8 + 2 + deflateBound(&z, (last - first) * (rowBytes + 1)) + 16);
    std::size_t at = 8; // room for the chunk's length and type
    if (withHeader) {
        packed[at++] = 0x78; // deflate, 32 KB window
        packed[at++] = 0x01; // fastest
    }
    z.next_out = packed.data() + at;
    z.avail_out = static_cast<uInt>(packed.size() - at);
    for (std::size_t y = first; y < last; ++y) {
        const std::uint8_t* src = sourceRow(y);
        row[0] = upFilter ? 2 : 0;
        if (upFilter && y > 0) {
            const std::uint8_t* above = sourceRow(y - 1);
            for (std::size_t i = 0; i < rowBytes; ++i)
                row[i + 1] = static_cast<std::uint8_t>(src[i] - above[i]);
        } else {
            std::memcpy(row.data() + 1, src, rowBytes);
        }
        band.adler = adler32_z(band.adler, row.data(), row.size());
        z.next_in = row.data();
        z.avail_in = static_cast<uInt>(row.size());
        int flush = y + 1 < last ? Z_NO_FLUSH : (final ? Z_FINISH : Z_SYNC_FLUSH);
        int status = deflate(&z, flush);
        bool ended = flush == Z_FINISH ? status == Z_STREAM_END : status == Z_OK || status == Z_BUF_ERROR;
        if (!ended || z.avail_in != 0 || (flush == Z_SYNC_FLUSH && z.avail_out == 0))
            throw std::runtime_error("the deflate output overran its bound");
    }
    band.rawSize = (last - first) * (rowBytes + 1);
    // Sealed in place, so the band is copied once into the file.
    packed.resize(packed.size() - z.avail_out);
    SealChunk(packed, 0, "IDAT");
    band.idat = std::move(packed);
}

std::vector<std::uint8_t> EncodeInBands(const Color32* pixels, std::size_t width, std::size_t height,
                                        int parts, bool upFilter) {
    std::vector<Band> bands(static_cast<std::size_t>(parts));
    Parallel::Run(parts, [&](int part) {
        std::size_t first = Parallel::Begin(height, parts, part),
                    last = Parallel::Begin(height, parts, part + 1);
        DeflateBand(bands[static_cast<std::size_t>(part)], pixels, width, height, first, last, upFilter,
                    part == 0, part + 1 == parts);
    });
    uLong adler = bands[0].adler;
    std::size_t total = 8 + 25 + 16 + 12;
    for (std::size_t i = 1; i < bands.size(); ++i)
        adler = adler32_combine(adler, bands[i].adler, static_cast<z_off_t>(bands[i].rawSize));
    for (const Band& b : bands)
        total += b.idat.size();

    std::vector<std::uint8_t> out;
    out.reserve(total);
    static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    out.insert(out.end(), signature, signature + 8);
    std::vector<std::uint8_t> ihdr;
    PutBig32(ihdr, static_cast<std::uint32_t>(width));
    PutBig32(ihdr, static_cast<std::uint32_t>(height));
    const std::uint8_t rest[5] = {8, 6, 0, 0, 0}; // 8-bit RGBA, deflate, adaptive filters, not interlaced
    ihdr.insert(ihdr.end(), rest, rest + 5);
    PutChunk(out, "IHDR", ihdr.data(), ihdr.size());
    for (const Band& b : bands)
        out.insert(out.end(), b.idat.begin(), b.idat.end());
    std::vector<std::uint8_t> check;
    PutBig32(check, static_cast<std::uint32_t>(adler));
    PutChunk(out, "IDAT", check.data(), check.size()); // the zlib check ends the image data
    PutChunk(out, "IEND", nullptr, 0);
    return out;
}

} // namespace

void Png::SetLimits(PngLimits limits) {
    TheLimits() = limits;
}
PngLimits Png::Limits() {
    return TheLimits();
}

std::optional<Png::Size> Png::ReadSize(std::span<const std::uint8_t> bytes) {
    static const std::uint8_t head[16] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                                          0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    if (bytes.size() < 24 || std::memcmp(bytes.data(), head, sizeof head) != 0) return std::nullopt;
    auto big32 = [&](std::size_t at) {
        return std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16 |
               std::uint32_t(bytes[at + 2]) << 8 | std::uint32_t(bytes[at + 3]);
    };
    return Size{big32(16), big32(20)};
}

bool Png::OverLimits(Size size) {
    const PngLimits limits = TheLimits();
    const auto side = static_cast<std::uint32_t>(limits.maxSide);
    return size.width > side || size.height > side ||
           std::uint64_t(size.width) * size.height > limits.maxPixels;
}

Result<PngImage> Png::Decode(std::span<const std::uint8_t> bytes) {
    return Decode(bytes, TheLimits());
}

Result<PngImage> Png::Decode(std::span<const std::uint8_t> bytes, const PngLimits& limits) {
    static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() < 8 || std::memcmp(bytes.data(), signature, 8) != 0) return Fail("not a PNG file");
    PngImage image;
    std::vector<png_bytep> rows;
    ReadJob job{};
    job.data = bytes.data();
    job.size = bytes.size();
    job.limits = limits;
    job.pixels = &image.pixels;
    job.rows = &rows;
    if (!RunDecode(&job)) return Fail(job.sink.message);
    image.width = job.width;
    image.height = job.height;
    return image;
}

Result<void> Png::DecodeInto(Texture& texture, std::span<const std::uint8_t> bytes) {
    Result<PngImage> image = Decode(bytes);
    if (!image) return image.Failed();
    texture.Reinitialize(image.Value().width, image.Value().height);
    texture.SetPixels(image.Value().pixels);
    texture.Apply();
    return {};
}

Result<Handle<Texture>> Png::DecodeTexture(std::span<const std::uint8_t> bytes, std::string name) {
    Result<PngImage> image = Decode(bytes);
    if (!image) return image.Failed();
    Handle<Texture> t = Texture::Create(image.Value().width, image.Value().height,
                                        std::move(image.Value().pixels), std::move(name));
    t->Apply();
    return t;
}

Result<std::vector<std::uint8_t>> Png::Encode(std::span<const Color32> pixels, int width, int height,
                                              PngEffort effort) {
    if (width < 1 || height < 1 ||
        pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return Fail("no picture of " + std::to_string(width) + "x" + std::to_string(height) + " in " +
                    std::to_string(pixels.size()) + " pixels");
    std::size_t count = pixels.size();
    if (effort != PngEffort::Default && count >= BandMinPixels) {
        int parts = Parallel::Parts(static_cast<std::size_t>(height), BandRows);
        if (parts > 1) {
            try {
                return EncodeInBands(pixels.data(), static_cast<std::size_t>(width),
                                     static_cast<std::size_t>(height), parts, effort == PngEffort::Fast);
            } catch (const std::bad_alloc&) {
                return Fail("out of memory for the PNG bytes");
            } catch (const std::exception& e) {
                return Fail(std::string("cannot encode the PNG: ") + e.what());
            }
        }
    }
    std::vector<std::uint8_t> out;
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    out.reserve(pixels.size() + 1024);
    WriteJob job{};
    job.out = &out;
    job.pixels = pixels.data();
    job.rows = &rows;
    job.width = static_cast<png_uint_32>(width);
    job.height = static_cast<png_uint_32>(height);
    job.effort = effort;
    if (!RunEncode(&job)) return Fail(job.sink.message[0] ? job.sink.message : "cannot encode the PNG");
    return out;
}

Result<std::vector<std::uint8_t>> Png::Encode(const Texture& texture, PngEffort effort) {
    if (!texture.IsReadable()) return Fail("the texture " + texture.Name() + " has no readable pixels");
    return Encode(texture.Pixels(), texture.Width(), texture.Height(), effort);
}

} // namespace Velmora::Platform
