#pragma once
#include <cstdint>
#include <unordered_map>

#include "platform/core/Math.h"
#include "platform/image/Sprite.h"

namespace Velmora::Wardrobe {

// The wardrobe's thumbnails: a clothing sprite cropped to the box of its visible pixels (widened
// by 2 pixels), so that a garment drawn small on a large layer canvas fills its plot. Results are
// kept per source sprite for the run; an entry whose source is gone is dropped with its thumbnail.
class SpriteThumbnailUtil {
  public:
    static constexpr const char* Suffix = "_WardrobeThumb";

    struct Entry {
        Platform::Handle<Platform::Sprite> source;
        Platform::Handle<Platform::Sprite> thumbnail; // may be the source itself
    };

    // Keyed by the source sprite's id, which is never reused.
    static std::unordered_map<std::uint64_t, Entry>& Cache();

    // None for no source or a source without its texture.
    static Platform::Handle<Platform::Sprite>
    GetZoomedContentSprite(Platform::Handle<Platform::Sprite> source, std::uint8_t alphaThreshold);
    // The box, in texture pixels (canvas pixels of a cut texture), of the sprite's pixels whose
    // alpha is above the threshold.
    static bool TryFindOpaqueTextureRect(const Platform::Sprite* source, std::uint8_t alphaThreshold,
                                         Platform::Rect& result);
    static void ClearCache();
    // Drops the entries whose source sprite or texture is gone, destroying their thumbnails.
    static void Prune();
};

} // namespace Velmora::Wardrobe
