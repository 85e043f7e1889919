#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "avatar/ActiveCharacter.h"
#include "avatar/BodyAvatar.h"
#include "data/Game.h"
#include "import/ImportedSave.h"
#include "import/ImportedWardrobe.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/image/Png.h"
#include "platform/io/Files.h"
#include "platform/io/Folders.h"
#include "platform/io/JsonRecord.h"
#include "platform/io/Resources.h"
#include "platform/io/Settings.h"
#include "tests/platform/io/TempFolder.h"

namespace StoreTest {

using namespace Velmora::Platform;
using Velmora::Data::ClothingCatalog;
using Velmora::Data::ClothingItem;
using Velmora::Import::ImportedSave;
using Velmora::Import::ImportedWardrobe;
namespace StoreFiles = Velmora::Import::StoreFiles;
using Manifest = ImportedSave::ImportManifest;
using SavedItem = ImportedSave::SavedItem;

// While one lives, the store maps layers with this catalog: the game's character is shown in a
// wardrobe of the current scene that shows it.
class ScopedCatalog {
  public:
    explicit ScopedCatalog(const ClothingCatalog* catalog) {
        Velmora::Avatar::ActiveCharacter::Templates shown;
        shown.wardrobe = Scene::Current()->CreateObject("ShownCatalog");
        shown.wardrobeCatalog = catalog;
        Character().Bind(std::move(shown));
    }
    ~ScopedCatalog() { Character().Unbind(); }
    ScopedCatalog(const ScopedCatalog&) = delete;
    ScopedCatalog& operator=(const ScopedCatalog&) = delete;

