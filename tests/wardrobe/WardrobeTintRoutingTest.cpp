// The wardrobe between the colour panel and the avatar, in the shipped scene: what a tap selects,
// where a bar drag's colour goes, what is remembered.
#include <algorithm>
#include <optional>

#include <gtest/gtest.h>

#include "actions/RandomSettingsPanel.h"
#include "avatar/BodyAvatar.h"
#include "data/Game.h"
#include "data/TintStyle.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/PointerInput.h"
#include "tests/support/MainSceneSandbox.h"
#include "tinting/LayerColorController.h"
#include "wardrobe/WardrobeController.h"

namespace {

using namespace Velmora::Platform;
using Velmora::Actions::RandomSettingsPanel;
using Velmora::Avatar::BodyAvatar;
using Velmora::Data::RandomRules;
using Velmora::Data::TintStyle;
using Velmora::Tinting::LayerColorController;
using Velmora::Wardrobe::WardrobeController;

class TintRouting : public ::testing::Test {
  protected:
    void SetUp() override {
        main_.emplace();
        ASSERT_TRUE(main_->loaded.Ok()) << main_->loaded.Error();
        Scene& scene = main_->scene;
        avatar_ = scene.FindPath("Canvas/BodyPanel/Avatar")->GetComponent<BodyAvatar>();
        panel_ = scene.FindComponent<LayerColorController>();
        wardrobe_ = scene.FindComponent<WardrobeController>(Inactive::Include);
        ASSERT_TRUE(avatar_ && panel_ && wardrobe_);
        Settle();
        settings_ = RandomSettingsPanel::Current();
        ASSERT_TRUE(settings_);
        settings_->Rules().linkChecks.fill(false);
        wardrobe_->InvalidateTintLinkCache();
    }
    void TearDown() override { main_.reset(); }

    void Settle(int frames = 30) { main_->Run(frames); }
    void Tap(const char* name) { ASSERT_TRUE(main_->Tap(name)) << name; }
    // Opens the wardrobe on a tag and puts an item on with a tap on its plot.
    void Select(const char* tag, const char* plot) {
        if (!wardrobeOpen_) Tap("UI_CLOTH");
        wardrobeOpen_ = true;
        Tap(tag);
        Tap(plot);
        ASSERT_TRUE(panel_->HasTintTarget()) << plot;
    }
    ScrollBar* Bar(const char* name) {
        return main_->scene.FindPath(std::string("Canvas/CHANGECOLOR/") + name)->GetComponent<ScrollBar>();
    }
    // A move of a bar as a drag makes it, applied late in the frame.
    void Move(const char* bar, float value) {
        Bar(bar)->SetValue(value);
        main_->scene.Step(1.0f / 60);
    }
    Color LayerColor(const char* layer) {
        Image* image = nullptr;
        avatar_->TryGetLayer(layer, image);
        return image ? image->color : Color{-1, -1, -1, -1};
    }
    Color Chosen(const std::string& id) {
        Color c{-1, -1, -1, -1};
        avatar_->TryGetChosenColor(id, c);
        return c;
    }
    std::string Worn(const char* layer) {
        Velmora::Data::EquippedSlot slot;
        return avatar_->TryGetWearOnLayer(layer, slot) ? slot.itemId : "";
    }

