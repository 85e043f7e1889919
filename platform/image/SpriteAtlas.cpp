/*
 * Copies small pictures onto shared pages and points their sprites at the copies. Pack filters the
 * sprites through CanPack, groups them by texture, then fills each page in rows from the bottom,
 * moving a texture's sprites as soon as its pixels are copied. The source textures are neither
 * changed nor destroyed here.
 */
#include "platform/image/SpriteAtlas.h"

#include <algorithm>
#include <unordered_map>

namespace Velmora::Platform {

bool SpriteAtlas::CanPack(const Sprite& sprite, int maxSide) {
    // GetTexture runs a deferred sprite's load, so merely testing a sprite makes its texture.
    const Texture* t = sprite.GetTexture().Get();
    // A cut picture samples through its canvas, which a page does not know.
    if (!t || !t->IsReadable() || t->IsCut() || t->Filter() != FilterMode::Bilinear) return false;
    int w = t->Width(), h = t->Height();
    // Three texels a side is the least that leaves anything inside the transparent ring.
    if (w > maxSide || h > maxSide || w < 3 || h < 3) return false;
    if (sprite.TextureRect() != Rect{0, 0, float(w), float(h)}) return false;
    for (int x = 0; x < w; ++x)
        if (t->GetPixel(x, 0).a != 0 || t->GetPixel(x, h - 1).a != 0) return false;
    for (int y = 0; y < h; ++y)
        if (t->GetPixel(0, y).a != 0 || t->GetPixel(w - 1, y).a != 0) return false;
    return true;
}

std::vector<Handle<Texture>> SpriteAtlas::Pack(std::span<const Handle<Sprite>> sprites, int maxSide) {
    // One place per texture; every sprite over it follows.
    std::vector<Texture*> textures;
    std::unordered_map<Texture*, std::vector<Sprite*>> users;
    for (const Handle<Sprite>& h : sprites) {
        Sprite* s = h.Get();
        if (!s || !CanPack(*s, maxSide)) continue;
        Texture* t = s->GetTexture().Get();
        auto& list = users[t];
        // An empty list means the texture is met for the first time. `textures` keeps that order,
        // which the map would not, and the stable sort preserves it among equal heights.
        if (list.empty()) textures.push_back(t);
        if (std::find(list.begin(), list.end(), s) == list.end()) list.push_back(s);
    }
    // Shelves, tallest first: little waste for icon sets of a few sizes.
    std::stable_sort(textures.begin(), textures.end(),
                     [](Texture* a, Texture* b) { return a->Height() > b->Height(); });
    std::vector<Handle<Texture>> pages;
    Texture* page = nullptr;
    // x is the next free column, y the bottom of the current shelf, and shelf the height of its
    // tallest place so far.
    int x = 0, y = 0, shelf = 0;
    for (Texture* t : textures) {
        // Padding is added on the left and bottom only, the next place supplying the gap on the
        // other sides: a 64x32 picture takes 66x34, so the first sits at (2, 2) and its neighbour
        // starts at x = 68.
        int w = t->Width() + Padding, h = t->Height() + Padding;
        if (page && x + w > PageSize) {
            x = 0;
            y += shelf;
            shelf = 0;
        }
        if (!page || y + h > PageSize) {
            if (page) page->Apply();
            Handle<Texture> made = Texture::Create(PageSize, PageSize, "SpriteAtlas");
            // Textures start out as Repeat, which would let sampling at a page's edge blend in the
            // opposite edge.
            made->SetWrap(WrapMode::Clamp);
            pages.push_back(made);
            page = made.Get();
            x = y = shelf = 0;
        }
        // The picture sits Padding texels in from its place's bottom-left; the page starts clear.
        int px = x + Padding, py = y + Padding;
        std::span<const Color32> from = t->Pixels();
        std::span<Color32> to = page->MutablePixels();
        const auto tw = static_cast<std::size_t>(t->Width());
        for (int row = 0; row < t->Height(); ++row)
            std::copy_n(from.begin() + static_cast<std::ptrdiff_t>(row * tw), tw,
                        to.begin() +
                            static_cast<std::ptrdiff_t>(static_cast<std::size_t>(py + row) * PageSize + px));
        Rect rect{float(px), float(py), float(t->Width()), float(t->Height())};
        for (Sprite* s : users[t])
            s->MoveTo(pages.back(), rect);
        x += w;
        shelf = std::max(shelf, h);
    }
    if (page) page->Apply();
    return pages;
}

} // namespace Velmora::Platform
