#pragma once
#include <cstdlib>
#include <memory>
#include <vector>

#include "import/ImportedSave.h"

// Stops the fuzz run when a record of a registered item names a picture that could leave the
// store's folder.
inline void AbortOnUnusableStoredName() {
    using Velmora::Import::ImportedSave;
    std::vector<std::shared_ptr<Velmora::Data::ClothingItem>> items;
    if (ImportedSave::Get().Registry()) ImportedSave::Get().CopyItems(items);
    for (const auto& item : items)
        if (const ImportedSave::SavedItem* record = ImportedSave::Get().Record(item->itemId))
            for (const auto* p : {&record->sprite, &record->outlineSprite, &record->companionSprite})
                if (!p->file.empty() && !Velmora::Import::StoreFiles::IsUsableName(p->file)) std::abort();
}
