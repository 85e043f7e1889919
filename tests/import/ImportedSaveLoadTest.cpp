// The store's load: manifests, the deleted-item list, the built-in pack, serials and new pictures.
#include "avatar/BodyAvatar.h"
#include "import/ImportedSave.h"
#include "tests/import/StoreFixture.h"

namespace StoreTest {
namespace {

using StoreLoad = StoreFixture;

// Four records go in and three come out. The store reads them, registers the usable ones, and a
// full write then puts back only what it kept, which shows both what survives a round trip and
// what is dropped on the way.
TEST_F(StoreLoad, AManifestRoundTripsThroughLoadAndRewrite) {
    Manifest m;
    m.version = 7; // never consulted
    m.hasOutfit = true;
    m.outfit.characterId = "Default";
    m.outfit.slots = {{"YF", "YF_p1"}};
    SavedItem top = Record("YF", "YF_p1", "p0.png", "p1.png");
    top.sprite.framed = 1;
    top.sprite.ax = 12.5f;
    top.sprite.w = 300;
    top.ca = 0; // reads back as 1
    top.cr = 0.25f;
    // No main fill here, but the extra fill added below is enough to keep the item. The WT_p1
    // record after it has an outline alone, and that is not enough.
    SavedItem extraOnly = Record("KZ", "KZ_p1", "");
    extraOnly.extraFillSprites = {Record("", "", "p2.png").sprite};
    SavedItem noFill = Record("WT", "WT_p1", "", "p3.png");
    // The slash must survive in the id through load and rewrite; only names made with Safe have it
    // replaced.
    SavedItem slashed = Record("TSQ", "TSQ/a", "p4.png");
    m.items = {top, extraOnly, noFill, slashed};
    WriteManifest(m);
    WritePicture(Store() / "p2.png");

    ImportedSave::Get().EnsureLoaded();
    // Ids come in manifest order. WT_p1 is missing because it has neither a fill nor an extra
    // fill.
    EXPECT_EQ(RegisteredIds(), (std::vector<std::string>{"YF_p1", "KZ_p1", "TSQ/a"}));
    ClothingItem* item = ImportedWardrobe::Find("YF", "YF_p1");
    ASSERT_NE(item, nullptr);
    // The stored red of 0.25 is kept, while the stored alpha of 0 has become 1, so the item is not
    // tinted invisible.
    EXPECT_EQ(item->presetColor, Color(0.25f, 1, 1, 1));
    EXPECT_FALSE(item->sprite.Get()); // pictures load on demand
    // The highest picture named by a kept record is p4.png, in TSQ/a, so the next one is p5.
    EXPECT_EQ(NextPictureName(), "p5.png");

    // A full write is normally spread over frames; FlushNow finishes it here, so the manifest can
    // be read back without stepping the scene.
    ImportedSave::Get().RequestFullWrite();
    ImportedSave::Get().FlushNow();
    auto back = ReadManifest();
    ASSERT_TRUE(back);
    ASSERT_EQ(back->items.size(), 3u);
    EXPECT_EQ(back->items[0].sprite.ax, 12.5f);
    EXPECT_EQ(back->items[0].sprite.w, 300);
    EXPECT_EQ(back->items[1].extraFillSprites.at(0).file, "p2.png");
    EXPECT_EQ(back->items[2].itemId, "TSQ/a");
    EXPECT_FALSE(Files::Exists(Store() / "p3.png")); // the dropped record's picture went with it
    EXPECT_TRUE(Files::Exists(Store() / "p0.png"));
    EXPECT_EQ(StoreFiles::Safe("TSQ/a"), "TSQ_a");
}

// The id's prefix wins over the stored layer when a tag lists it. Otherwise the stored layer is
// looked up as a tag name and replaced by that tag's layer code.
TEST_F(StoreLoad, LayersComeFromTheIdWhenTheCatalogKnowsItsPrefix) {
    ClothingCatalog catalog;
    catalog.tags = {{"衣服", "", {"YF"}}, {"帽子", "", {"TSQ"}}};
    // Put in place before the load so that the load sees these tags. The catalog is declared first
    // and so outlives this object, which is given its address.
    ScopedCatalog uses(&catalog);
    Manifest m;
    m.items = {Record("KZ", "YF_p1", "p0.png"), Record("帽子", "hat", "p1.png"),
               Record("帽子", "_x", "p2.png")};
    // A companion layer may also be stored as a tag name; it is turned into the layer code in the
    // same way.
    m.items[0].tintCompanionLayer = "衣服";
    WriteManifest(m);
    ImportedSave::Get().EnsureLoaded();
    // The record says KZ, but the prefix of YF_p1 is listed under 衣服, so the item lands on YF.
    EXPECT_EQ(ImportedWardrobe::Find("", "YF_p1")->layerName, "YF");
    EXPECT_EQ(ImportedWardrobe::Find("", "YF_p1")->tintCompanionLayer, "YF");
    // "hat" has no prefix and "_x" has an empty one, so both fall back to their stored 帽子, which
    // gives TSQ.
    EXPECT_EQ(ImportedWardrobe::Find("", "hat")->layerName, "TSQ");
    EXPECT_EQ(ImportedWardrobe::Find("", "_x")->layerName, "TSQ");
}

// Follows the deleted list through several restarts: read from the file, added to by deletions,
// and finally shortened by a snapshot that contains a listed id.
TEST_F(StoreLoad, DeletedIdsStayDeletedAcrossARestart) {
    Manifest m;
    m.items = {Record("YF", "YF_p1", "p0.png"), Record("YF", "YF_p2", "p9.png")};
    WriteManifest(m);
    // Spaces around an id, blank lines and a stray carriage return must not become part of an id
    // or an id of their own.
    ASSERT_TRUE(Files::WriteText(data_.Path() / ImportedSave::DeletedName, "  YF_p2 \n\n\r\nKZ_1\n"));
    ImportedSave::Get().EnsureLoaded();
    EXPECT_EQ(RegisteredIds(), (std::vector<std::string>{"YF_p1"}));
    EXPECT_FALSE(Stored("YF_p2"));
    EXPECT_EQ(NextPictureName(), "p1.png"); // the deleted record's p9 does not count
    EXPECT_TRUE(ImportedSave::Get().IsDeleted("KZ_1"));

    ImportedSave::Get().DeleteOne(ImportedWardrobe::Find("", "YF_p1"));
    ImportedSave::Get().RememberDeleted("bad\nid"); // hidden this run, never written as two lines
    // From here on the answers come from the file and not from memory, so this shows that the
    // deletion of YF_p1 was written and "bad" was not.
    Restart();
    EXPECT_TRUE(RegisteredIds().empty());
    for (const char* id : {"YF_p1", "YF_p2", "KZ_1"})
        EXPECT_TRUE(ImportedSave::Get().IsDeleted(id)) << id;
    EXPECT_FALSE(ImportedSave::Get().IsDeleted("bad"));
    // A suitcase that holds the id brings it back for good.
    ClothingItem kz;
    kz.layerName = "KZ";
    kz.itemId = "KZ_1";
    ImportedSave::Get().Attach(&kz, ImportedSave::Get().Take(CutSprite()), nullptr, nullptr, nullptr,
                               nullptr);
    ASSERT_TRUE(WriteSnapshot(data_.Path() / "builtin", nullptr));
    // Restarting before the snapshot is used makes KZ_1 deleted by the file again; the restart
    // after it shows that the id has left the file too.
    Restart();
    ASSERT_TRUE(ImportedSave::Get().UseSnapshot(data_.Path() / "builtin"));
    Restart();
    EXPECT_FALSE(ImportedSave::Get().IsDeleted("KZ_1"));
}

TEST_F(StoreLoad, PicturesTakenAfterLoadArePastEveryStoredSerial) {
    Manifest m;
    // Names with no digits, or with a number too large for 64 bits, give no serial. That leaves p4
    // and p9, so the next picture is p10.
    m.items = {Record("YF", "YF_p1", "p4.png", "p.png"), Record("YF", "YF_p2", "p9.png", "pX.png"),
               Record("YF", "YF_p3", "p99999999999999999999.png")};
    WriteManifest(m);
    ImportedSave::Get().EnsureLoaded();

    Handle<Sprite> cut = CutSprite();
    // The frame has to be remembered before Take, which copies it into the picture's data and then
    // destroys the sprite. The position becomes ax = 5 and the size gives h = 30.
    Velmora::Import::ImportedSave::Get().RememberFrame(cut, {5, -6}, {40, 30});
    // Held separately because the sprite is gone after Take and could no longer be asked for its
    // texture.
    Handle<Texture> cutTexture = cut->GetTexture();
    auto picture = ImportedSave::Get().Take(cut);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Data.file, "p10.png");
    EXPECT_EQ(picture->Data.framed, 1);
    EXPECT_EQ(picture->Data.ax, 5);
    EXPECT_EQ(picture->Data.h, 30);
    EXPECT_FALSE(cut.Get());
    EXPECT_FALSE(cutTexture.Get());
    EXPECT_TRUE(Png::Decode(Files::ReadBytes(Store() / "p10.png").Value()));

