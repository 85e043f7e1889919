// The shipped built-in pack: its manifest and pictures agree, and a new player finds it in the
// registry at launch, pictures still on disk until an item is shown or worn. Set
// VELMORA_SCREENSHOT_DIR to keep the picture of the doll wearing it.
#include "avatar/BodyAvatar.h"
#include "data/ClothingCatalog.h"
#include "tests/import/StoreFixture.h"
#include "tests/support/MainSceneSandbox.h"
#include "tests/support/RenderTestSupport.h"

namespace StoreTest {
namespace {

using Velmora::Avatar::BodyAvatar;

// Uses EXPECT throughout because ASSERT needs a function that returns void. If the JSON can't be
// read, callers get an empty manifest and go on with no items, which the minimum count in the
// first test also catches.
Manifest ShippedManifest() {
    auto text = Resources::LoadText("Velmora/Builtin3071/manifest");
    EXPECT_TRUE(text);
    auto read = JsonRecord::Read<Manifest>(text.ValueOr(""));
    EXPECT_TRUE(read);
    if (!read) return {};
    EXPECT_TRUE(read.Value().problems.empty());
    return read.Value().record.value_or(Manifest{});
}

TEST(BuiltinPack, EveryRecordNamesPicturesThatDecodeInsideTheCanvas) {
    Manifest m = ShippedManifest();
    EXPECT_GE(m.items.size(), 8u);
    auto catalog = ClothingCatalog::Load("Velmora/Catalogs/BodyPanel");
    ASSERT_TRUE(catalog);
    std::set<std::string> ids;
    for (const SavedItem& r : m.items) {
        // insert reports false for an id already in the set, so a duplicate fails here.
        EXPECT_TRUE(ids.insert(r.itemId).second) << r.itemId;
        EXPECT_TRUE(catalog->IsLayerCode(r.layerName)) << r.itemId;
        // rfind from position 0 is a prefix test: YF_bi1 on layer YF has to start with YF_.
        EXPECT_EQ(r.itemId.rfind(r.layerName + "_", 0), 0u) << r.itemId; // the id keeps its layer
        EXPECT_TRUE(StoreFiles::IsPlayerSaved(r) == false && StoreFiles::HasFill(r)) << r.itemId;
        for (const auto* p : {&r.sprite, &r.outlineSprite}) {
            ASSERT_TRUE(StoreFiles::IsBuiltinName(p->file)) << r.itemId;
            auto bytes = StoreFiles::ReadSpriteBytes(p->file, {});
            // ASSERT, not EXPECT, because the bytes and then the decoded picture are dereferenced
            // below.
            ASSERT_TRUE(bytes) << p->file;
            auto picture = Png::Decode(*bytes);
            ASSERT_TRUE(picture) << p->file;
            EXPECT_EQ(p->framed, 1) << p->file;
            EXPECT_EQ(picture.Value().width, static_cast<int>(p->w)) << p->file;
            EXPECT_EQ(picture.Value().height, static_cast<int>(p->h)) << p->file;
            // The offset from the centre plus half the size may reach 444 on either side: a
            // picture 200 wide at -344 gives 344 + 100 = 444 and just fits.
            EXPECT_LE(std::abs(p->ax) + p->w / 2, 444.0f) << p->file;
            EXPECT_LE(std::abs(p->ay) + p->h / 2, 444.0f) << p->file;
        }
    }
}

TEST(BuiltinPack, ANewPlayerFindsItAtLaunchWithNoPictureLoaded) {
    Velmora::Testing::MainSceneSandbox main;
    ASSERT_TRUE(main.loaded.Ok()) << main.loaded.Error();
    Manifest m = ShippedManifest();
    ASSERT_TRUE(ImportedSave::Get().Registry());
    // Equal counts mean the registry holds the pack and nothing besides.
    EXPECT_EQ(ImportedSave::Get().ImportedCount(), static_cast<int>(m.items.size()));
    for (const SavedItem& r : m.items) {
        ClothingItem* item = ImportedSave::Get().Find("", r.itemId);
        ASSERT_TRUE(item) << r.itemId;
        // Finding an item must not load its picture; wearing it does, as the next test checks.
        EXPECT_FALSE(item->sprite.Get()) << r.itemId;
    }
    EXPECT_FALSE(Files::Exists(StoreFiles::ManifestPath())); // nothing written for a new player
}

TEST(BuiltinPack, TheDollWearsIt) {
    VELMORA_REQUIRE_GPU();
    Velmora::Testing::MainSceneSandbox main;
    ASSERT_TRUE(main.loaded.Ok()) << main.loaded.Error();
    Object* o = main.scene.FindPath("Canvas/BodyPanel/Avatar");
    ASSERT_TRUE(o);
    auto* avatar = o->GetComponent<BodyAvatar>();
    auto catalog = ClothingCatalog::Load("Velmora/Catalogs/BodyPanel");
    // These nine and the seven pack items below all have different layer prefixes, so no piece
    // takes another's place on a one-item layer.
    for (const char* id : {"RM_1", "YJ_1", "MS_1", "Z_1", "HF_1", "LH_1", "KZ_1", "WZ_1", "XZ_1"})
        avatar->Equip(catalog->Find(id));
    for (const char* id : {"YF_bi1", "TSQ_bi1", "DS_bi1", "ED_bi1", "CJ_bi1", "BS_bi1", "YS_bi1"}) {
        ClothingItem* item = ImportedSave::Get().Find("", id);
        ASSERT_TRUE(item) << id;
        EXPECT_TRUE(avatar->Equip(item)) << id;
        // Checked before the scene runs on, so both pictures have to be loaded by the time Equip
        // returns.
        EXPECT_TRUE(item->sprite.Get() && item->outlineSprite.Get()) << id;
    }
    main.Run(30);
    auto shot = Velmora::Testing::CaptureScene(main.scene, "builtin-pack", 540, 960);
    EXPECT_TRUE(shot);
}

} // namespace
} // namespace StoreTest
