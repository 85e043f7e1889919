#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/image/Sprite.h"
#include "platform/image/Texture.h"

namespace Velmora::Import {

// Where each cut-out picture sits inside the avatar's layer canvas, and the PNG bytes already
// encoded for a sprite. Keyed by sprite id, which is never reused.
class ImportedSpriteFrames {
  public:
    struct Frame {
        Platform::Vector2 Anchored; // centre relative to the canvas centre, y up
        Platform::Vector2 Size;
    };

    static void Remember(Platform::Handle<Platform::Sprite> sprite, Platform::Vector2 anchored,
                         Platform::Vector2 size);
    static bool TryGet(Platform::Handle<Platform::Sprite> sprite, Platform::Vector2& anchored,
                       Platform::Vector2& size);
    static void Forget(Platform::Handle<Platform::Sprite> sprite);
    static void KeepPng(Platform::Handle<Platform::Sprite> sprite, std::vector<std::uint8_t> png);
    static bool TryGetPng(Platform::Handle<Platform::Sprite> sprite, const std::vector<std::uint8_t>*& png);
    static void ReleaseCpuCopy(Platform::Handle<Platform::Texture> texture);

  private:
    static std::unordered_map<std::uint64_t, Frame>& Frames();
    static std::unordered_map<std::uint64_t, std::vector<std::uint8_t>>& Pngs();
};

} // namespace Velmora::Import