    // A failed write still uses up its number.
    std::filesystem::rename(Store(), data_.Path() / "moved");
    // A plain file at the store's path makes the picture write fail without touching the real
    // store, which waits under another name.
    ASSERT_TRUE(Files::WriteText(Store(), "a file where the folder was"));
    EXPECT_FALSE(ImportedSave::Get().Take(CutSprite()));
    std::filesystem::remove(Store());
    std::filesystem::rename(data_.Path() / "moved", Store());
    // p10 was written above and p11 was spent on the failed write, so this one is p12.
    EXPECT_EQ(ImportedSave::Get().Take(CutSprite())->Data.file, "p12.png");
}

// Pictures are numbered in the order they are taken: fill p0, outline p1, extra p2 and, later,
// companion p3.
TEST_F(StoreLoad, AttachMakesTheRecordAndEmptiesTheItem) {
    ImportedSave::Get().EnsureLoaded();
    auto fill = ImportedSave::Get().Take(CutSprite()), outline = ImportedSave::Get().Take(CutSprite());
    // The null stands for an extra that has no picture; Attach skips it, so the record ends up
    // with one extra and not two.
    std::vector<ImportedSave::PictureRef> extras{ImportedSave::Get().Take(CutSprite()), nullptr};
    ClothingItem item;
    item.layerName = "YJ";
    item.itemId = "YJ_p1";
    item.tintCompanionLayer = "YJT";
    item.presetColor = {0.5f, 0.5f, 0.5f, 1};
    // Given a sprite only so that the check after Attach can see it being emptied.
    item.sprite = CutSprite();
    ImportedSave::Get().Attach(&item, fill, outline, &extras, nullptr, nullptr);
    EXPECT_FALSE(item.sprite.Get());
    const SavedItem* r = Stored("YJ_p1");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->sprite.file, "p0.png");
    EXPECT_EQ(r->outlineSprite.file, "p1.png");
    ASSERT_EQ(r->extraFillSprites.size(), 1u);
    EXPECT_EQ(r->cr, 0.5f);

