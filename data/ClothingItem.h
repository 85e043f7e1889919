#pragma once
#include <string>
#include <vector>

#include "data/ItemPictures.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/image/Sprite.h"

namespace Velmora::Data {

using Platform::Color;
using Platform::Handle;
using Platform::Sprite;

// One wearable item. Catalog items and imported items share this record. Its pictures: the main
// fill is part S1, the main outline part B1.
struct ClothingItem : ItemPictures<Handle<Sprite>> {
    std::string layerName;
    std::string itemId;
    std::string tintCompanionLayer;
    Color presetColor{1, 1, 1, 1};
    bool tintable = true;

    template <class V> void VisitFields(V& v) {
        v("layerName", layerName);
        v("itemId", itemId);
        v("sprite", sprite);
        v("outlineSprite", outlineSprite);
        v("extraFillSprites", extraFillSprites);
        v("extraOutlineSprites", extraOutlineSprites);
        v("tintCompanionLayer", tintCompanionLayer);
        v("companionSprite", companionSprite);
        v("presetColor", presetColor);
        v("tintable", tintable);
    }

    Handle<Sprite> Thumbnail() const { return sprite; }
    Color ResolvePresetColor() const;
    std::vector<Handle<Sprite>> CollectFillSprites() const;
    std::vector<Handle<Sprite>> CollectOutlineSprites() const;
    bool HasCompanion() const { return !tintCompanionLayer.empty() && companionSprite.Get() != nullptr; }
};

// Colours from files reach drawing only finite and within 0..1; a non-finite channel reads as `fallback`'s.
Color SanitizeColor(Color c, Color fallback = Color{1, 1, 1, 1});

} // namespace Velmora::Data
