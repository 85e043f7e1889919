// Outfit snapshots: what a capture keeps, how a snapshot dresses the avatar, and the JSON form.
#include <cmath>

#include "data/ClothingCatalog.h"
#include "import/ImportedSave.h"
#include "import/ImportedWardrobe.h"
#include "platform/io/JsonRecord.h"
#include "tests/avatar/AvatarFixture.h"

namespace AvatarTest {
namespace {

using Velmora::Data::ClothingCatalog;
using Velmora::Data::EquippedSlot;
using Velmora::Data::LayerColorEntry;
using Velmora::Data::OutfitSnapshot;

// Dresses an avatar from a small catalog: two WB items to form a front and back pair, one YF item
// for a single layer, and one YJ item that also fills the YJT layer. Tests go from item ids
// through catalog_ to the avatar, then capture or apply a snapshot.
class OutfitSnapshots : public AvatarFixture {
  protected:
    void SetUp() override {
        AvatarFixture::SetUp();
        StandardLayers();
        MakeAvatar();
        catalog_.items.push_back(Item("WB", "WB_1"));
        catalog_.items.push_back(Item("WB", "WB_2"));
        catalog_.items.push_back(Item("YF", "YF_1"));
        // The companion needs both a layer name and a sprite. YJT has no catalog item of its own,
        // so what it shows comes from YJ_1.
        ClothingItem eyes = Item("YJ", "YJ_1");
        eyes.tintCompanionLayer = "YJT";
        eyes.companionSprite = NewSprite();
        catalog_.items.push_back(eyes);
    }
    // Order matters: on WB the last id ends up in front. A failed ASSERT leaves this helper, not
    // the test that called it.
    void Wear(std::initializer_list<const char*> ids) {
        for (const char* id : ids)
            ASSERT_TRUE(avatar_->Equip(catalog_.Find(id))) << id;
    }
    std::vector<std::string> Worn(const std::string& layer) {
        std::vector<std::string> ids;
        avatar_->CollectWornItemIds(layer, &ids);
        return ids;
    }
    // Gives the first entry for the layer, or null. The pointer reaches into the snapshot, so it
    // holds only while layerColors is not resized.
    static const LayerColorEntry* Entry(const OutfitSnapshot& s, const std::string& layer) {
        for (const auto& e : s.layerColors)
            if (e.layerName == layer) return &e;
        return nullptr;
    }
    // The front piece is read through Part, the older one through the back layer. With no back
    // layer the result is -1 in each channel, which matches no colour the tests expect.
    Color BackColor(const std::string& layer) {
        const Velmora::Avatar::LayerSlot* back = avatar_->FindBackLayer(layer);
        return back && !back->Fills().empty() ? back->Fills()[0]->color : Color{-1, -1, -1, -1};
    }

