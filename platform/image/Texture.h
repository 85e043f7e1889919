#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Math.h"

namespace Velmora::Platform {

// One RGBA8 pixel.
struct Color32 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr bool operator==(const Color32&) const = default;
    // Channels clamped to [0, 1], scaled by 255 and rounded half to even.
    static Color32 From(Color c);
    Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
};

enum class FilterMode : std::uint8_t { Point, Bilinear };
enum class WrapMode : std::uint8_t { Clamp, Repeat };

// An RGBA8 picture without mipmaps. The CPU copy ("readable") counts rows from the bottom: pixel
// (x, y) is at index y * width + x with y = 0 the bottom row. The GPU copy belongs to the renderer,
// which keeps its own object id in `gpu` and uploads when `gpu.dirty` is set.
//
// Textures are owned by a table inside this type: made by Create, freed by Destroy, reached
// through handles everywhere else.
class Texture final : public Asset {
  public:
    struct GpuSlot {
        std::uint32_t id = 0; // the renderer's object, 0 for none
        bool dirty = true;    // the CPU pixels changed since the last upload
        // Set anew (from one counter for all textures) each time the GPU pixels change: an
        // upload, or drawing into it as a target. 0 before the GPU has any.
        std::uint64_t version = 0;
    };

    // A size below 1 is taken as 1. The pixels start transparent black.
    static Handle<Texture> Create(int width, int height, std::string name = {});
    // A texture holding `pixels` (bottom row first, width * height of them, taken without a copy);
    // none when the count is wrong.
    static Handle<Texture> Create(int width, int height, std::vector<Color32>&& pixels,
                                  std::string name = {});
    // Frees the texture (the renderer's hook runs first); a none handle is ignored.
    static void Destroy(Handle<Texture> texture);
    static std::size_t LiveCount();

    int Width() const { return width_; }
    int Height() const { return height_; }
    Vector2 Size() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    FilterMode Filter() const { return filter_; }
    void SetFilter(FilterMode f) { filter_ = f; }
    WrapMode Wrap() const { return wrap_; }
    void SetWrap(WrapMode w) { wrap_ = w; }

    bool IsReadable() const { return readable_; }

    // A picture cut out of a larger canvas that is transparent around it: the texture holds the
    // canvas's pixels from (x, y) (bottom-left) on. Sprites on a cut texture, their rects and UVs,
    // are in canvas pixels, and the renderer samples it as if it held the whole canvas, so a cut
    // draws the same pixels as the canvas did. It keeps a transparent ring of texels inside its
    // edges, so that sampling clamped at its edges reads nothing. Width() and Height() stay the
    // size of what is held.
    struct Canvas {
        int width = 0, height = 0; // the whole canvas
        int x = 0, y = 0;          // where the held pixels start
        bool operator==(const Canvas&) const = default;
    };
    // False (and nothing changes) unless the held pixels fit inside the canvas; sets Clamp.
    bool SetCanvas(Canvas canvas);
    bool IsCut() const { return cut_; }
    // The canvas; for a texture that is not cut, its own size at (0, 0).
    Canvas GetCanvas() const { return cut_ ? canvas_ : Canvas{width_, height_, 0, 0}; }
    // The pixel at (x, y) of the canvas: transparent black where nothing is held. Needs a
    // readable texture, like GetPixel.
    Color32 GetCanvasPixel(int x, int y) const;
    Vector2 CanvasSize() const {
        Canvas c = GetCanvas();
        return {static_cast<float>(c.width), static_cast<float>(c.height)};
    }

    // Changes the size; the pixels become transparent black, the texture readable and not cut.
    void Reinitialize(int width, int height);

    // CPU pixel access; all of these need a readable texture. Reads outside the picture follow the
    // wrap mode; writes outside it are ignored.
    Color32 GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color32 c);
    // Bilinear sample at normalised coordinates (u, v), v = 0 at the bottom, texel centres at
    // (i + 0.5) / size, following the wrap mode.
    Color GetPixelBilinear(float u, float v) const;
    // Empty when the texture is not readable.
    std::span<const Color32> Pixels() const;
    std::span<Color32> MutablePixels();
    // Fails (false) when unreadable or when the count differs from width * height.
    bool SetPixels(std::span<const Color32> pixels);

    // Marks the GPU copy for upload; with makeUnreadable the CPU copy is dropped afterwards.
    void Apply(bool makeUnreadable = false);
    // Drops the CPU copy. The texture stays drawable: the pixels still waiting for an upload are
    // handed to the upload hook first when one is installed.
    void MakeUnreadable();

    // Moves the CPU copy out, bottom row first, leaving the texture unreadable and never
    // uploaded: for a texture whose pixels go elsewhere just before it is destroyed.
    std::vector<Color32> TakePixels();
    // A copy of the pixels, bottom row first: the CPU copy when readable, else whatever the
    // readback hook (a render-target copy) returns; none when neither can answer.
    std::optional<std::vector<Color32>> ReadPixels() const;

    GpuSlot gpu;

    // Renderer hooks. Destroy: called before a texture is freed. Upload: called when the CPU copy
    // is about to be dropped while it still holds pixels the GPU has not seen. Readback: fills the
    // pixels of an unreadable texture, bottom row first.
    static void SetDestroyHook(std::function<void(Texture&)> hook);
    static void SetUploadHook(std::function<void(Texture&)> hook);
    static void SetReadbackHook(std::function<bool(const Texture&, std::vector<Color32>&)> hook);

  private:
    Texture(int width, int height);
    friend struct TextureTable;

    int Index(int x, int y) const;

    int width_;
    int height_;
    FilterMode filter_ = FilterMode::Bilinear;
    WrapMode wrap_ = WrapMode::Repeat;
    bool readable_ = true;
    bool cut_ = false;
    Canvas canvas_;
    std::vector<Color32> pixels_;
};

} // namespace Velmora::Platform
