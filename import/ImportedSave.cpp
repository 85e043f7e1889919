#include "import/ImportedSave.h"

namespace Velmora::Import {

void ImportedSave::EnsureResident(const Data::ClothingItem* item) {
    // Nothing is stored yet, so no item has pictures to load.
    (void)item;
}

void ImportedSave::NoteOutfitChanged() {
    if (!loaded || suppress) return;
    outfitDirty = true;
    Kick();
}

void ImportedSave::Kick() {
    // The pump routine arrives with the store's writer; until then the flag waits.
}

} // namespace Velmora::Import
