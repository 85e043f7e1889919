/*
 * Picks out the pictures of an item that can be drawn and turns its stored colour into a usable
 * one.
 */
#include "data/ClothingItem.h"

#include <algorithm>
#include <cmath>

namespace Velmora::Data {

Color ClothingItem::ResolvePresetColor() const {
    // Zero alpha means no preset, so {1, 0, 0, 0} gives opaque white, not invisible red.
    return presetColor.a > 0 ? presetColor : Color{1, 1, 1, 1};
}

std::vector<Handle<Sprite>> ClothingItem::CollectFillSprites() const {
    std::vector<Handle<Sprite>> out;
    out.reserve(1 + extraFillSprites.size());
    // The main picture goes first when live; dead handles are dropped, so the result may be empty.
    if (sprite.Get()) out.push_back(sprite);
    for (const auto& s : extraFillSprites)
        if (s.Get()) out.push_back(s);
    return out;
}

std::vector<Handle<Sprite>> ClothingItem::CollectOutlineSprites() const {
    std::vector<Handle<Sprite>> out;
    out.reserve(1 + extraOutlineSprites.size());
    if (outlineSprite.Get()) out.push_back(outlineSprite);
    for (const auto& s : extraOutlineSprites)
        if (s.Get()) out.push_back(s);
    return out;
}

Color SanitizeColor(Color c, Color fallback) {
    // NaN would pass through std::clamp unchanged, hence the finite test first; 1.7 becomes 1.
    auto fix = [](float v, float f) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : f; };
    return {fix(c.r, fallback.r), fix(c.g, fallback.g), fix(c.b, fallback.b), fix(c.a, fallback.a)};
}

} // namespace Velmora::Data