    item.companionSprite = CutSprite();
    // Adds to the record Attach made; the fill, outline and extra already in it stay, as the
    // deletion of all four files below shows.
    ImportedSave::Get().AttachCompanion(&item, ImportedSave::Get().Take(CutSprite()));
    EXPECT_EQ(Stored("YJ_p1")->companionSprite.file, "p3.png");
    EXPECT_FALSE(item.companionSprite.Get());

    // The record holds the names now, not the hand-out list: once it goes, so do its files.
    ImportedSave::Get().DeleteOne(&item);
    for (const char* f : {"p0.png", "p1.png", "p2.png", "p3.png"})
        EXPECT_FALSE(Files::Exists(Store() / f)) << f;
}

TEST_F(StoreLoad, ThePendingOutfitIsPutOnOnce) {
    Manifest m;
    m.hasOutfit = true;
    WriteManifest(m); // no items, an outfit alone
    ImportedSave::Get().EnsureLoaded();
    Object* o = scene_.CreateObject("Avatar");
    auto* avatar = o->AddComponent<Velmora::Avatar::BodyAvatar>();
    EXPECT_TRUE(ImportedSave::Get().TryApplyOutfit(avatar, nullptr));
    EXPECT_FALSE(ImportedSave::Get().HasPendingWrite()); // putting it on is not a change to save
    EXPECT_TRUE(NotesOutfitChanges());
    // The first call used up the pending outfit, so a second one has nothing to put on and returns
    // false.
    EXPECT_FALSE(ImportedSave::Get().TryApplyOutfit(avatar, nullptr));
    EXPECT_FALSE(ImportedSave::Get().TryApplyOutfit(nullptr, nullptr));
}

