// The store's operations: deletion, resets, pictures on demand and the suitcase's snapshot folders.
#include <functional>

#include "avatar/BodyAvatar.h"
#include "import/ImportedSave.h"
#include "tests/import/StoreFixture.h"

namespace StoreTest {
namespace {

const char* SlotId = "0123456789abcdef0123456789abcdef";

class StoreOps : public StoreFixture {
  protected:
    // The store: two player items and one built-in.
    void Standard() {
        WriteBuiltinPack({Record("TSQ", "TSQ_b1", "builtin-hat")});
        Manifest m;
        m.items = {Record("YF", "YF_p1", "p0.png", "p1.png"), Record("KZ", "KZ_p1", "p2.png")};
        WriteManifest(m);
        ImportedSave::Get().EnsureLoaded();
    }
    std::filesystem::path Slot(const std::string& id = SlotId) const {
        return data_.Path() / "VelmoraMaletas" / id;
    }
    std::vector<std::string> FilesInStore() const { return Files::ListFiles(Store()); }
};

TEST_F(StoreOps, DeletingACatalogItemChangesOnlyTheListAndTheManifest) {
    Standard();
    ClothingItem catalogItem;
    catalogItem.layerName = "YF";
    catalogItem.itemId = "YF_3";
    ImportedSave::Get().DeleteOne(&catalogItem);
    EXPECT_TRUE(ImportedSave::Get().IsDeleted("YF_3"));
    EXPECT_EQ(FilesInStore(), (std::vector<std::string>{"manifest.json", "p0.png", "p1.png", "p2.png"}));
    EXPECT_EQ(ReadManifest()->items.size(), 3u); // the built-in item is written too
    EXPECT_EQ(Files::ReadText(data_.Path() / ImportedSave::DeletedName).Value(), "YF_3\n");
}

TEST_F(StoreOps, DeletingAnImportedItemTakesItsPicturesAndOutlivesAnErase) {
    Standard();
    ImportedSave::Get().DeleteOne(ImportedWardrobe::Find("", "YF_p1"));
    EXPECT_EQ(FilesInStore(), (std::vector<std::string>{"manifest.json", "p2.png"}));
    EXPECT_EQ(RegisteredIds(), (std::vector<std::string>{"KZ_p1", "TSQ_b1"}));
    ImportedSave::Get().Erase();
    EXPECT_TRUE(RegisteredIds().empty());
    EXPECT_FALSE(Files::Exists(Store()));
    Restart();
    EXPECT_TRUE(ImportedSave::Get().IsDeleted("YF_p1"));
    EXPECT_TRUE(RegisteredIds().empty()); // the built-in pack stays away after an erase
}

TEST_F(StoreOps, EraseAlsoRemovesOutfitSavesAndRestoreBringsBackTheUndeletedPack) {
    WriteBuiltinPack({Record("TSQ", "TSQ_b1", "builtin-hat"), Record("YF", "YF_b1", "builtin-top")});
    ImportedSave::Get().EnsureLoaded();
    ASSERT_TRUE(Files::CreateFolder(data_.Path() / "VelmoraSaves"));
    ASSERT_TRUE(Files::WriteText(data_.Path() / "VelmoraSaves" / "Default.json", "{}"));
    ImportedSave::Get().DeleteOne(ImportedWardrobe::Find("", "YF_b1"));
    ImportedSave::Get().Erase();
    EXPECT_FALSE(Files::Exists(data_.Path() / "VelmoraSaves"));
    EXPECT_EQ(Settings::GetInt(ImportedSave::BuiltinHiddenKey), 1);
    EXPECT_TRUE(NotesOutfitChanges());
    ImportedSave::Get().UseBuiltin();
    EXPECT_EQ(RegisteredIds(), (std::vector<std::string>{"TSQ_b1"}));
    EXPECT_FALSE(Files::Exists(Store() / ImportedSave::ManifestName)); // kept: none until the next write
    Restart();
    EXPECT_EQ(RegisteredIds(), (std::vector<std::string>{"TSQ_b1"}));
}

// The page loads nothing for the items it shows: their plots ask for previews as they come into
// view (EnsurePreview); an item shown keeps the preview it has.
TEST_F(StoreOps, PicturesAreResidentWhenWornAndPreviewedWhenShown) {
    ClothingCatalog catalog;
    catalog.tags = {{"衣服", "", {"YF"}}, {"裤子", "", {"KZ"}}};
    Standard();
    ClothingItem* top = ImportedWardrobe::Find("", "YF_p1");
    ClothingItem* trousers = ImportedWardrobe::Find("", "KZ_p1");
    Object* o = scene_.CreateObject("Avatar");
    for (const char* layer : {"YF", "KZ"})
        for (const char* part : {"S1", "B1"})
            scene_.CreateObject(part, scene_.CreateObject(layer, o))->AddComponent<Image>();
    auto* avatar = o->AddComponent<Velmora::Avatar::BodyAvatar>();

    ImportedSave::Get().LoadPage(&catalog, "衣服", avatar);
    EXPECT_FALSE(top->sprite.Get()); // shown, but no plot has asked yet
    ImportedSave::Get().EnsurePreview(top);
    EXPECT_TRUE(top->sprite.Get());
    EXPECT_FALSE(top->outlineSprite.Get()); // a thumbnail only
    EXPECT_FALSE(trousers->sprite.Get());
    Handle<Sprite> thumb = top->sprite;
    ImportedSave::Get().LoadPage(&catalog, "衣服", avatar);
    EXPECT_EQ(top->sprite, thumb); // the page again keeps it

    ASSERT_TRUE(avatar->Equip(trousers)); // wearing loads every picture
    EXPECT_TRUE(trousers->sprite.Get());
    ASSERT_TRUE(avatar->Equip(top));
    EXPECT_EQ(top->sprite, thumb); // the thumbnail is kept, the rest added
    EXPECT_TRUE(top->outlineSprite.Get());
    Handle<Texture> t = top->outlineSprite->GetTexture();
    EXPECT_FALSE(t->IsReadable()); // the CPU copy is dropped once loaded

    avatar->UnequipLayer("YF");
    ImportedSave::Get().LoadPage(&catalog, "裤子", avatar);
    EXPECT_FALSE(top->sprite.Get()); // neither worn nor shown: released
    EXPECT_FALSE(t.Get());
    EXPECT_TRUE(ImportedSave::Get().HasPicture(top));
    EXPECT_TRUE(trousers->sprite.Get()); // worn, off the page, still loaded
}

// An item held from before a second import of the same id (a list built earlier) is filled with
// the pictures of the item now registered; a catalog item sharing the id is left alone.
TEST_F(StoreOps, AReplacedItemStillHeldGetsTheCurrentPictures) {
    Standard();
    std::vector<std::shared_ptr<ClothingItem>> before;
    ImportedWardrobe::Ensure()->CopyItems(before);
    std::shared_ptr<ClothingItem> held;
    for (auto& i : before)
        if (i->itemId == "YF_p1") held = i;
    ASSERT_TRUE(held);
    ImportedSave::Get().EnsureResident(held.get());
    ASSERT_TRUE(held->sprite.Get());

    // The second import of the id.
    auto again = std::make_shared<ClothingItem>();
    again->layerName = "YF";
    again->itemId = "YF_p1";
    ImportedSave::Get().Attach(again.get(), ImportedSave::Get().Take(CutSprite()),
                               ImportedSave::Get().Take(CutSprite()), nullptr, nullptr, nullptr);
    ImportedSave::Get().ImportItems({again}, false, nullptr);
    ImportedWardrobe::DestroyReleased();
    EXPECT_FALSE(held->sprite.Get()) << "the replaced item's pictures went with it";

    ImportedSave::Get().EnsureResident(held.get());
    ASSERT_TRUE(held->sprite.Get());
    EXPECT_EQ(held->sprite, again->sprite) << "shared with the registered item, which releases them";
    EXPECT_EQ(held->outlineSprite, again->outlineSprite);
    EXPECT_TRUE(held->outlineSprite.Get());

    ClothingItem catalogTop;
    catalogTop.layerName = "YF";
    catalogTop.itemId = "YF_p1";
    ImportedSave::Get().EnsureResident(&catalogTop);
    EXPECT_FALSE(catalogTop.sprite.Get());
}

TEST_F(StoreOps, SnapshotsHoldThePlayersItemsAndComeBack) {
    Standard();
    Velmora::Data::OutfitSnapshot outfit;
    outfit.slots = {{"YF", "YF_p1"}};
    ASSERT_TRUE(WriteSnapshot(Slot(), &outfit));
    EXPECT_EQ(Files::ListFiles(Slot()),
              (std::vector<std::string>{"manifest.json", "p0.png", "p1.png", "p2.png"}));
    EXPECT_EQ(StoreFiles::ReadSnapshotOutfit(Slot())->slots, outfit.slots);
    EXPECT_EQ(ImportedSave::Get().CountPlayerItems(), 2);
    ASSERT_TRUE(Files::WriteText(Slot() / "PREVIEW.png", "the suitcase's own picture"));

    // Later the player deletes both, makes a new one, and opens the slot again.
    ImportedSave::Get().DeleteOne(ImportedWardrobe::Find("", "YF_p1"));
    ImportedSave::Get().DeleteOne(ImportedWardrobe::Find("", "KZ_p1"));
    ASSERT_TRUE(ImportedSave::Get().UseSnapshot(Slot()));
    EXPECT_EQ(RegisteredIds(), (std::vector<std::string>{"YF_p1", "KZ_p1"}));
    EXPECT_FALSE(ImportedSave::Get().IsDeleted("YF_p1"));
    EXPECT_FALSE(Files::Exists(Store() / "PREVIEW.png"));
    EXPECT_EQ(Settings::GetInt(ImportedSave::BuiltinHiddenKey), 1);
    EXPECT_EQ(NextPictureName(), "p3.png");
    EXPECT_FALSE(PutOnPendingOutfit()) << "an outfit comes from the suitcase's own record";
}

// A run cut off while a slot was being put in place: the next start finds one whole store, the
// old one when the new one never took its place, and no copy left aside.
TEST_F(StoreOps, AnInterruptedSwapIsFinishedOrUndoneAtStart) {
    struct Case {
        const char* what;
        bool store, previous, incoming;
        std::vector<std::string> expected;
    } cases[] = {
        {"cut off between the renames", false, true, true, {"YF_old"}},
        {"cut off before the first rename", true, false, true, {"YF_now"}},
        {"cut off after the second rename", true, true, false, {"YF_now"}},
        {"cut off while copying, no store before", false, false, true, {}},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(data_.Path());
        std::filesystem::create_directories(data_.Path());
        auto write = [&](const char* suffix, const char* itemId) {
            Manifest m;
            m.items = {Record("YF", itemId, "p0.png")};
            std::filesystem::path dir = Store();
            dir += suffix;
            WritePicture(dir / "p0.png");
            ASSERT_TRUE(Files::WriteText(dir / ImportedSave::ManifestName, JsonRecord::Write(m)));
        };
        if (c.store) write("", "YF_now");
        if (c.previous) write(".previous", "YF_old");
        if (c.incoming) write(".incoming", "YF_new");
        Restart();
        EXPECT_EQ(RegisteredIds(), c.expected) << c.what;
        for (const char* suffix : {".previous", ".incoming"}) {
            std::filesystem::path left = Store();
            left += suffix;
            EXPECT_FALSE(Files::Exists(left)) << c.what << suffix;
        }
        if (!c.expected.empty()) {
            EXPECT_TRUE(Files::IsFile(Store() / "p0.png")) << c.what;
        }
    }
}

TEST_F(StoreOps, ASnapshotOfBuiltinItemsAloneIsNotWritten) {
    WriteBuiltinPack({Record("TSQ", "TSQ_b1", "builtin-hat")});
    ImportedSave::Get().EnsureLoaded();
    EXPECT_FALSE(WriteSnapshot(Slot(), nullptr));
    EXPECT_FALSE(Files::Exists(Slot()));
    EXPECT_EQ(ImportedSave::Get().CountPlayerItems(), 0);
}

TEST_F(StoreOps, CopyFolderExceptTakesOnlyPlainFilesDirectlyInside) {
    auto from = data_.Path() / "from", to = data_.Path() / "to";
    ASSERT_TRUE(Files::CreateFolder(from / "sub"));
    ASSERT_TRUE(Files::WriteText(from / "a.png", "a"));
    ASSERT_TRUE(Files::WriteText(from / "Preview.PNG", "p"));
    ASSERT_TRUE(Files::WriteText(from / "sub" / "b.png", "b"));
    std::filesystem::create_symlink("/etc/hostname", from / "link.png");
    EXPECT_TRUE(StoreFiles::CopyFolderExcept(from, to, "preview.png"));
    EXPECT_EQ(Files::ListFiles(to), (std::vector<std::string>{"a.png"}));
    EXPECT_TRUE(StoreFiles::CopyFolderExcept(data_.Path() / "missing", to, ""));
}

TEST_F(StoreOps, SnapshotIdsAreTheStoresOwn) {
    struct Case {
        const char* id;
        bool ok;
    } cases[] = {{SlotId, true},
                 {"builtin", true},
                 {"", false},
                 {"..", false},
                 {"0123456789ABCDEF0123456789abcdef", false},
                 {"0123456789abcdef0123456789abcde", false},
                 {"../VelmoraImports", false}};
    for (const Case& c : cases)
        EXPECT_EQ(StoreFiles::IsSnapshotId(c.id), c.ok) << c.id;
}

// Whoever shows the store's items hears of every change to them, once per change.
TEST_F(StoreOps, EveryChangeOfTheItemsIsAnnounced) {
    int changes = 0;
    auto heard = ImportedSave::Get().Changed.Add([&] { ++changes; });
    auto fresh = std::make_shared<ClothingItem>();
    fresh->layerName = "YF";
    fresh->itemId = "YF_p9";
    struct Step {
        const char* what;
        std::function<void()> run;
    } steps[] = {
        {"load", [&] { Standard(); }},
        {"a snapshot taken", [&] { ASSERT_TRUE(WriteSnapshot(Slot(), nullptr)); }},
        {"import", [&] { ImportedSave::Get().ImportItems({fresh}, false, nullptr); }},
        {"delete", [&] { ImportedSave::Get().DeleteOne(fresh.get()); }},
        {"snapshot put in place", [&] { ASSERT_TRUE(ImportedSave::Get().UseSnapshot(Slot())); }},
        {"a bad snapshot", [&] { EXPECT_FALSE(ImportedSave::Get().UseSnapshot(Slot("builtin"))); }},
        {"built-in pack", [&] { ImportedSave::Get().UseBuiltin(); }},
        {"erase", [&] { ImportedSave::Get().Erase(); }},
    };
    const int expected[] = {1, 0, 1, 1, 1, 0, 1, 1};
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        changes = 0;
        steps[i].run();
        EXPECT_EQ(changes, expected[i]) << steps[i].what;
    }
    ImportedSave::Get().Changed.Remove(heard);
}

} // namespace
} // namespace StoreTest
