// Layers and parts of the avatar.
#include "avatar/BodyAvatarWearPop.h"
#include "import/ImportedSave.h"
#include "platform/core/Log.h"
#include "tests/avatar/AvatarFixture.h"

namespace AvatarTest {
namespace {

using Slot = Velmora::Avatar::LayerSlot;

// Matching and numbering are separate checks. A name matches when B or S, in either case, is
// followed by nothing or by digits, so "S1a" and "Fill" are no parts. ParseIndex still answers 1
// for them, as it does for a missing number, for 0 and for 2147483648, which is one more than a
// 32-bit int holds.
TEST(BodyAvatarParts, NamesAndIndexes) {
    struct Case {
        const char* name;
        bool outline, fill;
        int index;
    } cases[] = {
        {"B", true, false, 1},    {"b2", true, false, 2},          {"S", false, true, 1},
        {"S0", false, true, 1},   {"S1", false, true, 1},          {"s10", false, true, 10},
        {"S1a", false, false, 1}, {"Fill", false, false, 1},       {"BS", false, false, 1},
        {"B-3", false, false, 1}, {"S2147483648", false, true, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Slot::OutlineName.Matches(c.name), c.outline) << c.name;
        EXPECT_EQ(Slot::FillName.Matches(c.name), c.fill) << c.name;
        EXPECT_EQ(Slot::ParseIndex(c.name), c.index) << c.name;
    }
}

class BodyAvatarLayers : public AvatarFixture {};

TEST_F(BodyAvatarLayers, TableFromChildren) {
    Layer("LH", {"S1"});
    Layer("LH", {"S1", "B1"});                   // duplicate: the first wins
    Layer("WB_back", {"S1"});                    // a back slot is never a layer
    Layer("YF", {"S2", "s1", "B"});              // parts by index
    scene_.CreateObject("Empty", avatarObject_); // no image anywhere
    Object* plain = scene_.CreateObject("Plain", avatarObject_);
    scene_.CreateObject("Child", plain)->AddComponent<Image>(); // an image child that is no part
    Layer("DS", {}, true);                                      // legacy image only
    Layer("XZ", {"S1"}, true);                                  // own image and parts
    // The capture has to exist before MakeAvatar, because the duplicate-name warning is raised
    // while the layer table is built.
    LogCapture log;
    MakeAvatar();
    EXPECT_TRUE(log.Has(LogLevel::Warning, "[BodyAvatar] 重复图层名 'LH'"));
    std::vector<std::string> codes;
    for (const auto& [code, slot] : avatar_->Layers())
        codes.push_back(code);
    // Codes come out in child order. "Empty" and "Plain" are absent, since a layer needs an image
    // of its own or a child named like a part.
    EXPECT_EQ(codes, (std::vector<std::string>{"LH", "YF", "DS", "XZ"}));
    // Only the second "LH" has a B1, so zero outlines shows that the duplicate's parts were not
    // merged into the first.
    EXPECT_EQ(avatar_->FindLayer("LH")->Outlines().size(), 0u);

    const Slot* yf = avatar_->FindLayer("YF");
    ASSERT_EQ(yf->Fills().size(), 2u);
    // S2 was created before s1, so this order comes from the parsed index and not from the sibling
    // order.
    EXPECT_EQ(yf->Fills()[0]->GetObject().Name(), "s1");
    EXPECT_EQ(yf->Fills()[1]->GetObject().Name(), "S2");
    ASSERT_EQ(yf->Outlines().size(), 1u);
    EXPECT_EQ(yf->Outlines()[0]->GetObject().Name(), "B");
    EXPECT_FALSE(yf->Fills()[0]->Enabled()); // no sprite: hidden
    EXPECT_FALSE(yf->PrefersLegacy());

    const Slot* ds = avatar_->FindLayer("DS");
    EXPECT_TRUE(ds->PrefersLegacy());
    EXPECT_EQ(ds->PrimaryFill(), ds->Legacy());
    const Slot* xz = avatar_->FindLayer("XZ");
    // When a layer has both its own image and parts, the parts win and the own image is switched
    // off, so it cannot draw beneath them.
    EXPECT_FALSE(xz->PrefersLegacy());
    EXPECT_FALSE(xz->Legacy()->Enabled());
    EXPECT_TRUE(avatarObject_->GetComponent<Velmora::Avatar::BodyAvatarWearPop>());
}

TEST_F(BodyAvatarLayers, LegacyLayerMovesToPartsForOutlines) {
    Layer("DS", {}, true);
    MakeAvatar();
    // The last two arguments are the numbers of fill and outline sprites. One fill without an
    // outline fits on the layer's own image, so no child is created.
    ClothingItem plain = Item("DS", "DS_1", 1, 0);
    ASSERT_TRUE(avatar_->Equip(&plain));
    Image* legacy = avatarObject_->FindChild("DS")->GetComponent<Image>();
    EXPECT_EQ(legacy->sprite, plain.sprite);
    EXPECT_TRUE(legacy->Enabled());
    EXPECT_EQ(avatarObject_->FindChild("DS")->ChildCount(), 0u);

    // An outline needs a second image, so this item makes the layer create S1 and B1 and hide its
    // own image.
    ClothingItem lined = Item("DS", "DS_2", 1, 1);
    ASSERT_TRUE(avatar_->Equip(&lined));
    EXPECT_FALSE(legacy->Enabled());
    EXPECT_EQ(ChildNames(avatarObject_->FindChild("DS")), (std::vector<std::string>{"S1", "B1"}));
    EXPECT_EQ(Part("DS/S1")->sprite, lined.sprite);
    EXPECT_EQ(Part("DS/B1")->sprite, lined.outlineSprite);
    EXPECT_FALSE(Part("DS/S1")->raycastTarget);
    EXPECT_TRUE(Part("DS/S1")->preserveAspect);
}

TEST_F(BodyAvatarLayers, PartsGrowAndNeverShrink) {
    Layer("YF", {"S1", "S2", "B1"});
    MakeAvatar();
    ClothingItem three = Item("YF", "YF_3", 3, 1);
    ASSERT_TRUE(avatar_->Equip(&three));
    Object* yf = avatarObject_->FindChild("YF");
    EXPECT_EQ(ChildNames(yf), (std::vector<std::string>{"S1", "S2", "S3", "B1"})); // outlines above fills
    // The first fill is the item's main sprite, so the third fill, on S3, is extraFillSprites[1].
    EXPECT_EQ(Part("YF/S3")->sprite, three.extraFillSprites[1]);

    ClothingItem one = Item("YF", "YF_1", 1, 0);
    ASSERT_TRUE(avatar_->Equip(&one));
    // Spare parts stay as children for later items. They must lose their sprite as well as be
    // disabled, or the three-fill item's pictures would stay attached to them.
    EXPECT_EQ(yf->ChildCount(), 4u);
    EXPECT_TRUE(Part("YF/S1")->Enabled());
    for (const char* p : {"YF/S2", "YF/S3", "YF/B1"}) {
        EXPECT_FALSE(Part(p)->Enabled()) << p;
        EXPECT_FALSE(Part(p)->sprite) << p;
    }
}

// Authored part names may skip numbers: every fill (and outline) still gets its own part.
TEST_F(BodyAvatarLayers, GappedPartNamesGiveEachFillItsOwnPart) {
    // Sprites go to parts by position in the sorted list, not by the number in the name: the
    // second fill lands on S3. A missing part is numbered after the highest one, giving S4 and B3,
    // and the gaps at S2 and B1 stay open.
    Layer("YF", {"S1", "S3", "B2"});
    MakeAvatar();
    ClothingItem three = Item("YF", "YF_3", 3, 2);
    ASSERT_TRUE(avatar_->Equip(&three));
    const Velmora::Avatar::LayerSlot& slot = *avatar_->FindLayer("YF");
    ASSERT_EQ(slot.Fills().size(), 3u);
    ASSERT_EQ(slot.Outlines().size(), 2u);
    const std::vector<Handle<Sprite>> fills = three.CollectFillSprites(),
                                      outlines = three.CollectOutlineSprites();
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(slot.Fills()[i]->sprite, fills[i]) << i;
        EXPECT_TRUE(slot.Fills()[i]->Enabled()) << i;
    }
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_EQ(slot.Outlines()[i]->sprite, outlines[i]) << i;
    EXPECT_EQ(ChildNames(avatarObject_->FindChild("YF")),
              (std::vector<std::string>{"S1", "S3", "S4", "B2", "B3"}));
}

TEST_F(BodyAvatarLayers, SpritePlacement) {
    Layer("YF", {"S1", "B1"});
    MakeAvatar();
    ClothingItem item = Item("YF", "YF_1");
    // Only the fill sprite gets a remembered frame, so the same Equip shows both cases: S1 takes
    // the frame and B1 falls back to the square.
    Velmora::Import::ImportedSave::Get().RememberFrame(item.sprite, {12, -30}, {200, 100});
    ASSERT_TRUE(avatar_->Equip(&item));
    EXPECT_EQ(Part("YF/S1")->GetObject().Rect().anchoredPosition, Vector2(12, -30));
    EXPECT_EQ(Part("YF/S1")->GetObject().Rect().sizeDelta, Vector2(200, 100));
    // No frame and empty rects: a centred 888 square.
    EXPECT_EQ(Part("YF/B1")->GetObject().Rect().anchoredPosition, Vector2(0, 0));
    EXPECT_EQ(Part("YF/B1")->GetObject().Rect().sizeDelta, Vector2(888, 888));
    // ImportedSave is shared, so the frame must not outlive this test. Without it the next Equip
    // also has to size S1 by the fallback.
    Velmora::Import::ImportedSave::Get().ForgetFrame(item.sprite);

    avatarObject_->Rect().sizeDelta = {1000, 1200}; // the avatar rectangle's larger side
    // Wearing the same item again places its parts anew: the larger of 1000 and 1200 replaces the
    // 888 default.
    ASSERT_TRUE(avatar_->Equip(&item));
    EXPECT_EQ(Part("YF/S1")->GetObject().Rect().sizeDelta, Vector2(1200, 1200));
}

TEST_F(BodyAvatarLayers, Queries) {
    StandardLayers();
    MakeAvatar();
    ClothingItem top = Item("YF", "YF_1", 2, 1);
    ASSERT_TRUE(avatar_->Equip(&top));
    Image* img = nullptr;
    EXPECT_TRUE(avatar_->TryGetLayer("YF", img));
    EXPECT_EQ(img, Part("YF/S1"));
    EXPECT_FALSE(avatar_->TryGetLayer("yf", img)); // the table is case-sensitive
    // The list starts with a stale entry, and the RM call below must leave it empty although it
    // finds nothing; otherwise a caller could take old rectangles for that layer's.
    std::vector<Handle<Object>> rects{Handle<Object>()};
    // Two fills and one outline make three active parts.
    EXPECT_EQ(avatar_->CollectActivePartRects("YF", &rects), 3);
    EXPECT_EQ(avatar_->CollectActivePartRects("RM", &rects), 0); // nothing painted
    EXPECT_TRUE(rects.empty());
    EXPECT_EQ(avatar_->CollectActivePartRects("YF", nullptr), 0);
    RectTransform* rt = nullptr;
    // The root rectangle is available even though nothing is worn on WB.
    EXPECT_TRUE(avatar_->TryGetLayerRootRect("WB", rt));
    EXPECT_EQ(rt, &avatarObject_->FindChild("WB")->Rect());
    Part("YF/S2")->GetObject().Rect().localScale = {3, 3};
    avatar_->ResetLayerPartScales("YF");
    EXPECT_EQ(Part("YF/S2")->GetObject().Rect().localScale, Vector2(1, 1));
}

} // namespace
} // namespace AvatarTest
