/*
 * Keeps two tables by sprite id, one of canvas placements and one of encoded PNG bytes, both in a
 * single state object of the engine. Writers require a live sprite, and Forget clears both entries
 * together, so it belongs on the path that gives a sprite up.
 */
#include "import/ImportedSpriteFrames.h"

#include "platform/core/Engine.h"

namespace Velmora::Import {

using Platform::Handle;
using Platform::Sprite;
using Platform::Vector2;

namespace {
struct FrameTable {
    std::unordered_map<std::uint64_t, ImportedSpriteFrames::Frame> frames;
    std::unordered_map<std::uint64_t, std::vector<std::uint8_t>> pngs;
};
} // namespace

std::unordered_map<std::uint64_t, ImportedSpriteFrames::Frame>& ImportedSpriteFrames::Frames() {
    return Platform::Engine::Get().State<FrameTable>().frames;
}

std::unordered_map<std::uint64_t, std::vector<std::uint8_t>>& ImportedSpriteFrames::Pngs() {
    return Platform::Engine::Get().State<FrameTable>().pngs;
}

void ImportedSpriteFrames::Remember(Handle<Sprite> sprite, Vector2 anchored, Vector2 size) {
    if (!sprite.Get()) return;
    Frames()[sprite.Id()] = Frame{anchored, size};
}

// The outputs are zeroed first, so a failed look-up never leaves old values behind. A dead sprite
// fails even if its entry is still there.
bool ImportedSpriteFrames::TryGet(Handle<Sprite> sprite, Vector2& anchored, Vector2& size) {
    anchored = {};
    size = {};
    if (!sprite.Get()) return false;
    auto it = Frames().find(sprite.Id());
    if (it == Frames().end()) return false;
    anchored = it->second.Anchored;
    size = it->second.Size;
    return true;
}

// Goes by id alone, so it also works once the sprite itself is gone.
void ImportedSpriteFrames::Forget(Handle<Sprite> sprite) {
    if (sprite.Id() == 0) return;
    Frames().erase(sprite.Id());
    Pngs().erase(sprite.Id());
}

// Empty bytes are ignored and leave an earlier PNG in place.
void ImportedSpriteFrames::KeepPng(Handle<Sprite> sprite, std::vector<std::uint8_t> png) {
    if (!sprite.Get() || png.empty()) return;
    Pngs()[sprite.Id()] = std::move(png);
}

// Hands out a pointer into the table, not a copy. Adding other sprites does not move it, but
// Forget ends it and KeepPng for the same sprite changes its contents.
bool ImportedSpriteFrames::TryGetPng(Handle<Sprite> sprite, const std::vector<std::uint8_t>*& png) {
    png = nullptr;
    if (sprite.Id() == 0) return false;
    auto it = Pngs().find(sprite.Id());
    if (it == Pngs().end() || it->second.empty()) return false;
    png = &it->second;
    return true;
}

void ImportedSpriteFrames::ReleaseCpuCopy(Handle<Platform::Texture> texture) {
    Platform::Texture* t = texture.Get();
    if (!t || !t->IsReadable()) return;
    t->Apply(true);
}

} // namespace Velmora::Import
