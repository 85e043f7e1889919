#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/ClothingCatalog.h"
#include "data/RandomRules.h"
#include "data/TintStyle.h"
#include "platform/io/Settings.h"
#include "tests/support/TintSandbox.h"

using Velmora::Data::ClothingCatalog;
using Velmora::Data::RandomRules;
using Velmora::Data::TintStyle;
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
        EXPECT_EQ(RandomRules::GroupByTag(c.tag, c.parent), c.group) << c.tag << "/" << c.parent;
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
        EXPECT_EQ(RandomRules::GroupOf(c.layer, &catalog_), c.withCatalog) << c.layer;
        EXPECT_EQ(RandomRules::GroupOf(c.layer, nullptr), c.withoutCatalog) << c.layer;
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
        RandomRules::LayersFor(c.group, &catalog_, into);
        EXPECT_EQ(into, c.layers) << c.group;
    }
    RandomRules::LayersFor(0, nullptr, into);
    EXPECT_EQ(into, (Names{"DM", "BF", "LH", "CF", "HF", "HFBZ", "SF", "BZ"}));
    EXPECT_EQ(RandomRules::CollectHairTintLayers(&catalog_), (Names{"HF", "LH", "FS", "BZ"}));
    EXPECT_TRUE(RandomRules::CollectHairTintLayers(nullptr).empty());
}

TEST_F(RandomSettingsTest, LinksAndBundles) {
    RandomRules rules;
    Names into;
    EXPECT_FALSE(rules.CollectLinked("HF", &catalog_, nullptr));
    EXPECT_FALSE(rules.CollectLinked("HF", &catalog_, &into));

    rules.linkChecks[0] = true;
    EXPECT_TRUE(rules.CollectLinked("LH", &catalog_, &into));
    EXPECT_EQ(into.front(), "HF");
    EXPECT_FALSE(rules.CollectLinked("", &catalog_, &into));
    EXPECT_TRUE(into.empty());

    // A bundle links only when all of its groups are link-checked.
    rules.linkChecks[1] = rules.linkChecks[2] = true;
    EXPECT_FALSE(rules.CollectLinked("YF", &catalog_, &into));
    EXPECT_TRUE(into.empty());
    rules.linkChecks[7] = true;
    EXPECT_TRUE(rules.CollectLinked("KZ", &catalog_, &into));
    EXPECT_EQ(into, (Names{"YF", "WT2", "KZ", "WT"}));
    rules.linkChecks[3] = true;
    EXPECT_FALSE(rules.CollectLinked("XZ", &catalog_, &into));
    EXPECT_EQ(rules.TintLinkMask(), 0b10001111);

    EXPECT_TRUE(RandomRules::BundleOf(5).empty());
    EXPECT_EQ(RandomRules::BundleOf(4).size(), 2u);
    EXPECT_TRUE(rules.AllBundleLinked({}));

    Names all;
    EXPECT_TRUE(RandomRules::CollectAllTintLayers(&catalog_, all));
    EXPECT_EQ(all.size(), 32u);
    EXPECT_EQ(all.back(), "WT");
}

TEST_F(RandomSettingsTest, EnabledChecks) {
    RandomRules rules;
    EXPECT_TRUE(rules.PartEnabled("", &catalog_));
    EXPECT_FALSE(rules.ColorEnabled("", &catalog_));
    EXPECT_FALSE(rules.PartEnabled("HF", &catalog_));
    EXPECT_FALSE(rules.HasColorChecks());
    rules.partChecks[6] = rules.colorChecks[6] = true;
    EXPECT_TRUE(rules.PartEnabled("MS", &catalog_));
    EXPECT_TRUE(rules.ColorEnabled("MS", &catalog_));
    EXPECT_TRUE(rules.HasColorChecks());
}

TEST_F(RandomSettingsTest, FreshInstallWritesDefaults) {
    RandomRules rules;
    rules.LoadChecks();
    EXPECT_EQ(Settings::GetInt(RandomRules::ColorKey, -9), 1);
    EXPECT_EQ(Settings::GetInt(RandomRules::PartKey, -9), 255);
    EXPECT_EQ(Settings::GetInt(RandomRules::LinkKey, -9), 1);
    EXPECT_EQ(Settings::GetInt(RandomRules::PaletteKey, -9), 1);
    EXPECT_EQ(Settings::GetInt(RandomRules::CoatKey, -9), 1);
    EXPECT_FALSE(Settings::HasKey(RandomRules::LockKey));
    EXPECT_TRUE(rules.samePalette);
    EXPECT_FALSE(rules.lockGradient);

    // The writes were saved: a fresh read of the store sees them.
    Settings::Reload();
    EXPECT_EQ(Settings::GetInt(RandomRules::PartKey, -9), 255);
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
        Settings::SetInt(RandomRules::ColorKey, c.color);
        Settings::SetInt(RandomRules::PartKey, c.part);
        Settings::SetInt(RandomRules::LinkKey, c.link);
        Settings::SetInt(RandomRules::PaletteKey, 0);
        Settings::SetInt(RandomRules::LockKey, 3);
        if (c.coatMarker) Settings::SetInt(RandomRules::CoatKey, c.coatMarker);
        RandomRules rules;
        rules.LoadChecks();
        EXPECT_EQ(RandomRules::MaskOf(rules.colorChecks), c.wantColor) << c.color;
        EXPECT_EQ(RandomRules::MaskOf(rules.partChecks), c.wantPart) << c.part;
        EXPECT_EQ(rules.TintLinkMask(), c.wantLink) << c.link;
        EXPECT_FALSE(rules.samePalette);
        EXPECT_TRUE(rules.lockGradient);
        EXPECT_EQ(Settings::GetInt(RandomRules::CoatKey), 1);
        if (!c.coatMarker) {
            EXPECT_EQ(Settings::GetInt(RandomRules::PartKey), c.wantPart);
        }
    }
}

} // namespace
