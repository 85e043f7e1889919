#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actions/AvatarRandomButton.h"
#include "actions/RandomSettingsPanel.h"
#include "data/ClothingCatalog.h"
#include "data/TintStyle.h"
#include "platform/core/Scene.h"
#include "platform/io/Settings.h"
#include "tests/support/TintSandbox.h"

using Velmora::Actions::AvatarRandomButton;
using Velmora::Actions::RandomSettingsPanel;
using Velmora::Data::ClothingCatalog;
using Velmora::Data::TintStyle;
using Velmora::Platform::Scene;
using Velmora::Platform::Settings;
using Names = std::vector<std::string>;

namespace {

// A small tag tree with the awkward cases: a coat tag under clothes, a hair ornament tag under
// hair, glasses listed under a hair child, a body-stand tag and an ungrouped tag.
void FillCatalog(ClothingCatalog& c) {
    c.tags = {
        {"头发", "", {"HF", "hf", "GG"}},
        {"前发", "头发", {"LH", "GG", "HFBZZS"}},
        {"发饰", "头发", {"FS", "BZ"}},
        {"衣服", "", {"YF"}},
        {"外套", "衣服", {"WT2"}},
        {"裤子", "", {"KZ"}},
        {"外套", "", {"WT"}},
        {"鞋子", "", {"XZ"}},
        {"袜子", "", {"WZ"}},
        {"配饰", "", {"ED"}},
        {"耳环", "配饰", {"EH"}},
        {"人模", "", {"RM", "FACE"}},
        {"表情", "", {"BQ", "RM", "WT", "rm", ""}},
        {"空", "", {}},
    };
}

class RandomSettingsTest : public ::testing::Test {
  protected:
    void SetUp() override { FillCatalog(catalog_); }
    TintSandbox sandbox_;
    ClothingCatalog catalog_;
};

TEST(RandomSettingsGroups, GroupByTag) {
    struct Case {
        const char *tag, *parent;
        int group;
    } cases[] = {
        {"发饰", "头发", 5},     {"发带", "", 5},     {"头发", "", 0},
        {"前发", "头发", 0},     {"衣服", "", 1},     {"外套", "衣服", 1},
        {"裤子", "", 2},         {"短裤", "裤子", 2}, {"鞋子", "", 3},
        {"袜子", "", 4},         {"外套", "", 7},     {"其它饰品", "", 5},
        {"项链", "其它饰品", 5}, {"配饰", "", 5},     {"耳环", "配饰", -1},
        {"人模", "", -1},        {"", "", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RandomSettingsPanel::GroupByTag(c.tag, c.parent), c.group) << c.tag << "/" << c.parent;
}

TEST_F(RandomSettingsTest, GroupOf) {
    struct Case {
        const char* layer;
        int withCatalog, withoutCatalog;
    } cases[] = {
        {"", -1, -1},  {"HF", 0, 0},
        {"FS", 5, 6},                // a hair-ornament tag is an accessory; no fixed list holds FS
        {"bz", 5, 0},                // listed under the ornament tag first; fixed hair list otherwise
        {"WT2", 1, 6},               // coat tag under clothes: the parent's row comes first
        {"wt", 7, 7},  {"EH", 6, 6}, // parented by the accessory tag alone: no group, then the default
        {"MS", 6, 6},  {"YJ", 6, 6}, // the other group's fixed list is never consulted
        {"TSQ", 5, 5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RandomSettingsPanel::GroupOf(c.layer, &catalog_), c.withCatalog) << c.layer;
        EXPECT_EQ(RandomSettingsPanel::GroupOf(c.layer, nullptr), c.withoutCatalog) << c.layer;
    }
}

TEST_F(RandomSettingsTest, LayersFor) {
    struct Case {
        int group;
        Names layers;
    } cases[] = {
        // Hair tags without the skip set first (the ornament tag under hair included), then the
        // skipped layers again from hair-group tags (that step does not skip), then the fixed
        // list; HF is kept in its first form only.
        {0, {"HF", "LH", "FS", "BZ", "GG", "HFBZZS", "DM", "BF", "CF", "HFBZ", "SF"}},
        {1, {"YF", "WT2"}},
        {5, {"FS", "BZ", "ED", "BS", "TSQ", "TSH", "DS", "HFBZZS", "YS", "WB", "SE", "J", "CJ", "GG"}},
        {6, {"EH", "BQ", "rm", "YJ", "Z"}}, // RM and WT drop by exact case, body-stand tags not at all
        {7, {"WT"}},
        {-1, {}},
        {8, {}},
    };
    Names into = {"stale"};
    for (const Case& c : cases) {
        RandomSettingsPanel::LayersFor(c.group, &catalog_, into);
        EXPECT_EQ(into, c.layers) << c.group;
    }
    RandomSettingsPanel::LayersFor(0, nullptr, into);
    EXPECT_EQ(into, (Names{"DM", "BF", "LH", "CF", "HF", "HFBZ", "SF", "BZ"}));
    EXPECT_EQ(AvatarRandomButton::CollectHairTintLayers(&catalog_), (Names{"HF", "LH", "FS", "BZ"}));
    EXPECT_TRUE(AvatarRandomButton::CollectHairTintLayers(nullptr).empty());
}

TEST_F(RandomSettingsTest, LinksAndBundles) {
    Scene scene;
    auto* p = scene.CreateObject("RandomSettings")->AddComponent<RandomSettingsPanel>();
    Names into;
    EXPECT_FALSE(p->CollectLinked("HF", &catalog_, nullptr));
    EXPECT_FALSE(p->CollectLinked("HF", &catalog_, &into));

    p->linkChecks[0] = true;
    EXPECT_TRUE(p->CollectLinked("LH", &catalog_, &into));
    EXPECT_EQ(into.front(), "HF");
    EXPECT_FALSE(p->CollectLinked("", &catalog_, &into));
    EXPECT_TRUE(into.empty());

    // A bundle links only when all of its groups are link-checked.
    p->linkChecks[1] = p->linkChecks[2] = true;
    EXPECT_FALSE(p->CollectLinked("YF", &catalog_, &into));
    EXPECT_TRUE(into.empty());
    p->linkChecks[7] = true;
    EXPECT_TRUE(p->CollectLinked("KZ", &catalog_, &into));
    EXPECT_EQ(into, (Names{"YF", "WT2", "KZ", "WT"}));
    p->linkChecks[3] = true;
    EXPECT_FALSE(p->CollectLinked("XZ", &catalog_, &into));
    EXPECT_EQ(p->TintLinkMask(), 0b10001111);

    EXPECT_TRUE(RandomSettingsPanel::BundleOf(5).empty());
    EXPECT_EQ(RandomSettingsPanel::BundleOf(4).size(), 2u);
    EXPECT_TRUE(p->AllBundleLinked({}));

    Names all;
    EXPECT_TRUE(RandomSettingsPanel::CollectAllTintLayers(&catalog_, all));
    EXPECT_EQ(all.size(), 32u);
    EXPECT_EQ(all.back(), "WT");
}

TEST_F(RandomSettingsTest, EnabledChecks) {
    Scene scene;
    auto* p = scene.CreateObject("RandomSettings")->AddComponent<RandomSettingsPanel>();
    EXPECT_TRUE(p->PartEnabled("", &catalog_));
    EXPECT_FALSE(p->ColorEnabled("", &catalog_));
    EXPECT_FALSE(p->PartEnabled("HF", &catalog_));
    EXPECT_FALSE(p->HasColorChecks());
    p->partChecks[6] = p->colorChecks[6] = true;
    EXPECT_TRUE(p->PartEnabled("MS", &catalog_));
    EXPECT_TRUE(p->ColorEnabled("MS", &catalog_));
    EXPECT_TRUE(p->HasColorChecks());
}

TEST_F(RandomSettingsTest, FreshInstallWritesDefaults) {
    Scene scene;
    auto* p = scene.CreateObject("RandomSettings")->AddComponent<RandomSettingsPanel>();
    p->LoadChecks();
    EXPECT_EQ(Settings::GetInt(RandomSettingsPanel::ColorKey, -9), 1);
    EXPECT_EQ(Settings::GetInt(RandomSettingsPanel::PartKey, -9), 255);
    EXPECT_EQ(Settings::GetInt(RandomSettingsPanel::LinkKey, -9), 1);
    EXPECT_EQ(Settings::GetInt(RandomSettingsPanel::PaletteKey, -9), 1);
    EXPECT_EQ(Settings::GetInt(RandomSettingsPanel::CoatKey, -9), 1);
    EXPECT_FALSE(Settings::HasKey(RandomSettingsPanel::LockKey));
    EXPECT_TRUE(p->samePalette);
    EXPECT_FALSE(p->lockGradient);

    // The writes were saved: a fresh read of the store sees them.
    Settings::Reload();
    EXPECT_EQ(Settings::GetInt(RandomSettingsPanel::PartKey, -9), 255);
}

TEST_F(RandomSettingsTest, StoredMasks) {
    struct Case {
        int color, part, link, coatMarker;
        int wantColor, wantPart, wantLink;
    } cases[] = {
        {511, 511, 511, 1, 255, 255, 255},                          // bits beyond the groups are ignored
        {-2, -1, -128, 1, 254, 255, 128},                           // negative values read bit by bit
        {0b10, 0b10, 0b110, 0, 0b10000010, 0b10000010, 0b10000110}, // coat copies clothes once
        {0b10, 0b10000000, 0b10, 1, 0b10, 0b10000000, 0b10},
    };
    for (const Case& c : cases) {
        Settings::DeleteAll();
        Settings::SetInt(RandomSettingsPanel::ColorKey, c.color);
        Settings::SetInt(RandomSettingsPanel::PartKey, c.part);
        Settings::SetInt(RandomSettingsPanel::LinkKey, c.link);
        Settings::SetInt(RandomSettingsPanel::PaletteKey, 0);
        Settings::SetInt(RandomSettingsPanel::LockKey, 3);
        if (c.coatMarker) Settings::SetInt(RandomSettingsPanel::CoatKey, c.coatMarker);
        Scene scene;
        auto* p = scene.CreateObject("RandomSettings")->AddComponent<RandomSettingsPanel>();
        p->LoadChecks();
        EXPECT_EQ(RandomSettingsPanel::MaskOf(p->colorChecks), c.wantColor) << c.color;
        EXPECT_EQ(RandomSettingsPanel::MaskOf(p->partChecks), c.wantPart) << c.part;
        EXPECT_EQ(p->TintLinkMask(), c.wantLink) << c.link;
        EXPECT_FALSE(p->samePalette);
        EXPECT_TRUE(p->lockGradient);
        EXPECT_EQ(Settings::GetInt(RandomSettingsPanel::CoatKey), 1);
        if (!c.coatMarker) {
            EXPECT_EQ(Settings::GetInt(RandomSettingsPanel::PartKey), c.wantPart);
        }
    }
}

TEST_F(RandomSettingsTest, CurrentPanel) {
    EXPECT_EQ(RandomSettingsPanel::Current(), nullptr);
    Scene scene;
    auto* first = scene.CreateObject("RandomSettings")->AddComponent<RandomSettingsPanel>();
    first->Bind();
    EXPECT_EQ(RandomSettingsPanel::Current(), first);
    EXPECT_TRUE(first->partChecks[3]);

    // The lock counts only in two-colour style.
    first->lockGradient = true;
    EXPECT_FALSE(first->LockGradientActive());
    TintStyle::Get().SetGradKind(TintStyle::GradLuma);
    EXPECT_TRUE(first->LockGradientActive());

    auto* second = scene.CreateObject("Other")->AddComponent<RandomSettingsPanel>();
    EXPECT_EQ(RandomSettingsPanel::Current(), second);
    scene.DestroyImmediate(&first->GetObject());
    EXPECT_EQ(RandomSettingsPanel::Current(), second);
    scene.DestroyImmediate(&second->GetObject());
    EXPECT_EQ(RandomSettingsPanel::Current(), nullptr);
}

} // namespace
