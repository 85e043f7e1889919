/*
 * Keeps textures in a table held as engine state and manages their CPU pixels: created readable,
 * changed through SetPixel, SetPixels or MutablePixels, then dropped or moved out. Those writes do
 * not flag the GPU copy, so Apply has to follow them. The renderer takes part through three hooks
 * stored beside the table, called when a texture is destroyed, when unsent pixels are about to be
 * dropped, and when an unreadable texture is read back.
 */
#include "platform/image/Texture.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>

#include "platform/core/Engine.h"

namespace Velmora::Platform {

struct TextureTable {
    std::unordered_map<std::uint64_t, std::unique_ptr<Texture>> live;
    std::function<void(Texture&)> onDestroy;
    std::function<void(Texture&)> onUpload;
    std::function<bool(const Texture&, std::vector<Color32>&)> onReadback;

    static TextureTable& Get() { return Engine::Get().State<TextureTable>(); }
    static Texture* Make(int w, int h) { return new Texture(w, h); }
};

namespace {
// The range tests come before the cast because converting NaN or an out-of-range float to an
// integer is undefined. 0.5 becomes 127.5 and rounds to 128 in the default rounding mode.
std::uint8_t ToByte(float c) {
    if (!(c > 0.0f)) return 0; // also NaN
    if (c >= 1.0f) return 255;
    return static_cast<std::uint8_t>(std::nearbyint(c * 255.0f));
}

int WrapCoord(int i, int n, WrapMode mode) {
    if (mode == WrapMode::Clamp) return std::clamp(i, 0, n - 1);
    // The remainder takes the sign of i, so with n = 4, -1 gives -1 and is lifted to 3. n is at
    // least 1, since textures never have a smaller side.
    int m = i % n;
    return m < 0 ? m + n : m;
}
} // namespace

Color32 Color32::From(Color c) {
    return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

// pixels_ is declared after width_ and height_, so both are already clamped when it is sized from
// them.
Texture::Texture(int width, int height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_)) {}

Handle<Texture> Texture::Create(int width, int height, std::string name) {
    std::unique_ptr<Texture> t(TextureTable::Make(width, height));
    t->SetName(std::move(name));
    Handle<Texture> h(t.get());
    TextureTable::Get().live.emplace(t->Id(), std::move(t));
    return h;
}

Handle<Texture> Texture::Create(int width, int height, std::vector<Color32>&& pixels, std::string name) {
    // Signs are tested before the casts, which would turn a negative size into a huge count.
    if (width < 1 || height < 1 ||
        pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return {};
    // Made as 1x1 so that no full-size buffer is allocated just to be replaced by `pixels`.
    std::unique_ptr<Texture> t(TextureTable::Make(1, 1));
    t->width_ = width;
    t->height_ = height;
    t->pixels_ = std::move(pixels);
    t->SetName(std::move(name));
    Handle<Texture> h(t.get());
    TextureTable::Get().live.emplace(t->Id(), std::move(t));
    return h;
}

void Texture::Destroy(Handle<Texture> texture) {
    auto& table = TextureTable::Get();
    auto it = table.live.find(texture.Id());
    if (it == table.live.end()) return;
    // Out of the table first, so a hook that looks the texture up again finds none.
    std::unique_ptr<Texture> dead = std::move(it->second);
    table.live.erase(it);
    if (table.onDestroy) table.onDestroy(*dead);
}

std::size_t Texture::LiveCount() {
    return TextureTable::Get().live.size();
}

// Filter, wrap mode and the renderer's id are kept, so a texture that was cut stays on Clamp.
void Texture::Reinitialize(int width, int height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), Color32{});
    readable_ = true;
    cut_ = false;
    gpu.dirty = true;
}

bool Texture::SetCanvas(Canvas c) {
    // Subtracting from the canvas size cannot overflow once both are known to be non-negative,
    // while adding x to width_ could. A picture 100 wide fits a canvas of 512 at x = 412 but not
    // at 413.
    if (c.x < 0 || c.y < 0 || c.width < 1 || c.height < 1 || width_ > c.width - c.x ||
        height_ > c.height - c.y)
        return false;
    canvas_ = c;
    cut_ = true;
    wrap_ = WrapMode::Clamp;
    return true;
}

int Texture::Index(int x, int y) const {
    return WrapCoord(y, height_, wrap_) * width_ + WrapCoord(x, width_, wrap_);
}

