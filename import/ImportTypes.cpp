#include "import/ImportTypes.h"

#include "data/ClothingStore.h"
#include "import/ImportedSave.h"
#include "import/ImportedSpriteFrames.h"
#include "platform/core/Engine.h"

namespace Velmora::Import {

namespace {

// The store as the avatar sees it.
class ImportedClothingStore final : public Data::ClothingStore {
  public:
    void EnsureResident(const Data::ClothingItem* item) override { ImportedSave::EnsureResident(item); }
    void NoteOutfitChanged() override { ImportedSave::NoteOutfitChanged(); }
    bool TryGetFrame(Platform::Handle<Platform::Sprite> sprite, Platform::Vector2& anchored,
                     Platform::Vector2& size) override {
        return ImportedSpriteFrames::TryGet(sprite, anchored, size);
    }
};

} // namespace

void RegisterImportTypes(Platform::Engine& engine) {
    Data::ClothingStore::Install(&engine.State<ImportedClothingStore>());
}

} // namespace Velmora::Import