  private:
    static Velmora::Avatar::ActiveCharacter& Character() {
        return *Velmora::Data::Game::Get().Find<Velmora::Avatar::ActiveCharacter>();
    }
};

// A fresh data folder, settings store, resources folder and store state, all put back at the end.
class StoreFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        oldRoot_ = Resources::Root();
        Resources::SetRoot(assets_.Path());
        Resources::ClearCache();
        Folders::SetData(data_.Path());
        Settings::Reload();
        ImportedSave::Get().Forget();
        Log::SetQuiet(true);
    }
    void TearDown() override {
        if (ImportedWardrobe* r = ImportedSave::Get().Registry()) scene_.DestroyImmediate(&r->GetObject());
        ImportedSave::Get().DestroyReleased();
        ImportedSave::Get().Forget();
        Settings::Reload();
        Folders::Reset();
        Resources::ClearCache();
        Resources::SetRoot(oldRoot_);
        Log::SetQuiet(false);
    }

    // The next run: memory forgotten, the same folders.
    void Restart() {
        if (ImportedWardrobe* r = ImportedSave::Get().Registry()) scene_.DestroyImmediate(&r->GetObject());
        ImportedSave::Get().Forget();
        Settings::Reload();
        ImportedSave::Get().EnsureLoaded();
    }
    void WriteBuiltinPack(const std::vector<SavedItem>& items) {
        Manifest m;
        m.items = items;
        assets_.Write("Resources/Velmora/Builtin3071/manifest.json", JsonRecord::Write(m));
        for (const auto& r : items) {
            auto bytes = PngBytes();
            assets_.Write("Resources/Velmora/Builtin3071/" + r.sprite.file + ".bytes",
                          std::string(bytes.begin(), bytes.end()));
        }
    }

    // Outfit changes are noted again: a change after the call leaves a write waiting.
    static bool NotesOutfitChanges() {
        ImportedSave::Get().NoteOutfitChanged();
        return ImportedSave::Get().HasPendingWrite();
    }
    // The name the store gives its next picture (the one after it is taken by this).
    static std::string NextPictureName() {
        auto picture = ImportedSave::Get().Take(CutSprite());
        return picture ? picture->Data.file : std::string();
    }
    // Everything written at once, as an orderly quit writes it.
    static void WriteAllNow() {
        ImportedSave::Get().RequestFullWrite();
        ImportedSave::Get().FlushNow();
    }
    // Puts the outfit the manifest kept on a new avatar; false when there was none.
    bool PutOnPendingOutfit() {
        Object* o = scene_.CreateObject("Avatar");
        return ImportedSave::Get().TryApplyOutfit(o->AddComponent<Velmora::Avatar::BodyAvatar>(), nullptr);
    }
    // Whether the store holds no picture name for a picture not yet stored: files of every name
    // it may have handed out are swept by the next manifest write.
    bool NoNamesHeld() {
        for (int i = 0; i < 20; ++i)
            WritePicture(Store() / ("p" + std::to_string(i) + ".png"));
        ClothingItem none;
        none.itemId = "none";
        ImportedSave::Get().DeleteOne(&none);
        for (const std::string& f : Files::ListFiles(Store()))
            if (StoreFiles::IsStoreFileName(f)) return false;
        return true;
    }
    // The stored record of an item, or null.
    static const SavedItem* Stored(const std::string& id) { return ImportedSave::Get().Record(id); }
    // A suitcase snapshot of the player's items, written at once; false when there is none.
    static bool WriteSnapshot(const std::filesystem::path& folder,
                              const Velmora::Data::OutfitSnapshot* outfit) {
        auto plan = ImportedSave::Get().PlanPlayerSnapshot(folder, outfit);
        return plan && Velmora::Import::StoreFiles::WriteSnapshot(*plan).Ok();
    }

    std::filesystem::path Store() const { return data_.Path() / ImportedSave::FolderName; }

    // A small PNG file's bytes, w x h of one colour.
    static std::vector<std::uint8_t> PngBytes(int w = 2, int h = 2, Color32 c = {200, 100, 50, 255}) {
        std::vector<Color32> px(static_cast<std::size_t>(w * h), c);
        return Png::Encode(px, w, h).Value();
    }
    void WritePicture(const std::filesystem::path& file, int w = 2, int h = 2) {
        std::filesystem::create_directories(file.parent_path());
        auto bytes = PngBytes(w, h);
        ASSERT_TRUE(Files::WriteBytes(file, bytes));
    }
    static SavedItem Record(const std::string& layer, const std::string& id, const std::string& fill,
                            const std::string& outline = {}) {
        SavedItem r;
        r.layerName = layer;
        r.itemId = id;
        r.sprite.file = fill;
        r.outlineSprite.file = outline;
        return r;
    }
    // A manifest with these records (and their pictures when `pictures`).
    void WriteManifest(const Manifest& m, bool pictures = true) {
        std::filesystem::create_directories(Store());
        if (pictures)
            for (const auto& r : m.items)
                for (const auto* p : {&r.sprite, &r.outlineSprite})
                    if (StoreFiles::IsStoreFileName(p->file)) WritePicture(Store() / p->file);
        ASSERT_TRUE(Files::WriteText(Store() / ImportedSave::ManifestName, JsonRecord::Write(m)));
    }
    std::optional<Manifest> ReadManifest() const {
        auto text = Files::ReadText(Store() / ImportedSave::ManifestName);
        if (!text) return std::nullopt;
        return JsonRecord::Read<Manifest>(text.Value()).ValueOr({}).record;
    }
    static std::vector<std::string> Ids(const std::vector<const ClothingItem*>& items) {
        std::vector<std::string> out;
        for (auto* i : items)
            out.push_back(i->itemId);
        return out;
    }
    std::vector<std::string> RegisteredIds() const {
        std::vector<std::string> out;
        if (ImportedSave::Get().Registry()) {
            std::vector<std::shared_ptr<ClothingItem>> items;
            ImportedSave::Get().CopyItems(items);
            for (auto& i : items)
                out.push_back(i->itemId);
        }
        return out;
    }
    // A freshly cut picture, as an import hands it to the store.
    static Handle<Sprite> CutSprite() { return Sprite::CreateFull(Texture::Create(4, 4)); }
    // A registered item with a readable picture of its own, as an import leaves it.
    std::shared_ptr<ClothingItem> Fresh(const std::string& layer, const std::string& id) {
        auto item = std::make_shared<ClothingItem>();
        item->layerName = layer;
        item->itemId = id;
        Handle<Texture> t = Texture::Create(3, 3);
        item->sprite = Sprite::CreateFull(t);
        ImportedSave::Get().Own(t);
        return item;
    }

    TempFolder assets_, data_;
    std::filesystem::path oldRoot_;
    Scene scene_;
};

} // namespace StoreTest