    ClothingCatalog catalog_;
};

// Four items are worn and four slots come out, although YJ_1 also fills YJT: a companion follows
// from its item and gets no slot.
TEST_F(OutfitSnapshots, CaptureKeepsPairsOldestFirstAndNeverCompanions) {
    Wear({"WB_1", "WB_2", "YF_1", "YJ_1"});
    OutfitSnapshot s = avatar_->CaptureOutfit();
    EXPECT_EQ(s.characterId, "Default");
    std::vector<EquippedSlot> expected{{"WB", "WB_1"}, {"WB", "WB_2"}, {"YF", "YF_1"}, {"YJ", "YJ_1"}};
    EXPECT_EQ(s.slots, expected);
    // Every layer with a primary image has a colour, worn or not, companions and the body included.
    for (const char* layer : {"RM", "YJ", "YJT", "LH", "YF", "WB"})
        EXPECT_NE(Entry(s, layer), nullptr) << layer;
    // WB wears two items, so its entry carries a second colour; YF wears one and its entry does
    // not.
    EXPECT_EQ(Entry(s, "WB")->hasBack, 1);
    EXPECT_EQ(Entry(s, "YF")->hasBack, 0);
}

TEST_F(OutfitSnapshots, ApplyRestoresItemsAndEachAccessoryColour) {
    Wear({"WB_1", "WB_2", "YJ_1"});
    // The piece index counts from the oldest: 0 is WB_1 at the back, 1 is WB_2 in front.
    avatar_->SetWornPieceColor("WB", 0, Color(0.1f, 0.8f, 0.1f), 0); // the older one, green
    avatar_->SetWornPieceColor("WB", 1, Color(0.8f, 0.1f, 0.1f), 0); // the front one, red
    OutfitSnapshot s = avatar_->CaptureOutfit();

    // Both the clothes and the remembered colours are wiped, so whatever appears after ApplyOutfit
    // must come from the snapshot.
    avatar_->ClearClothes();
    avatar_->ClearChosenColors();
    avatar_->ApplyOutfit(&s, &catalog_);
    EXPECT_EQ(Worn("WB"), (std::vector<std::string>{"WB_1", "WB_2"}));
    EXPECT_EQ(Part("WB/S1")->sprite, catalog_.Find("WB_2")->sprite); // the newer in front again
    ExpectColorNear(Part("WB/S1")->color, Color(0.8f, 0.1f, 0.1f));
    ExpectColorNear(BackColor("WB"), Color(0.1f, 0.8f, 0.1f));
    // Applying also stores the colour under the item id, so WB_1 has its green on record and not
    // just on the picture.
    Color remembered;
    ASSERT_TRUE(avatar_->TryGetChosenColor("WB_1", remembered));
    ExpectColorNear(remembered, Color(0.1f, 0.8f, 0.1f));
    // The eyes bring their companion back; no slot of its own was stored.
    EXPECT_EQ(Part("YJT/S1")->sprite, catalog_.Find("YJ_1")->companionSprite);

    // A snapshot that knows one colour per layer paints both with the front's.
    for (auto& e : s.layerColors)
        e.hasBack = 0;
    // The same slots are applied again over a dressed avatar. Without a back colour WB_1 takes the
    // red of WB_2 and loses its green.
    avatar_->ApplyOutfit(&s, &catalog_);
    ExpectColorNear(BackColor("WB"), Color(0.8f, 0.1f, 0.1f));
}

TEST_F(OutfitSnapshots, ApplyColoursFoldLiftClampAndSkip) {
    Wear({"YF_1"});
    OutfitSnapshot s;
    // Only the first slot can be worn: the second names an id the catalog lacks and the third has
    // no id. Both are passed over without stopping the rest.
    s.slots = {{"YF", "YF_1"}, {"KZ", "KZ_nowhere"}, {"YF", ""}};
    // Lift moves each channel towards 1 by its share of the gap: 0.2 + 0.8 * 0.5 = 0.6, 0.4 + 0.6
    // * 0.5 = 0.7, 0.6 + 0.4 * 0.5 = 0.8.
    LayerColorEntry lifted = LayerColorEntry::From("YF", Color(0.2f, 0.4f, 0.6f, 1));
    lifted.lift = 0.5f;
    LayerColorEntry wild = LayerColorEntry::From("LH", Color(5, -2, NAN, 1));
    wild.lift = 7; // clamped to 1: white
    s.layerColors = {lifted, LayerColorEntry::From("NOPE", Color(0, 0, 0, 1)), wild,
                     LayerColorEntry::From("", Color(0, 0, 0, 1))};

    avatar_->ApplyOutfit(&s, &catalog_);
    EXPECT_EQ(Worn("YF"), (std::vector<std::string>{"YF_1"}));
    ExpectColorNear(Part("YF/S1")->color, Color(0.6f, 0.7f, 0.8f, 1));
    Color remembered;
    ASSERT_TRUE(avatar_->TryGetChosenColor("YF_1", remembered));
    ExpectColorNear(remembered, Color(0.6f, 0.7f, 0.8f, 1));
    // The lift is already folded into the remembered colour, so the stored lift is 0; keeping 0.5
    // as well would lighten the item twice.
    EXPECT_EQ(avatar_->ChosenLift("YF_1"), 0);
    Color lh = Part("LH/S1")->color;
    // Checks that the NaN given for blue did not reach the picture.
    EXPECT_TRUE(std::isfinite(lh.b));
    ExpectColorNear(lh, Color(1, 1, 1, 1));
}

// On a layer the clear keeps, a snapshot that names the layer replaces what it shows; one that
// does not name it leaves the kept items on.
TEST_F(OutfitSnapshots, ApplyReplacesAKeptPairLayerItNames) {
    // ClearClothes now leaves WB dressed, so ApplyOutfit cannot count on its clear to empty the
    // layer and has to replace the items itself.
    avatar_->keepOnClear = {"WB"};
    struct Case {
        std::vector<const char*> wearing;
        std::vector<EquippedSlot> snapshot;
        std::vector<std::string> worn;
    } cases[] = {
        {{"WB_2"}, {{"WB", "WB_1"}}, {"WB_1"}},
        {{"WB_1", "WB_2"}, {{"WB", "WB_2"}}, {"WB_2"}},
        {{"WB_2"}, {{"WB", "WB_2"}, {"WB", "WB_1"}}, {"WB_2", "WB_1"}},
        {{"WB_1", "WB_2"}, {{"YF", "YF_1"}}, {"WB_1", "WB_2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.snapshot.front().itemId + " of " + std::to_string(c.snapshot.size()));
        // The clear skips WB, so both items are also removed by hand to start each case bare. An
        // item that is not worn may be passed to RemoveOne here.
        avatar_->ClearClothes();
        avatar_->RemoveOne(catalog_.Find("WB_1"));
        avatar_->RemoveOne(catalog_.Find("WB_2"));
        for (const char* id : c.wearing)
            ASSERT_TRUE(avatar_->Equip(catalog_.Find(id)));
        OutfitSnapshot s;
        s.slots = c.snapshot;
        avatar_->ApplyOutfit(&s, &catalog_);
        EXPECT_EQ(Worn("WB"), c.worn);
        // The last id worn is in front and the first is behind. A back layer may exist only with
        // two items, so going from WB_1 and WB_2 to WB_2 alone must remove it.
        EXPECT_EQ(Part("WB/S1")->sprite, catalog_.Find(c.worn.back())->sprite);
        const Velmora::Avatar::LayerSlot* back = avatar_->FindBackLayer("WB");
        ASSERT_EQ(back != nullptr, c.worn.size() == 2);
        if (back) {
            EXPECT_EQ(back->Fills()[0]->sprite, catalog_.Find(c.worn.front())->sprite);
        }
    }
}

// With no catalog the slot ids are not turned into items, yet the layer colours still apply to
// what is worn.
TEST_F(OutfitSnapshots, ApplyWithoutCatalogRestoresColoursOnly) {
    avatar_->keepOnClear = {"YF"}; // keeps its picture through the clear, so its colour shows
    Wear({"YF_1"});
    OutfitSnapshot s = avatar_->CaptureOutfit();
    for (auto& e : s.layerColors)
        if (e.layerName == "YF") e = LayerColorEntry::From("YF", Color(0.3f, 0.3f, 0.9f, 1));
    avatar_->ApplyOutfit(&s, nullptr);
    EXPECT_EQ(Worn("YF"), std::vector<std::string>{"YF_1"}); // kept through the clear
    ExpectColorNear(Part("YF/S1")->color, Color(0.3f, 0.3f, 0.9f, 1));
    // A null snapshot must simply return; no expectation follows.
    avatar_->ApplyOutfit(nullptr, &catalog_); // nothing at all
}

TEST_F(OutfitSnapshots, ImportedItemsComeBeforeTheCatalogs) {
    auto* registry = Velmora::Import::ImportedSave::Get().EnsureRegistry();
    // Has the same layer and id as the catalog's YF_1, so the sprite is what tells which of the
    // two was put on.
    auto mine = std::make_shared<ClothingItem>(Item("YF", "YF_1"));
    Velmora::Import::ImportedSave::Get().AddOrReplace(mine);
    OutfitSnapshot s;
    // The layer is written in lower case, and the item still lands on YF.
    s.slots = {{"yf", "YF_1"}};
    avatar_->ApplyOutfit(&s, &catalog_);
    EXPECT_EQ(Part("YF/S1")->sprite, mine->sprite);
    // The registry is reached through ImportedSave::Get() and not owned by the fixture, so it is
    // destroyed here before later tests can find imported items in it.
    scene_.DestroyImmediate(&registry->GetObject());
}

TEST(OutfitSnapshotJson, MissingKeysKeepDefaultsAndTheBackColourIsOptional) {
    using Velmora::Platform::JsonRecord;
    auto read =
        JsonRecord::Read<OutfitSnapshot>(
            R"({"characterId":"A","slots":[{"layerName":"WB","itemId":"WB_1"}],"layerColors":[{"layerName":"WB","r":0.5}]})")
            .Value();
    ASSERT_TRUE(read.record);
    const LayerColorEntry& e = read.record->layerColors.at(0);
    EXPECT_EQ(e.r, 0.5f);
    EXPECT_EQ(e.g, 1);
    EXPECT_EQ(e.hasEnd, 0);
    // The missing end colour reads as plain white; it does not follow the entry's own r of 0.5.
    EXPECT_EQ(e.EndColor(), Color(1, 1, 1, 1));
    EXPECT_EQ(e.hasBack, 0);

    std::string plain = JsonRecord::Write(*read.record);
    // A zero hasBack is left out of the text, so entries without a back colour do not gain the key
    // when rewritten.
    EXPECT_EQ(plain.find("hasBack"), std::string::npos);
    OutfitSnapshot withBack = *read.record;
    withBack.layerColors[0].hasBack = 1;
    withBack.layerColors[0].br = 0.25f;
    std::string text = JsonRecord::Write(withBack);
    auto again = JsonRecord::Read<OutfitSnapshot>(text).Value();
    ASSERT_TRUE(again.record);
    EXPECT_EQ(again.record->layerColors[0].hasBack, 1);
    EXPECT_EQ(again.record->layerColors[0].br, 0.25f);
    // Writing, reading and writing again must give the same text. The values 0.5 and 0.25 are
    // exact in binary, so they can be compared without a tolerance.
    EXPECT_EQ(JsonRecord::Write(*again.record), text);
}

} // namespace
} // namespace AvatarTest
