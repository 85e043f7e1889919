/*
 * Taps the random key against a small catalog and checks what the avatar ends up wearing, in which
 * colours, and how often the item pool is built. A test changes the rules of the bound settings
 * panel, then calls Tap, which lets the guard time pass and runs one random pass. The panel is
 * reached through RandomSettingsPanel::Current and the draws come from the shared random
 * generator, so the fixture binds the one and seeds the other before each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "actions/AvatarRandomButton.h"
#include "actions/RandomSettingsPanel.h"
#include "data/ClothingCatalog.h"
#include "import/ImportedSave.h"
#include "import/ImportedWardrobe.h"
#include "platform/core/Log.h"
#include "platform/io/Random.h"
#include "tests/avatar/AvatarFixture.h"

using Velmora::Actions::AvatarRandomButton;
using Velmora::Actions::RandomSettingsPanel;
using Velmora::Data::ClothingCatalog;
using Velmora::Data::OutfitSnapshot;
using Velmora::Import::ImportedSave;

namespace {

using namespace AvatarTest;
using Names = std::vector<std::string>;

class AvatarRandomButtonTest : public AvatarFixture {
  protected:
    void SetUp() override {
        AvatarFixture::SetUp();
        catalog_.tags = {{"头发", "", {"HF"}}, {"衣服", "", {"YF"}},     {"裤子", "", {"KZ"}},
                         {"鞋子", "", {"XZ"}}, {"其它饰品", "", {"ED"}}, {"眼睛", "", {"YJ"}},
                         {"眉毛", "", {"MS"}}};
        // XZ has a tag and an item but no layer, and YJT a layer but no tag: two different reasons
        // for an item not to be drawn.
        for (const char* code : {"HF", "YF", "KZ", "ED", "YJ", "YJT", "MS"})
            Layer(code, {"S1", "B1"});
        MakeAvatar();
        auto add = [&](const char* layer, const char* id, int fills = 1) {
            catalog_.items.push_back(Item(layer, id, fills));
        };
        add("HF", "HF_1");
        add("HF", "HF_2");
        add("YF", "YF_1");
        add("YF", "YF_2");
        add("YF", "YF_0"); // the empty top is never drawn
        add("yf", "yf_3"); // grouped with YF, yet the avatar has no layer "yf"
        add("KZ", "KZ_1");
        add("KZ", "KZ_2");
        add("KZ", "KZ_9", 0); // no picture
        add("XZ", "XZ_1");    // the avatar has no shoes layer
        add("ED", "ED_1");
        add("ED", "ED_2");
        add("ED", "ED_3");
        add("MS", "MS_1"); // eyebrows are never drawn
        add("YJ", "YJ_1");
        add("YJT", "YJT_1"); // a companion layer of the eyes
        // Index 14 is YJ_1, counted from HF_1 at 0; an item added before it shifts the number here
        // and in the next line.
        catalog_.items[14].tintCompanionLayer = "YJT";
        catalog_.items[14].companionSprite = NewSprite();

        Object* key = scene_.CreateObject("RandomButton");
        button_ = key->AddComponent<AvatarRandomButton>();
        button_->SetTargetAvatar(avatar_);
        button_->SetCatalog(&catalog_);
        panel_ = scene_.CreateObject("RandomSettings")->AddComponent<RandomSettingsPanel>();
        scene_.Step(0.1f); // the key's start binds the panel, loading the stored settings
        ASSERT_EQ(RandomSettingsPanel::Current(), panel_);
        // Set after the bind, as loading the stored settings would overwrite rules set earlier.
        // Each test then turns on only what it needs.
        panel_->Rules().colorChecks = {};
        panel_->Rules().samePalette = false;
        // Seeded last, so nothing drawn during the set-up shifts the numbers a test gets.
        Velmora::Platform::Random::Shared().Seed(21);
    }
    const ClothingItem* CatalogItem(const char* id) { return catalog_.Find(id); }
    // Waits longer than the guard time first, so the call is not refused as a repeat.
    void Tap() {
        scene_.Step(0.1f);
        button_->Randomize();
    }
    Names Worn(const char* layer) {
        Names ids;
        avatar_->CollectWornItemIds(layer, &ids);
        return ids;
    }
    std::set<std::string> AllWorn() {
        std::set<std::string> ids;
        for (const auto& s : avatar_->CaptureOutfit().slots)
            ids.insert(s.itemId);
        return ids;
    }

    ClothingCatalog catalog_;
    AvatarRandomButton* button_ = nullptr;
    RandomSettingsPanel* panel_ = nullptr;
};

TEST_F(AvatarRandomButtonTest, DrawsOnlyWearableItemsOneALayer) {
    std::set<std::string> seen;
    // Comparing the whole set checks both ways: every wearable item has to turn up within the 40
    // passes, and none of the excluded ones may. The fixed seed keeps the draws the same from run
    // to run.
    for (int i = 0; i < 40; ++i) {
        Tap();
        for (const char* layer : {"HF", "YF", "KZ", "ED", "YJ"})
            EXPECT_EQ(Worn(layer).size(), 1u) << layer;
        for (const auto& id : AllWorn())
            seen.insert(id);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"HF_1", "HF_2", "YF_1", "YF_2", "KZ_1", "KZ_2", "ED_1", "ED_2",
                                           "ED_3", "YJ_1"}));
}

TEST_F(AvatarRandomButtonTest, UncheckedGroupsKeepTheirItems) {
    ASSERT_TRUE(avatar_->Equip(CatalogItem("YF_2")));
    ASSERT_TRUE(avatar_->Equip(CatalogItem("ED_3")));
    ASSERT_TRUE(avatar_->Equip(CatalogItem("ED_1")));
    // partChecks has its own numbering: accessories are 5 here, while their tag stands at index 4
    // in the fixture's catalog.
    panel_->Rules().partChecks[1] = false; // clothes
    panel_->Rules().partChecks[5] = false; // accessories: both items come back, oldest first
    for (int i = 0; i < 5; ++i) {
        Tap();
        EXPECT_EQ(Worn("YF"), Names{"YF_2"});
        EXPECT_EQ(Worn("ED"), (Names{"ED_3", "ED_1"}));
        EXPECT_EQ(Worn("HF").size(), 1u);
    }
    // Checked again, the accessory layer ends with exactly one random item.
    panel_->Rules().partChecks[5] = true;
    Tap();
    EXPECT_EQ(Worn("ED").size(), 1u);

    // Nothing checked: the pass only keeps, so it does not warn.
    panel_->Rules().partChecks = {};
    Velmora::Platform::LogCapture log;
    Tap();
    EXPECT_EQ(Worn("YF"), Names{"YF_2"});
    EXPECT_FALSE(log.Contains("没有可随机的衣服"));
}

TEST_F(AvatarRandomButtonTest, GuardTimeAndMissingCatalog) {
    button_->SetCatalog(nullptr);
    Velmora::Platform::LogCapture log;
    struct Step {
        float wait;
        int warnings;
    } steps[] = {{0.2f, 1}, {0.05f, 1}, {0.03f, 2}, {0.0f, 2}, {0.1f, 3}};
    // With no catalog each accepted tap logs one warning, so the count tells which taps got
    // through. The tap 0.05 s after the first is refused; the next, 0.08 s after the first, is
    // accepted, so a refused tap does not restart the guard time. The tap with no wait is refused
    // again, and the one after 0.1 s makes three.
    for (const Step& s : steps) {
        scene_.Step(s.wait);
        button_->Randomize();
        EXPECT_EQ(log.Count(LogLevel::Warning), static_cast<std::size_t>(s.warnings)) << s.wait;
    }
    EXPECT_TRUE(log.Has(LogLevel::Warning, "[AvatarRandomButton] 缺少 Avatar 或 Catalog。"));

    // An empty catalog: nothing to draw, the warning after the pass.
    ClothingCatalog empty;
    button_->SetCatalog(&empty);
    Tap();
    EXPECT_TRUE(log.Has(LogLevel::Warning, "[AvatarRandomButton] 没有可随机的衣服。"));
}

TEST_F(AvatarRandomButtonTest, SeededPassRepeats) {
    panel_->Rules().colorChecks[0] = true;
    panel_->Rules().colorChecks[5] = true;
    // Stripping and seeding come before the tap, so both calls with seed 4 begin from a bare
    // avatar and the same random sequence. The text holds ids and colours, so a change in either
    // shows.
    auto pass = [&](std::uint64_t seed) {
        avatar_->StripAllClothes();
        Velmora::Platform::Random::Shared().Seed(seed);
        Tap();
        OutfitSnapshot o = avatar_->CaptureOutfit();
        std::string text;
        for (const auto& s : o.slots)
            text += s.itemId + " ";
        for (const auto& c : o.layerColors)
            text += c.layerName + ":" + std::to_string(c.r) + "," + std::to_string(c.g) + "," +
                    std::to_string(c.b) + " ";
        return text;
    };
    std::string first = pass(4);
    EXPECT_EQ(pass(4), first);
    EXPECT_NE(pass(5), first);
}

TEST_F(AvatarRandomButtonTest, ColoursByPartAndColourChecks) {
    const Color red{1, 0, 0, 1};
    ASSERT_TRUE(avatar_->Equip(CatalogItem("KZ_1")));
    ASSERT_TRUE(avatar_->Equip(CatalogItem("YF_1")));
    avatar_->SetLayerColor("KZ", red, 0, false);
    avatar_->SetLayerColor("YF", red, 0, false);
    // Both tops get red remembered, so the result does not depend on which one is drawn. White
    // after the first tap then shows that the preset won over the memory, and red after the second
    // that the memory is used.
    avatar_->RememberChosenColor("YF_2", red, 0);
    avatar_->RememberChosenColor("YF_1", red, 0);
    panel_->Rules().colorChecks[0] = true; // some colour check on: drawn items wear their preset colour
    panel_->Rules().partChecks[2] = false; // trousers kept, not coloured: their snapshot colour comes back
    Tap();
    OutfitSnapshot o = avatar_->CaptureOutfit();
    for (const auto& c : o.layerColors) {
        if (c.layerName == "KZ") ExpectColorNear({c.r, c.g, c.b, c.a}, red);
        if (c.layerName == "YF") ExpectColorNear({c.r, c.g, c.b, c.a}, Color{1, 1, 1, 1});
    }

    // No colour check on: a drawn item wears its remembered colour.
    panel_->Rules().colorChecks = {};
    Tap();
    for (const auto& c : avatar_->CaptureOutfit().layerColors)
        if (c.layerName == "YF") ExpectColorNear({c.r, c.g, c.b, c.a}, red);
}

TEST_F(AvatarRandomButtonTest, NoSettingsPanelDrawsEverythingAndPaintsNothing) {
    scene_.DestroyImmediate(&panel_->GetObject());
    ASSERT_EQ(RandomSettingsPanel::Current(), nullptr);
    ASSERT_TRUE(avatar_->Equip(CatalogItem("YF_2")));
    Tap();
    for (const char* layer : {"HF", "YF", "KZ", "ED", "YJ"})
        EXPECT_EQ(Worn(layer).size(), 1u) << layer;
    for (const auto& c : avatar_->CaptureOutfit().layerColors)
        ExpectColorNear({c.r, c.g, c.b, c.a}, {1, 1, 1, 1});
}

TEST_F(AvatarRandomButtonTest, PoolIsBuiltOncePerStoreStateAndForgetsDeletedItems) {
    for (int i = 0; i < 3; ++i)
        Tap();
    EXPECT_EQ(button_->PoolBuilds(), 1);
    // The fixture's catalog still lists YF_2; the deletion is made in the import store, and the
    // next tap has to notice it. Of the 20 taps that follow only one builds the pool, which makes
    // two.
    ImportedSave::Get().DeleteOne(CatalogItem("YF_2"));
    for (int i = 0; i < 20; ++i) {
        Tap();
        EXPECT_NE(Worn("YF"), Names{"YF_2"});
    }
    EXPECT_EQ(button_->PoolBuilds(), 2);
    // Setting the same catalog again also counts as a change and makes the next tap build the pool
    // anew.
    button_->SetCatalog(&catalog_);
    Tap();
    EXPECT_EQ(button_->PoolBuilds(), 3);
}

// A second import of an item keeps the registry's count: the pool is built again all the same, so
// it never draws the replaced item.
TEST_F(AvatarRandomButtonTest, PoolIsBuiltAgainWhenAnImportReplacesAnItem) {
    auto* registry = Velmora::Import::ImportedSave::Get().EnsureRegistry();
    // Held here to the end of the test, so the second item cannot get the first one's address and
    // the pointer searches below stay meaningful. Ids would not do, as both are HF_7.
    auto first = std::make_shared<ClothingItem>(Item("HF", "HF_7"));
    Velmora::Import::ImportedSave::Get().AddOrReplace(first);
    Tap();
    EXPECT_EQ(button_->PoolBuilds(), 1);
    auto second = std::make_shared<ClothingItem>(Item("HF", "HF_7"));
    Velmora::Import::ImportedSave::Get().AddOrReplace(second);
    Tap();
    EXPECT_EQ(button_->PoolBuilds(), 2);
    const auto& pool = button_->Pool();
    EXPECT_NE(std::find(pool.begin(), pool.end(), second.get()), pool.end());
    EXPECT_EQ(std::find(pool.begin(), pool.end(), first.get()), pool.end());
    Tap();
    EXPECT_EQ(button_->PoolBuilds(), 2);
    scene_.DestroyImmediate(&registry->GetObject());
}

// Kept accessories of two colours keep one each when a colour group is ticked.
TEST_F(AvatarRandomButtonTest, AKeptPairKeepsEachPiecesColour) {
    const Color green{0.1f, 0.8f, 0.1f, 1}, red{0.8f, 0.1f, 0.1f, 1};
    ASSERT_TRUE(avatar_->Equip(CatalogItem("ED_3")));
    ASSERT_TRUE(avatar_->Equip(CatalogItem("ED_1")));
    // Piece 0 is the older ED_3 and piece 1 the newer ED_1. The newer one shows in the layer
    // itself and the older one in the back layer, so red is expected in ED/S1 and green behind it.
    // Three passes check that the colours also survive being kept repeatedly.
    avatar_->SetWornPieceColor("ED", 0, green, 0);
    avatar_->SetWornPieceColor("ED", 1, red, 0);
    panel_->Rules().partChecks[5] = false; // accessories kept, not coloured
    panel_->Rules().colorChecks[0] = true; // another group coloured
    for (int i = 0; i < 3; ++i) {
        Tap();
        ASSERT_EQ(Worn("ED"), (Names{"ED_3", "ED_1"}));
        ExpectColorNear(Part("ED/S1")->color, red);
        const Velmora::Avatar::LayerSlot* back = avatar_->FindBackLayer("ED");
        ASSERT_TRUE(back);
        ExpectColorNear(back->Fills()[0]->color, green);
    }
}

} // namespace