    std::optional<Velmora::Testing::MainSceneSandbox> main_;
    BodyAvatar* avatar_ = nullptr;
    LayerColorController* panel_ = nullptr;
    WardrobeController* wardrobe_ = nullptr;
    RandomSettingsPanel* settings_ = nullptr;
    bool wardrobeOpen_ = false;
};

bool Same(Color a, Color b, float tolerance = 1e-4f) {
    return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance &&
           std::fabs(a.b - b.b) <= tolerance;
}

TEST_F(TintRouting, ADragRecoloursTheSelectedItemAndIsRememberedForIt) {
    Select("衣服", "Plot_YF_2");
    Color trousers = LayerColor("KZ");
    Move("HueBar", 0.6f);
    Move("ValBar", 0.3f);
    Color bars = panel_->BarColor();
    EXPECT_TRUE(Same(LayerColor("YF"), bars));
    EXPECT_TRUE(Same(Chosen("YF_2"), bars));
    EXPECT_TRUE(Same(avatar_->FindLayer("YF")->LastPaint()->color,
                     bars));               // the avatar painted it, not only the panel
    EXPECT_EQ(LayerColor("KZ"), trousers); // no links: nothing else changes

    // Another top wears its own colour; the first one comes back in the colour it was given.
    Tap("Plot_YF_1");
    EXPECT_FALSE(Same(LayerColor("YF"), bars));
    Tap("Plot_YF_2");
    EXPECT_TRUE(Same(LayerColor("YF"), bars));
    EXPECT_TRUE(Same(panel_->BarColor(), bars, 2e-3f)); // the bars show it again
}

TEST_F(TintRouting, LinkedLayersTakeTheColourWhenSomethingIsWornOnThem) {
    for (int g : RandomRules::OutfitGroups)
        settings_->Rules().linkChecks[g] = true;
    Select("衣服", "Plot_YF_2");
    std::string trousers = Worn("KZ");
    ASSERT_FALSE(trousers.empty());
    ASSERT_TRUE(Worn("WT").empty()); // no coat worn
    Color coat = LayerColor("WT");
    Move("HueBar", 0.15f);
    Color bars = panel_->BarColor();
    ASSERT_NE(std::find(wardrobe_->tintLinkedScratch.begin(), wardrobe_->tintLinkedScratch.end(), "KZ"),
              wardrobe_->tintLinkedScratch.end());
    EXPECT_TRUE(Same(LayerColor("YF"), bars));
    EXPECT_TRUE(Same(LayerColor("KZ"), bars));
    EXPECT_TRUE(Same(Chosen(trousers), bars));
    EXPECT_EQ(LayerColor("WT"), coat); // a linked layer with nothing on keeps its colour
    EXPECT_EQ(*wardrobe_->tintLinkCacheKey,
              "L|YF_2|YF|" +
                  std::to_string(settings_->Rules().TintLinkMask())); // one lookup while nothing changes

    // The gradient's end stop reaches every linked layer, worn or not.
    Velmora::Data::Game::Get().tintStyle.SetGradKind(TintStyle::GradLuma);
    Tap("渐变止");
    Move("HueBar", 0.7f);
    Color end = Velmora::Data::Game::Get().tintStyle.GradientEnd();
    for (const char* layer : {"YF", "KZ", "WT"}) {
        Color got{};
        ASSERT_TRUE(avatar_->FindLayer(layer)->TryGetGradientEnd(got)) << layer;
        EXPECT_TRUE(Same(got, end, 0.004f)) << layer;
    }
}

TEST_F(TintRouting, AnItemTakenOffElsewhereLosesThePanel) {
    Select("衣服", "Plot_YF_2");
    avatar_->UnequipLayer("YF");
    wardrobe_->RefreshSelection();
    EXPECT_FALSE(panel_->HasTintTarget());
    EXPECT_FALSE(wardrobe_->tintItemId);
    Settle();
    EXPECT_EQ(main_->scene.Find("CHANGECOLOR", Inactive::Include)->GetComponent<CanvasGroup>()->alpha, 0);
}

// The avatar alone paints the layer, by its own rule for it: under the curve style a drag that
// keeps the colour (here: white, which the avatar keeps in hue mode) leaves the main fill as the
// avatar painted it, with no curve material from anywhere else.
TEST_F(TintRouting, TheMainFillFollowsTheAvatarsRuleEvenWhenTheColourIsUnchanged) {
    Velmora::Data::Game::Get().tintStyle.SetMode(TintStyle::CurveMode);
    Select("衣服", "Plot_YF_2");
    Move("ValBar", 1); // white whatever the other bars say
    Image* fill = nullptr;
    ASSERT_TRUE(avatar_->TryGetLayer("YF", fill));
    EXPECT_FALSE(fill->material);
    Move("SatBar", 0.2f); // still white: the avatar skips the same paint
    EXPECT_TRUE(Same(fill->color, {1, 1, 1}));
    EXPECT_FALSE(fill->material) << "the main fill took a curve material";
}

TEST_F(TintRouting, WhileATagLevelOpensThePanelHidesAndEditsLandNowhere) {
    Select("衣服", "Plot_YF_2");
    Color before = LayerColor("YF");
    wardrobe_->ClearCategoryView();
    Settle();
    auto* group = main_->scene.Find("CHANGECOLOR", Inactive::Include)->GetComponent<CanvasGroup>();
    EXPECT_EQ(group->alpha, 0);
    EXPECT_FALSE(Bar("HueBar")->IsInteractable()); // a finger on the bar moves nothing
    // A drag over the hidden bar does not reach it.
    Vector2 at = *PointerInput::ScreenPosition(Bar("HueBar")->GetObject());
    PointerInput::Down(main_->scene, 0, at);
    Settle(2);
    PointerInput::Move(main_->scene, 0, at + Vector2{200, 0});
    Settle(2);
    PointerInput::Up(main_->scene, 0, at + Vector2{200, 0});
    Settle(2);
    EXPECT_EQ(LayerColor("YF"), before);
}

TEST_F(TintRouting, TheTintedLayerIsPaintedWhenItsLinksLeaveItOut) {
    // The body's group ties the other body-like layers together but does not list the body.
    settings_->Rules().linkChecks[RandomRules::OtherGroup] = true;
    Select("人模", "Plot_RM_2");
    Move("HueBar", 0.55f);
    Move("SatBar", 0.5f);
    std::vector<std::string>& linked = wardrobe_->tintLinkedScratch;
    ASSERT_FALSE(linked.empty());
    ASSERT_EQ(std::find(linked.begin(), linked.end(), "RM"), linked.end());
    EXPECT_TRUE(Same(avatar_->FindLayer("RM")->LastPaint()->color, panel_->BarColor()));
}

} // namespace