// The player's items come first in the registry and the pack's after them. YF_b2 is on the deleted
// list, so it stays out whatever the setting says.
TEST_F(StoreLoad, TheBuiltinPackIsSeededUnlessHidden) {
    WriteBuiltinPack({Record("TSQ", "TSQ_b1", "builtin-hat"), Record("YF", "YF_b1", "builtin-top"),
                      Record("YF", "YF_b2", "builtin-gone")});
    Manifest m;
    m.items = {Record("YF", "YF_b1", "p0.png")}; // the player's own copy wins
    WriteManifest(m);
    ASSERT_TRUE(Files::WriteText(data_.Path() / ImportedSave::DeletedName, "YF_b2\n"));
    // No setting and 0 both show the pack; 2 hides it. YF_b1 stays in every case because the
    // player's own manifest holds it.
    struct Case {
        int hidden; // -1: no setting
        std::vector<std::string> ids;
    } cases[] = {{-1, {"YF_b1", "TSQ_b1"}}, {0, {"YF_b1", "TSQ_b1"}}, {2, {"YF_b1"}}};
    for (const Case& c : cases) {
        // Clears the key left by the previous case, otherwise the -1 case would not be a run
        // without the setting.
        Settings::DeleteAll();
        if (c.hidden >= 0) Settings::SetInt(ImportedSave::BuiltinHiddenKey, c.hidden);
        ASSERT_TRUE(Settings::Save().Ok());
        Restart();
        EXPECT_EQ(RegisteredIds(), c.ids) << c.hidden;
    }
    EXPECT_EQ(Stored("YF_b1")->sprite.file, "p0.png");
}

// Damaged or hostile files: each is logged and skipped, the store starts, nothing outside it is touched.
TEST_F(StoreLoad, BadManifestsAreSetAsideOrSkippedPartByPart) {
    // Lies in the data folder, right beside the store, so "../outside.png" in a manifest would
    // reach it if names were followed as paths.
    auto outside = data_.Path() / "outside.png";
    WritePicture(outside);
    struct Case {
        const char* name;
        std::string text;
        // With neither flag set the manifest counts as read whole, and the sweep may then remove
        // pictures that no record names.
        bool setAside; // renamed: nothing usable in it
        bool partial;  // read in part: kept, copied aside, nothing swept
        std::vector<std::string> ids;
    } cases[] = {
        {"empty", "", true, false, {}},
        {"truncated",
         R"({"version":1,"items":[{"itemId":"YF_p1","sprite":{"file":"p0.png"})",
         true,
         false,
         {}},
        {"not json", "manifest, but not as we know it", true, false, {}},
        {"an array", "[1,2,3]", true, false, {}},
        {"wrong types", R"({"version":"one","hasOutfit":3,"items":5,"outfit":[]})", false, true, {}},
        {"huge numbers",
         R"({"items":[{"itemId":"YF_p1","cr":1e999,"sprite":{"file":"p0.png","ax":-1e300}}]})",
         false,
         true,
         {"YF_p1"}},
        {"control characters",
         "{\"items\":[{\"itemId\":\"YF\\u0000p1\",\"sprite\":{\"file\":\"p0.png\"}},"
         "{\"itemId\":\"YF\\np2\",\"sprite\":{\"file\":\"p0.png\"}}]}",
         false,
         true,
         {}},
        {"climbing names",
         R"({"items":[{"itemId":"YF_p1","sprite":{"file":"../outside.png"}},)"
         R"({"itemId":"YF_p2","sprite":{"file":"/etc/passwd.png"}},)"
         R"({"itemId":"YF_p3","sprite":{"file":"builtin-../../x"}},)"
         R"({"itemId":"YF_p4","sprite":{"file":"p0.png"},"outlineSprite":{"file":"../outside.png"}}]})",
         false,
         false,
         {"YF_p4"}},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty store, so copies set aside by the case before are not
        // counted and p7.png is there again.
        std::filesystem::remove_all(Store());
        std::filesystem::create_directories(Store());
        WritePicture(Store() / "p0.png");
        WritePicture(Store() / "p7.png"); // named by no record
        ASSERT_TRUE(Files::WriteText(Store() / ImportedSave::ManifestName, c.text));
        // Must exist before Restart, since the failure is logged during the load.
        LogCapture log;
        Restart();
        EXPECT_EQ(RegisteredIds(), c.ids) << c.name;
        EXPECT_EQ(Files::Exists(Store() / ImportedSave::ManifestName), !c.setAside) << c.name;
        std::size_t asides = 0;
        for (const std::string& f : Files::ListFiles(Store()))
            asides += f.rfind("manifest.json.damaged-", 0) == 0;
        EXPECT_EQ(asides, c.setAside || c.partial ? 1u : 0u) << c.name;
        if (c.setAside) {
            EXPECT_TRUE(log.Contains("[Velmora] 读本地导入失败：")) << c.name;
        }
        // Loading the pictures makes the store act on the file names it kept, so a climbing name
        // would show itself here.
        for (const std::string& id : RegisteredIds())
            ImportedSave::Get().EnsureResident(ImportedWardrobe::Find("", id));
        ClothingItem none;
        none.itemId = "YF_none";
        // The id is in no record; deleting it serves only to force a manifest write, the moment at
        // which unnamed pictures would be swept.
        ImportedSave::Get().DeleteOne(&none); // the manifest is written again
        // Nothing is swept after a manifest was not read whole.
        EXPECT_EQ(Files::Exists(Store() / "p7.png"), c.setAside || c.partial) << c.name;
        EXPECT_TRUE(Files::Exists(Store() / "p0.png")) << c.name;
        EXPECT_TRUE(Files::Exists(outside)) << c.name;
    }
    // Looks at the store left by the last case, so "climbing names" has to stay last in the table.
    // Its fourth record keeps the good fill and loses only the outline that points outside.
    ClothingItem* kept = ImportedWardrobe::Find("", "YF_p4");
    EXPECT_TRUE(kept->sprite.Get());
    EXPECT_FALSE(kept->outlineSprite.Get());
}

