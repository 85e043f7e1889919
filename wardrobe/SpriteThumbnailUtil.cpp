/*
 * Finds the visible box of a sprite by scanning its alpha and makes a cropped sprite on the same
 * texture. GetZoomedContentSprite answers from the cache when it can; on a miss it prunes dead
 * entries, scans, and stores the result. Prune and ClearCache destroy the thumbnails made here but
 * leave a source standing in as its own thumbnail.
 */
#include "wardrobe/SpriteThumbnailUtil.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"

namespace Velmora::Wardrobe {

using namespace Velmora::Platform;

// The map sits in the engine's state under a type local to this function, so it can be reached
// only through here.
std::unordered_map<std::uint64_t, SpriteThumbnailUtil::Entry>& SpriteThumbnailUtil::Cache() {
    struct Thumbnails {
        std::unordered_map<std::uint64_t, Entry> bySource;
    };
    return Platform::Engine::Get().State<Thumbnails>().bySource;
}

namespace {

// An entry may hold the source itself, which must not be destroyed with the cache; the name's
// ending is a second check.
bool IsThumbnail(const SpriteThumbnailUtil::Entry& e) {
    const Sprite* t = e.thumbnail.Get();
    if (!t || e.thumbnail == e.source) return false;
    std::string_view name = t->Name();
    std::string_view suffix = SpriteThumbnailUtil::Suffix;
    return name.size() >= suffix.size() && name.substr(name.size() - suffix.size()) == suffix;
}

// Whether the sprite's texture is still there: a thumbnail shares it with its source.
bool Alive(const Handle<Sprite>& s) {
    const Sprite* sprite = s.Get();
    return sprite && sprite->GetTexture();
}

} // namespace

Handle<Sprite> SpriteThumbnailUtil::GetZoomedContentSprite(Handle<Sprite> source,
                                                           std::uint8_t alphaThreshold) {
    if (!Alive(source)) return {};
    auto& cache = Cache();
    if (auto it = cache.find(source.Id()); it != cache.end()) {
        if (Alive(it->second.thumbnail)) return it->second.thumbnail;
        cache.erase(it); // its thumbnail went with a texture that was replaced: make it again
    }
    // Runs only on a miss, so a hit costs a single lookup.
    Prune();
    const Sprite* s = source.Get();
    // The source stands in when no box is found or no sprite can be made. That result is cached
    // too, so the scan is not repeated.
    Handle<Sprite> result = source;
    Rect box;
    if (TryFindOpaqueTextureRect(s, alphaThreshold, box)) {
        const Texture* tex = s->GetTexture().Get();
        // The margin stops at the canvas edge: a box at x 1, 10 wide, gives left 0 and right 13.
        float left = std::max(box.x - 2, 0.0f);
        // A cut picture's box may reach into its canvas: its sprites live there.
        float right = std::min(box.x + box.width + 2, tex->CanvasSize().x);
        float bottom = std::max(box.y - 2, 0.0f);
        float top = std::min(box.y + box.height + 2, tex->CanvasSize().y);
        if (right - left >= 1 && top - bottom >= 1) {
            Handle<Sprite> made =
                Sprite::Create(s->GetTexture(), Rect{left, bottom, right - left, top - bottom}, {0.5f, 0.5f},
                               s->PixelsPerUnit(), s->Name() + Suffix);
            if (made) result = made;
        }
    }
    cache[source.Id()] = Entry{source, result};
    return result;
}

bool SpriteThumbnailUtil::TryFindOpaqueTextureRect(const Sprite* source, std::uint8_t alphaThreshold,
                                                   Rect& result) {
    result = {};
    if (!source) return false;
    const Texture* tex = source->GetTexture().Get();
    if (!tex) return false;
    const int w = tex->Width(), h = tex->Height();
    std::span<const Color32> px = tex->Pixels();
    // Declared outside the branch because the span points into it for the rest of the scan.
    std::optional<std::vector<Color32>> copy;
    if (px.empty()) {
        copy = tex->ReadPixels(); // an unreadable texture comes back through the device
        if (!copy) return false;
        px = *copy;
    }
    if (px.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) return false;

    // The rect is on the canvas of a cut texture, which holds only part of it: the rest is empty.
    const Texture::Canvas canvas = tex->GetCanvas();
    Rect r = source->TextureRect();
    // Canvas columns become columns of the held pixels. With a canvas 1024 wide, the texture cut
    // at x 300 and 200 wide, a full-width sprite gives x0 = 0 and x1 = 200.
    const int x0 = std::max(std::clamp(static_cast<int>(std::floor(r.x)), 0, canvas.width - 1) - canvas.x, 0);
    const int x1 =
        std::min(std::clamp(static_cast<int>(std::ceil(r.x + r.width)), 1, canvas.width) - canvas.x, w);
    const int y0 =
        std::max(std::clamp(static_cast<int>(std::floor(r.y)), 0, canvas.height - 1) - canvas.y, 0);
    const int y1 =
        std::min(std::clamp(static_cast<int>(std::ceil(r.y + r.height)), 1, canvas.height) - canvas.y, h);
    // The sprite's rect misses the held pixels altogether.
    if (x0 >= x1 || y0 >= y1) return false;
    auto counted = [&](int x, int y) { return px[static_cast<std::size_t>(y) * w + x].a > alphaThreshold; };
    auto rowHas = [&](int y) {
        for (int x = x0; x < x1; ++x)
            if (counted(x, y)) return true;
        return false;
    };

    // From the edges inwards: empty margins are read once, the inside of the box hardly at all.
    int bottom = y0;
    while (bottom < y1 && !rowHas(bottom))
        ++bottom;
    if (bottom >= y1) return false;
    int top = y1 - 1;
    // Needs no failure case: the bottom row is known to hold a visible pixel, so the loop stops
    // there at the latest.
    while (top > bottom && !rowHas(top))
        --top;
    // Starts as an inside-out box. Each row then reads only columns that could widen it: once left
    // is 40, later rows look only at columns before 40.
    int left = x1, right = x0 - 1;
    for (int y = bottom; y <= top; ++y) {
        for (int x = x0; x < left; ++x)
            if (counted(x, y)) {
                left = x;
                break;
            }
        for (int x = x1 - 1; x > right; --x)
            if (counted(x, y)) {
                right = x;
                break;
            }
    }
    // Both edges are inclusive, hence the 1: left 10 and right 19 make a width of 10. The cut's
    // offset turns the box back into canvas pixels.
    result = Rect{static_cast<float>(left + canvas.x), static_cast<float>(bottom + canvas.y),
                  static_cast<float>(right - left + 1), static_cast<float>(top - bottom + 1)};
    return true;
}

void SpriteThumbnailUtil::Prune() {
    auto& cache = Cache();
    for (auto it = cache.begin(); it != cache.end();) {
        if (Alive(it->second.source)) {
            ++it;
            continue;
        }
        if (IsThumbnail(it->second)) Sprite::Destroy(it->second.thumbnail);
        // Erasing returns the next entry, so the loop must not step forward here.
        it = cache.erase(it);
    }
}

void SpriteThumbnailUtil::ClearCache() {
    auto& cache = Cache();
    for (auto& [id, e] : cache)
        if (IsThumbnail(e)) Sprite::Destroy(e.thumbnail);
    cache.clear();
}

} // namespace Velmora::Wardrobe
