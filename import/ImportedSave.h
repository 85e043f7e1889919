#pragma once

#include "data/ClothingItem.h"

namespace Velmora::Import {

// The imported store on disk. Only the calls the avatar makes exist so far; the store's load,
// pictures and save pump fill in the rest.
class ImportedSave {
  public:
    static inline bool loaded = false;   // the store was loaded, or reset, in this run
    static inline bool suppress = false; // while true, outfit changes are not noted
    static inline bool outfitDirty = false;
    static inline bool pumping = false;

    // Loads every missing picture of a stored item before it is worn; items the store does not
    // know are left alone.
    static void EnsureResident(const Data::ClothingItem* item);
    // Tells the save pump that the worn outfit changed.
    static void NoteOutfitChanged();
    static void Kick();
};

} // namespace Velmora::Import
