#pragma once
#include <string>
#include <string_view>

#include "data/ClothingItem.h"

namespace Velmora::Data {

// What the avatar asks of the store of player-imported clothing; the two meet here, not through
// each other's headers. The game holds the store (Game::Store); with none, every item counts as
// resident, nothing is noted or deleted and no picture has a stored frame.
class ClothingStore {
  public:
    virtual ~ClothingStore() = default;

    // Loads every missing picture of a stored item before it is worn; items the store does not
    // know are left alone.
    virtual void EnsureResident(const ClothingItem* item) = 0;
    // The worn outfit changed.
    virtual void NoteOutfitChanged() = 0;
    // Where a cut-out picture sits inside the avatar's layer canvas (centre relative to the
    // canvas centre, y up), when the store placed it.
    virtual bool TryGetFrame(Handle<Sprite> sprite, Platform::Vector2& anchored, Platform::Vector2& size) = 0;
    // The name a layer has now (imported layers may be renamed since a snapshot was taken).
    virtual std::string LayerNow(std::string_view layerName) = 0;
    // A stored item, or null.
    virtual const ClothingItem* Find(std::string_view layerName, std::string_view itemId) = 0;
    // Whether the player deleted the item for good.
    virtual bool IsDeleted(const std::string& itemId) = 0;
};

} // namespace Velmora::Data