TEST_F(StoreLoad, PicturesThatAreNotPngsLoadAsNoPicture) {
    Manifest m;
    m.items = {Record("YF", "YF_p1", "p0.png"), Record("YF", "YF_p2", "p1.png"),
               Record("YF", "YF_p3", "p2.png"), Record("YF", "YF_p4", "p3.png")};
    // The false leaves the pictures unwritten. Three bad files are put down by hand below, and
    // p3.png stays missing as the fourth case.
    WriteManifest(m, false);
    ASSERT_TRUE(Files::WriteText(Store() / "p0.png", "plain text"));
    auto good = PngBytes(8, 8);
    ASSERT_TRUE(Files::WriteBytes(Store() / "p1.png", std::span(good).first(good.size() / 2)));
    // A header that claims 20000 x 20000.
    auto huge = PngBytes(1, 1);
    // Writes the number high byte first, as PNG does: 20000 is 0x4E20, so the bytes are 00 00 4E
    // 20.
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            huge[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
    };
    // In a PNG the 8-byte signature and the header chunk's 4-byte length and 4-byte type come
    // first, so the width is at byte 16 and the height at 20.
    put32(16, 20000);
    put32(20, 20000);
    ASSERT_TRUE(Files::WriteBytes(Store() / "p2.png", huge));
    ImportedSave::Get().EnsureLoaded();
    // Started after the load, so only warnings from loading the pictures are counted.
    LogCapture log;
    for (const char* id : {"YF_p1", "YF_p2", "YF_p3", "YF_p4"}) {
        ClothingItem* item = ImportedWardrobe::Find("", id);
        ImportedSave::Get().EnsureResident(item);
        EXPECT_FALSE(item->sprite.Get()) << id;
        EXPECT_TRUE(ImportedSave::Get().HasPicture(item)) << id; // the record still names one
    }
    // Four pictures fail to load but three warnings are expected, so at least one failure goes
    // without a warning.
    EXPECT_EQ(log.Count(LogLevel::Warning), 3u);
}

} // namespace
} // namespace StoreTest
