// The shipped scene's avatars and the shipped catalogs fit each other.
#include "data/ClothingCatalog.h"
#include "platform/core/Log.h"
#include "tests/avatar/AvatarFixture.h"
#include "tests/support/MainSceneSandbox.h"

namespace AvatarTest {
namespace {

using Velmora::Data::ClothingCatalog;

// Each template gets its own scene, and the avatar found there is dressed from the catalog paired
// with it. The layer list is checked before anything is put on.
TEST(MainSceneAvatar, BothTemplatesWearEveryCatalogItem) {
    // Compared as a whole with the codes in Layers() order, so a missing, extra or swapped layer
    // fails the test.
    const std::vector<std::string> drawingOrder{"BS", "WB", "HFBZ", "HFBZZS", "HF", "SF",  "TSH", "RM",
                                                "WS", "Z",  "YJ",   "YJT",    "MS", "WZ",  "XZ",  "KZ",
                                                "YF", "YS", "DS",   "WT",     "ED", "CF",  "BF",  "BZ",
                                                "SE", "J",  "LH",   "DM",     "GG", "TSQ", "CJ"};
    struct Template {
        const char* panel;
        const char* catalog;
    } templates[] = {{"Canvas/BodyPanel", "Velmora/Catalogs/BodyPanel"},
                     {"Canvas/Orvane", "Velmora/Catalogs/Orvane"}};
    for (const Template& t : templates) {
        // Capturing starts before the scene loads, so the zero-warning check at the end covers the
        // scene, the catalog and each Equip.
        LogCapture log;
        Velmora::Testing::MainSceneSandbox main;
        ASSERT_TRUE(main.loaded.Ok()) << main.loaded.Error();
        Scene& scene = main.scene;
        Object* panel = scene.FindPath(t.panel);
        ASSERT_TRUE(panel) << t.panel;
        panel->SetActive(true); // the second template's panel starts hidden
        BodyAvatar* avatar = panel->FindChild("Avatar")->GetComponent<BodyAvatar>();
        ASSERT_TRUE(avatar);
        std::vector<std::string> codes;
        for (const auto& [code, slot] : avatar->Layers())
            codes.push_back(code);
        EXPECT_EQ(codes, drawingOrder) << t.panel;
        EXPECT_TRUE(avatar->lhS2);

        Velmora::Platform::Handle<ClothingCatalog> catalog = ClothingCatalog::Load(t.catalog);
        ASSERT_TRUE(catalog);
        EXPECT_GE(catalog->items.size(), 90u);
        // Items go on one after another with nothing taken off between them, so Equip has to
        // succeed on an avatar that is already dressed.
        for (const ClothingItem& item : catalog->items)
            EXPECT_TRUE(avatar->Equip(&item)) << item.itemId;
        for (const char* tag : {"角", "纹身"})
            EXPECT_FALSE(catalog->GetItemsForTag(tag).empty()) << t.catalog << " " << tag;
        EXPECT_EQ(log.Count(LogLevel::Warning), 0u) << (log.Entries().empty() ? "" : log.Entries()[0].text);
    }
}

TEST(MainSceneAvatar, CatalogPicturesAreDecodedWhenFirstWorn) {
    Velmora::Testing::MainSceneSandbox main;
    ASSERT_TRUE(main.loaded.Ok()) << main.loaded.Error();
    main.Run(3);
    Velmora::Platform::Handle<ClothingCatalog> catalog = ClothingCatalog::Load("Velmora/Catalogs/BodyPanel");
    ASSERT_TRUE(catalog);
    // Counts sprite handles, fill and outline, not distinct textures. Ninety items with one of
    // each give 180, the floor asserted below.
    std::size_t pictures = 0;
    for (const ClothingItem& item : catalog->items)
        pictures += item.CollectFillSprites().size() + item.CollectOutlineSprites().size();
    ASSERT_GE(pictures, 180u);
    // The dressed doll, the interface and the fonts hold far fewer pictures than the catalog has.
    EXPECT_LT(Texture::LiveCount(), pictures / 2);

    BodyAvatar* avatar = main.scene.FindPath("Canvas/BodyPanel/Avatar")->GetComponent<BodyAvatar>();
    const ClothingItem* held = catalog->Find("CJ_2");
    ASSERT_TRUE(avatar && held && held->sprite && held->outlineSprite);
    // A worn item may already have been drawn and decoded, which would spoil the check that its
    // texture is not loaded.
    ASSERT_FALSE(avatar->IsWearing(held));
    EXPECT_FALSE(held->sprite->TextureLoaded());
    // Putting it on shows it: drawing asks for its pixels then.
    ASSERT_TRUE(avatar->Equip(held));
    // Taken after Equip and before the two GetTexture calls, so the rise of two belongs to those
    // calls. It would fail if Equip decoded the pictures itself or if both sprites shared one
    // texture.
    std::size_t before = Texture::LiveCount();
    EXPECT_TRUE(held->sprite->GetTexture() && held->outlineSprite->GetTexture());
    EXPECT_EQ(Texture::LiveCount(), before + 2);
}

} // namespace
} // namespace AvatarTest
