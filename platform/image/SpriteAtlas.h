#pragma once
#include <span>
#include <vector>

#include "platform/image/Sprite.h"

namespace Velmora::Platform {

// Shared pages for small pictures, so that a screen of keys and icons draws in a few batches
// instead of one per picture. Packing moves sprites onto a page (Sprite::MoveTo); what they draw
// stays the same pixel for pixel, so only sprites that sample the same on a page are taken: a
// readable, bilinear picture, not cut out of a canvas, that the sprite covers whole, no larger
// than maxSide, with a fully transparent outer ring (a page puts transparent texels around it;
// the picture's own wrap-around gave transparent ones too). The others keep their textures.
class SpriteAtlas {
  public:
    static constexpr int PageSize = 1024;
    static constexpr int MaxSide = 256;
    static constexpr int Padding = 2;

    // Packs the sprites it can take (each texture once) and returns the pages it made.
    static std::vector<Handle<Texture>> Pack(std::span<const Handle<Sprite>> sprites, int maxSide = MaxSide);
    // Whether the sprite's picture can go onto a page unchanged.
    static bool CanPack(const Sprite& sprite, int maxSide = MaxSide);
};

} // namespace Velmora::Platform
