/*
 * Ties the store of imported clothing to the game and the engine. AddStore puts in the store and a
 * thin view that forwards the avatar's questions to it; this must happen before any hook here
 * runs, because they all fetch the store from the game. RegisterImportTypes then makes the
 * components known and sets the store's life: loaded after a scene loads, tidied after each frame,
 * written and forgotten at shutdown.
 */
#include "import/ImportTypes.h"

#include <memory>

#include "data/ClothingStore.h"
#include "data/Game.h"
#include "import/ImportedSave.h"
#include "import/ImportedWardrobe.h"
#include "import/InputPadMenu.h"
#include "import/PlayerImportButton.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

namespace Velmora::Import {

namespace {

// The store as the avatar sees it.
class ImportedClothingStore final : public Data::ClothingStore {
  public:
    // Each call fetches the store anew, so the view holds no pointer or state of its own.
    void EnsureResident(const Data::ClothingItem* item) override { ImportedSave::Get().EnsureResident(item); }
    void NoteOutfitChanged() override { ImportedSave::Get().NoteOutfitChanged(); }
    bool TryGetFrame(Platform::Handle<Platform::Sprite> sprite, Platform::Vector2& anchored,
                     Platform::Vector2& size) override {
        return ImportedSave::Get().TryGetFrame(sprite, anchored, size);
    }
    std::string LayerNow(std::string_view layerName) override {
        return ImportedSave::Get().LayerNow(layerName);
    }
    const Data::ClothingItem* Find(std::string_view layerName, std::string_view itemId) override {
        return ImportedSave::Get().Find(layerName, itemId);
    }
    bool IsDeleted(const std::string& itemId) override { return ImportedSave::Get().IsDeleted(itemId); }
};

} // namespace

void AddStore(Data::Game& game) {
    game.Add(std::make_unique<ImportedSave>());
    game.Add(std::make_unique<ImportedClothingStore>());
}

void RegisterImportTypes(Platform::Engine& engine) {
    engine.Components().Add<ImportCategoryButton>("ImportCategoryButton");
    engine.Components().Add<ImportPadCopy>("ImportPadCopy");
    engine.Components().Add<InputPadMenu>("InputPadMenu");
    engine.Components().Add<PlayerImportButton>("PlayerImportButton");
    engine.Components().Add<ImportedWardrobe>("ImportedWardrobe");

    engine.AddAfterLoadHook("ImportedSave", [](Platform::Scene& scene) {
        ImportedSave::Get().EnsureLoaded();
        // An orderly quit writes what the pump has not written yet; the next scene loads afresh.
        scene.ShuttingDown.Add([] {
            // Flush comes before Forget, because Forget replaces the whole run state and unwritten
            // changes would be lost with it.
            ImportedSave::Get().FlushNow();
            ImportedSave::Get().Forget();
        });
    });
    // Added after the store's hook, and hooks run in registration order, so the store is loaded by
    // the time the button is placed.
    engine.AddAfterLoadHook("PlayerImportButton",
                            [](Platform::Scene& scene) { PlayerImportButton::EnsureOnInput(scene); });
    engine.AddPhaseHook(Platform::FramePhase::AfterFrame, [](Platform::Scene&) {
        ImportedSave::Get().DestroyReleased();
        // A load only sets a countdown in frames; this call after each frame lets the sweep come
        // due.
        ImportedSave::Get().SweepWhenDue();
    });
}

} // namespace Velmora::Import