Color32 Texture::GetCanvasPixel(int x, int y) const {
    if (!cut_) return x < 0 || y < 0 || x >= width_ || y >= height_ ? Color32{} : GetPixel(x, y);
    // From canvas to held pixels: with the cut starting at (48, 16), canvas (50, 20) is held pixel
    // (2, 4). The bounds are tested here because GetPixel would clamp or wrap instead of giving
    // transparent black.
    x -= canvas_.x;
    y -= canvas_.y;
    return x < 0 || y < 0 || x >= width_ || y >= height_ ? Color32{} : GetPixel(x, y);
}

Color32 Texture::GetPixel(int x, int y) const {
    if (!readable_) return {};
    return pixels_[static_cast<std::size_t>(Index(x, y))];
}

void Texture::SetPixel(int x, int y, Color32 c) {
    if (!readable_ || x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<std::size_t>(y) * width_ + x] = c;
}

Color Texture::GetPixelBilinear(float u, float v) const {
    if (!readable_) return Color::Clear();
    // The half-texel shift puts whole numbers on texel centres. With width 4, u = 0.5 gives 1.5,
    // halfway between columns 1 and 2. u = 0 gives -0.5, and floor makes that column -1, which
    // Repeat reads as 3 and Clamp as 0; a plain cast would have made it 0.
    float fx = u * width_ - 0.5f, fy = v * height_ - 0.5f;
    float x0f = std::floor(fx), y0f = std::floor(fy);
    float tx = fx - x0f, ty = fy - y0f;
    int x0 = static_cast<int>(x0f), y0 = static_cast<int>(y0f);
    Color a = GetPixel(x0, y0).ToColor(), b = GetPixel(x0 + 1, y0).ToColor();
    Color c = GetPixel(x0, y0 + 1).ToColor(), d = GetPixel(x0 + 1, y0 + 1).ToColor();
    auto lerp = [](float p, float q, float t) { return p + (q - p) * t; };
    auto mix = [&](float pa, float pb, float pc, float pd) {
        return lerp(lerp(pa, pb, tx), lerp(pc, pd, tx), ty);
    };
    return {mix(a.r, b.r, c.r, d.r), mix(a.g, b.g, c.g, d.g), mix(a.b, b.b, c.b, d.b),
            mix(a.a, b.a, c.a, d.a)};
}

std::span<const Color32> Texture::Pixels() const {
    if (!readable_) return {};
    return pixels_;
}

std::span<Color32> Texture::MutablePixels() {
    if (!readable_) return {};
    return pixels_;
}

bool Texture::SetPixels(std::span<const Color32> pixels) {
    if (!readable_ || pixels.size() != pixels_.size()) return false;
    std::copy(pixels.begin(), pixels.end(), pixels_.begin());
    return true;
}

void Texture::Apply(bool makeUnreadable) {
    // Set before MakeUnreadable, which hands the pixels to the upload hook only when they are
    // dirty.
    if (readable_) gpu.dirty = true;
    if (makeUnreadable) MakeUnreadable();
}

void Texture::MakeUnreadable() {
    if (!readable_) return;
    auto& table = TextureTable::Get();
    // The hook runs while the texture is still readable, so it can get at the pixels.
    if (gpu.dirty && table.onUpload) table.onUpload(*this);
    readable_ = false;
    // Swapping with an empty vector releases the memory; clear() would keep the capacity.
    std::vector<Color32>().swap(pixels_);
}

std::vector<Color32> Texture::TakePixels() {
    std::vector<Color32> out;
    if (!readable_) return out;
    out.swap(pixels_);
    readable_ = false;
    // Nothing is left to upload, and a later Apply will not set this again on an unreadable
    // texture.
    gpu.dirty = false;
    return out;
}

std::optional<std::vector<Color32>> Texture::ReadPixels() const {
    if (readable_) return pixels_;
    auto& table = TextureTable::Get();
    std::vector<Color32> out;
    if (!table.onReadback || !table.onReadback(*this, out)) return std::nullopt;
    // A readback of the wrong size is refused, so callers can index the result by width and
    // height.
    if (out.size() != static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_))
        return std::nullopt;
    return out;
}

void Texture::SetDestroyHook(std::function<void(Texture&)> hook) {
    // One hook of each kind is kept: a new one replaces the last, and an empty function removes
    // it.
    TextureTable::Get().onDestroy = std::move(hook);
}
void Texture::SetUploadHook(std::function<void(Texture&)> hook) {
    TextureTable::Get().onUpload = std::move(hook);
}
void Texture::SetReadbackHook(std::function<bool(const Texture&, std::vector<Color32>&)> hook) {
    TextureTable::Get().onReadback = std::move(hook);
}

} // namespace Velmora::Platform
