/*
 * Resizes pictures by blending four source pixels for each target pixel. The sample positions
 * depend on one axis at a time, so Taps works them out once per column and once per row, and the
 * pixel loop only looks them up. The texture overload reads the pixels, calls the span overload
 * and wraps the result in a new texture.
 */
#include "platform/image/ImageResize.h"

#include <algorithm>
#include <cmath>

namespace Velmora::Platform {

namespace {
struct Tap {
    int i0, i1;
    float t;
};

// Where target index i samples along an axis of n source pixels scaled to m.
std::vector<Tap> Taps(int n, int m) {
    std::vector<Tap> taps(static_cast<std::size_t>(m));
    float scale = static_cast<float>(n) / static_cast<float>(m);
    for (int i = 0; i < m; ++i) {
        // Works between pixel centres. From 4 to 2 pixels, i = 0 gives 0.5, an even blend of 0 and
        // 1; from 8 to 2 it gives 1.5, so pixels 0 and 3 go unread.
        float f = (static_cast<float>(i) + 0.5f) * scale - 0.5f;
        float fl = std::floor(f);
        int i0 = static_cast<int>(fl);
        float t = f - fl;
        // From 2 to 4 pixels, i = 0 gives -0.25: both neighbours clamp to pixel 0, so the weight
        // 0.75 has no effect.
        int lo = std::clamp(i0, 0, n - 1), hi = std::clamp(i0 + 1, 0, n - 1);
        taps[static_cast<std::size_t>(i)] = {lo, hi, t};
    }
    return taps;
}

std::uint8_t Mix(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d, float tx, float ty) {
    float top = a + (b - a) * tx;
    float bottom = c + (d - c) * tx;
    float v = top + (bottom - top) * ty;
    return static_cast<std::uint8_t>(std::clamp(std::nearbyint(v), 0.0f, 255.0f));
}
} // namespace

std::vector<Color32> ImageResize::Bilinear(std::span<const Color32> src, int sw, int sh, int dw, int dh) {
    // The taps index src unchecked, so its size must match exactly; the product is taken in size_t
    // to avoid int overflow.
    if (sw < 1 || sh < 1 || dw < 1 || dh < 1 ||
        src.size() != static_cast<std::size_t>(sw) * static_cast<std::size_t>(sh))
        return {};
    std::vector<Tap> xs = Taps(sw, dw), ys = Taps(sh, dh);
    std::vector<Color32> out(static_cast<std::size_t>(dw) * static_cast<std::size_t>(dh));
    for (int y = 0; y < dh; ++y) {
        const Tap& ty = ys[static_cast<std::size_t>(y)];
        const Color32* row0 = src.data() + static_cast<std::size_t>(ty.i0) * sw;
        const Color32* row1 = src.data() + static_cast<std::size_t>(ty.i1) * sw;
        Color32* dst = out.data() + static_cast<std::size_t>(y) * dw;
        for (int x = 0; x < dw; ++x) {
            const Tap& tx = xs[static_cast<std::size_t>(x)];
            Color32 a = row0[tx.i0], b = row0[tx.i1], c = row1[tx.i0], d = row1[tx.i1];
            dst[x] = {Mix(a.r, b.r, c.r, d.r, tx.t, ty.t), Mix(a.g, b.g, c.g, d.g, tx.t, ty.t),
                      Mix(a.b, b.b, c.b, d.b, tx.t, ty.t), Mix(a.a, b.a, c.a, d.a, tx.t, ty.t)};
        }
    }
    return out;
}

Handle<Texture> ImageResize::Bilinear(const Texture& src, int width, int height, std::string name) {
    if (width < 1 || height < 1) return {};
    std::optional<std::vector<Color32>> pixels = src.ReadPixels();
    if (!pixels) return {};
    std::vector<Color32> out = Bilinear(*pixels, src.Width(), src.Height(), width, height);
    if (out.empty()) return {};
    Handle<Texture> t = Texture::Create(width, height, std::move(name));
    t->SetFilter(src.Filter());
    t->SetWrap(src.Wrap());
    t->SetPixels(out);
    t->Apply();
    return t;
}

} // namespace Velmora::Platform
