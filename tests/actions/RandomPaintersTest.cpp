/*
 * Dresses a fixture avatar in small made-up items, runs RandomColorPainters::ApplyChecked on it
 * and reads back the colour remembered for each item. A typical test calls Wear, sets the rules
 * with Check or by hand, then compares Chosen with the colour handed back through the last
 * argument. The random generator is shared by the whole process, so SetUp seeds it before each
 * fixture test; the two-colour style is likewise set on the shared Game before painting.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "actions/RandomColorPainters.h"
#include "data/ClothingCatalog.h"
#include "data/Game.h"
#include "data/RandomRules.h"
#include "data/TintStyle.h"
#include "platform/image/ColorHsv.h"
#include "platform/io/Random.h"
#include "tests/avatar/AvatarFixture.h"

using Velmora::Actions::RandomColorPainters;
using Velmora::Data::ClothingCatalog;
using Velmora::Data::RandomRules;
using Velmora::Data::TintStyle;

namespace {

using namespace AvatarTest;
using Names = std::vector<std::string>;
constexpr Color White{1, 1, 1, 1};

bool Same(Color a, Color b) {
    return TintStyle::ApproximatelyEqual(a, b);
}

class RandomPaintersTest : public AvatarFixture {
  protected:
    void SetUp() override {
        AvatarFixture::SetUp();
        catalog_.tags = {{"头发", "", {"HF"}},
                         {"衣服", "", {"YF"}},
                         {"裤子", "", {"KZ"}},
                         {"外套", "", {"WT"}},
                         {"其它饰品", "", {"ED"}}};
        for (const char* code : {"HF", "YF", "KZ", "WT", "ED"})
            Layer(code, {"S1", "B1"});
        MakeAvatar();
        // The layer code is the id up to the underscore: in HF_1 that stands at index 2, so the
        // first two characters, HF, are taken. ED_1 and ED_2 land in one layer, which gives the
        // accessory tests two items to compare.
        for (const char* id : {"HF_1", "YF_1", "KZ_1", "WT_1", "ED_1", "ED_2"}) {
            std::string layer(id, std::string_view(id).find('_'));
            items_[id] = Item(layer, id);
        }
        Velmora::Platform::Random::Shared().Seed(11);
    }
    // A failed ASSERT leaves only this helper, not the calling test. The ids must be among those
    // SetUp made, since operator[] would quietly add an empty item for another one.
    void Wear(std::initializer_list<const char*> ids) {
        for (const char* id : ids)
            ASSERT_TRUE(avatar_->Equip(&items_[id])) << id;
    }
    // The colour remembered for an item, white when none.
    Color Chosen(const char* id) {
        Color c = White;
        avatar_->TryGetChosenColor(id, c);
        return c;
    }
    // Replaces both sets of checks instead of adding to them, so leaving out link clears the
    // links; samePalette and lockGradient stay as they were. In these tests index 0 goes with HF,
    // 1 with YF, 2 with KZ, 5 with ED and 7 with WT.
    void Check(std::initializer_list<int> colour, std::initializer_list<int> link = {}) {
        rules_.colorChecks = {};
        rules_.linkChecks = {};
        for (int g : colour)
            rules_.colorChecks[g] = true;
        for (int g : link)
            rules_.linkChecks[g] = true;
    }

    ClothingCatalog catalog_;
    std::map<std::string, ClothingItem> items_;
    RandomRules rules_;
};

// HSV saturation is (max - min) / max, so 1, 0.5, 0.5 gives 0.5; a grey, like no colour at all,
// falls back to 0.5. The end hue lies 0.18 further round the circle and wraps at 1: 0.9 becomes
// 1.08, then 0.08.
TEST(RandomPainterColours, SaturationAndEndHue) {
    EXPECT_FLOAT_EQ(RandomColorPainters::SaturationFor(std::nullopt), 0.5f);
    EXPECT_FLOAT_EQ(RandomColorPainters::SaturationFor(Color{0.9f, 0.9f, 0.9f, 1}), 0.5f);
    EXPECT_FLOAT_EQ(RandomColorPainters::SaturationFor(Color{1, 0, 0, 1}), 1.0f);
    EXPECT_FLOAT_EQ(RandomColorPainters::SaturationFor(Color{1, 0.5f, 0.5f, 1}), 0.5f);
    EXPECT_NEAR(RandomColorPainters::EndHue(0.9f), 0.08f, 1e-6f);
    EXPECT_NEAR(RandomColorPainters::EndHue(0.5f), 0.68f, 1e-6f);
}

TEST_F(RandomPaintersTest, SamePaletteGivesOneColourWhateverTheLinks) {
    Wear({"HF_1", "YF_1", "KZ_1", "ED_1", "ED_2"});
    rules_.samePalette = true;
    Check({0, 1, 5}, {});
    Color last;
    EXPECT_TRUE(RandomColorPainters::ApplyChecked(rules_, avatar_, &catalog_, 0.5f, last));
    EXPECT_FALSE(Same(last, White));
    for (const char* id : {"HF_1", "YF_1", "ED_1", "ED_2"})
        EXPECT_TRUE(Same(Chosen(id), last)) << id;
    EXPECT_TRUE(Same(Chosen("KZ_1"), White)); // trousers not colour-checked
    EXPECT_NEAR(ColorHsv::FromRgb(last).s, 0.5f, 1e-5f);
}

TEST_F(RandomPaintersTest, BundlesAndAccessoriesWithoutSamePalette) {
    struct Case {
        std::vector<int> links;
        bool clothesShare; // YF, KZ and WT one colour
        bool earringsShare;
    } cases[] = {
        {{1, 2, 7, 5}, true, true},
        {{1, 2}, false, false}, // the coat's link missing: the bundle is not linked
        {{5}, false, true},
    };
    // Worn once for all cases: each pass paints over the colours of the one before, because the
    // groups of all five items are checked every time.
    Wear({"YF_1", "KZ_1", "WT_1", "ED_1", "ED_2"});
    for (const Case& c : cases) {
        rules_.samePalette = false;
        rules_.colorChecks = {};
        rules_.linkChecks = {};
        for (int g : {1, 2, 5, 7})
            rules_.colorChecks[g] = true;
        for (int g : c.links)
            rules_.linkChecks[g] = true;
        Color last;
        EXPECT_TRUE(RandomColorPainters::ApplyChecked(rules_, avatar_, &catalog_, 0.5f, last));
        bool clothes = Same(Chosen("YF_1"), Chosen("KZ_1")) && Same(Chosen("KZ_1"), Chosen("WT_1"));
        EXPECT_EQ(clothes, c.clothesShare) << c.links.size();
        EXPECT_EQ(Same(Chosen("ED_1"), Chosen("ED_2")), c.earringsShare) << c.links.size();
        EXPECT_FALSE(Same(Chosen("YF_1"), Chosen("ED_1")));
    }
}

TEST_F(RandomPaintersTest, LastColourIsTheLastCallsAndWhiteWhenItPaintedNothing) {
    Wear({"HF_1"});
    rules_.samePalette = false;
    // Groups 0 and 5 are checked but no accessory is worn, so the last call paints nothing and
    // gives white, though the hair was painted before it. Starting last at black shows that the
    // white was written.
    Check({0, 5});
    Color last = {0, 0, 0, 1};
    EXPECT_TRUE(RandomColorPainters::ApplyChecked(rules_, avatar_, &catalog_, 0.5f, last));
    EXPECT_TRUE(Same(last, White));
    EXPECT_FALSE(Same(Chosen("HF_1"), White));

    Check({});
    EXPECT_FALSE(RandomColorPainters::ApplyChecked(rules_, avatar_, &catalog_, 0.5f, last));
    EXPECT_FALSE(RandomColorPainters::ApplyChecked(rules_, nullptr, &catalog_, 0.5f, last));
}

TEST_F(RandomPaintersTest, TwoColourStyleMovesThePairUnlessLocked) {
    Wear({"HF_1"});
    Velmora::Data::Game::Get().tintStyle.SetGradKind(TintStyle::GradLuma);
    Velmora::Data::Game::Get().tintStyle.SetGradientPair({1, 0, 0, 1}, {0, 0, 1, 1});

    // Same palette with nothing colour-checked still moves the pair (kept as it always was).
    rules_.samePalette = true;
    Check({});
    Color last;
    EXPECT_FALSE(RandomColorPainters::ApplyChecked(rules_, avatar_, &catalog_, 0.5f, last));
    Color start = Velmora::Data::Game::Get().tintStyle.GradientStart();
    EXPECT_FALSE(Same(start, {1, 0, 0, 1}));
    float h = ColorHsv::FromRgb(start).h;
    EXPECT_NEAR(ColorHsv::FromRgb(Velmora::Data::Game::Get().tintStyle.GradientEnd()).h,
                RandomColorPainters::EndHue(h), 1e-4f);

    // The lock paints the stops and leaves them alone; outside two-colour style it is ignored.
    Velmora::Data::Game::Get().tintStyle.SetGradientPair({1, 0, 0, 1}, {0, 0, 1, 1});
    rules_.lockGradient = true;
    Check({0});
    EXPECT_TRUE(RandomColorPainters::ApplyChecked(rules_, avatar_, &catalog_, 0.5f, last));
    EXPECT_TRUE(Same(last, {1, 0, 0, 1}));
    EXPECT_TRUE(Same(Velmora::Data::Game::Get().tintStyle.GradientEnd(), {0, 0, 1, 1}));

    // lockGradient is still on here; with the gradient off the hair gets a drawn colour, not the
    // red start stop.
    Velmora::Data::Game::Get().tintStyle.SetGradKind(TintStyle::GradNone);
    EXPECT_TRUE(RandomColorPainters::ApplyChecked(rules_, avatar_, &catalog_, 0.5f, last));
    EXPECT_FALSE(Same(last, {1, 0, 0, 1}));
}

TEST_F(RandomPaintersTest, SeededPassRepeats) {
    Wear({"HF_1", "ED_1", "ED_2"});
    rules_.samePalette = false;
    Check({0, 5});
    Color first[3], again[3];
    Color last;
    for (Color* out : {first, again}) {
        // Seeding right before each pass restarts the sequence; without it the second pass would
        // go on from where the first stopped.
        Velmora::Platform::Random::Shared().Seed(5);
        RandomColorPainters::ApplyChecked(rules_, avatar_, &catalog_, 0.5f, last);
        out[0] = Chosen("HF_1");
        out[1] = Chosen("ED_1");
        out[2] = Chosen("ED_2");
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(first[i], again[i]);
}

} // namespace
