// Layer colours: modes, gradients, outlines, the skip test and remembered colours.
#include "data/Game.h"
#include "tests/avatar/AvatarFixture.h"
#include "tinting/SpriteBrighten.h"
#include <list>

namespace AvatarTest {
namespace {

using Velmora::Data::GradientKind;
using Velmora::Data::TintMode;
using Velmora::Data::TintStyle;
using Velmora::Tinting::SpriteBrighten;

class BodyAvatarColors : public AvatarFixture {
  protected:
    void SetUp() override {
        AvatarFixture::SetUp();
        StandardLayers();
        Layer("HF", {"S1", "B1"});
        MakeAvatar();
        for (const char* layer : {"RM", "YF", "HF", "WB"}) {
            items_.push_back(Item(layer, std::string(layer) + "_1"));
            avatar_->Equip(&items_.back());
        }
    }
    const Velmora::Avatar::LayerSlot& Slot(const char* code) { return *avatar_->FindLayer(code); }
    // What the layer was last painted with (-1: not painted).
    int PaintedMode(const char* code) {
        const auto& p = Slot(code).LastPaint();
        return p ? static_cast<int>(p->setting.mode) : -1;
    }
    int PaintedKind(const char* code) {
        const auto& p = Slot(code).LastPaint();
        return p ? static_cast<int>(p->setting.gradient) : -1;
    }
    static float MaterialFloat(Image* i, const char* p) {
        return i->material ? i->material->GetFloat(p) : -1;
    }
    std::list<ClothingItem> items_;
};

TEST_F(BodyAvatarColors, ModeAndGradientRules) {
    Velmora::Data::Game::Get().tintStyle.SetMode(Velmora::Data::TintStyle::CurveMode);
    Velmora::Data::Game::Get().tintStyle.SetGradKind(TintStyle::GradVertical);
    struct Case {
        const char* layer;
        Color color;
        int mode, kind;
    } cases[] = {
        {"YF", {0.97f, 0.97f, 0.97f}, 0, 0}, // near white: untinted
        {"HF", {0.97f, 0.97f, 0.96f}, 1, 2}, // 0.96 is tinted
        {"RM", {0.2f, 0.3f, 0.4f}, 0, 0},    // the body model never curves or grades
    };
    for (const Case& c : cases) {
        avatar_->SetLayerColor(c.layer, c.color, 0, false);
        EXPECT_EQ(PaintedMode(c.layer), c.mode) << c.layer;
        EXPECT_EQ(PaintedKind(c.layer), c.kind) << c.layer;
        Image* fill = Part(std::string(c.layer) + "/S1");
        EXPECT_EQ(MaterialFloat(fill, "_Grad"), c.kind == 0 && c.mode == 0 ? -1 : c.kind) << c.layer;
    }
    // A direct paint with a gradient takes the style's end as the layer's own.
    Color own;
    EXPECT_TRUE(Slot("HF").TryGetGradientEnd(own));
    ExpectColorNear(own, Velmora::Data::Game::Get().tintStyle.GradientEnd());
    EXPECT_FALSE(Slot("YF").TryGetGradientEnd(own));
    // Later style ends reach the layer only through SetLayerGradientEnd.
    Velmora::Data::Game::Get().tintStyle.SetGradientEnd(Color(0.1f, 0.9f, 0.1f));
    avatar_->RefreshCurveOnWornExcept(nullptr);
    Slot("HF").TryGetGradientEnd(own);
    EXPECT_NEAR(own.g, 0.835f, 0.001f);
    avatar_->SetLayerGradientEnd("HF", Color(0.1f, 0.9f, 0.1f));
    Slot("HF").TryGetGradientEnd(own);
    ExpectColorNear(own, Color(0.1f, 0.9f, 0.1f));
    ExpectColorNear(Part("HF/S1")->material->GetColor("_GradEnd"), Color(0.1f, 0.9f, 0.1f));
}

TEST_F(BodyAvatarColors, OutlinesFollowTheFill) {
    const Color grey{0.5f, 0.5f, 0.5f, 1};
    struct Case {
        TintMode mode;
        GradientKind kind;
        const char* layer;
        Color outline;
        float keepValue; // -1: the default material
    } cases[] = {
        {TintMode::Curve,
         GradientKind::None,
         "HF",
         {0.69f, 0.69f, 0.69f, 1},
         -1},                                                          // curve: hair outlines soften
        {TintMode::Curve, GradientKind::None, "YF", {1, 1, 1, 1}, -1}, // curve: other outlines go white
        {TintMode::Hue, GradientKind::Luma, "YF", grey, 1},            // luma: fill colour, value kept
        {TintMode::Hue, GradientKind::None, "YF", grey, -1},           // hue: the fill colour
    };
    for (const Case& c : cases) {
        Velmora::Data::Game::Get().tintStyle.SetMode(c.mode);
        Velmora::Data::Game::Get().tintStyle.SetGradKind(c.kind);
        avatar_->SetLayerColor(c.layer, grey, 0, false);
        Image* outline = Part(std::string(c.layer) + "/B1");
        ExpectColorNear(outline->color, c.outline);
        EXPECT_EQ(MaterialFloat(outline, "_KeepValue"), c.keepValue)
            << static_cast<int>(c.mode) << static_cast<int>(c.kind) << c.layer;
    }
}

TEST_F(BodyAvatarColors, BakedLiftAndSkippedRepaints) {
    Color c{0.2f, 0.4f, 0.6f, 1};
    float lift = 0.5f;
    BodyAvatar::BakeLift(c, lift);
    ExpectColorNear(c, Color(0.6f, 0.7f, 0.8f, 1));
    EXPECT_EQ(lift, 0);
    Color same{0.2f, 0.4f, 0.6f, 1};
    float tiny = 0.001f;
    BodyAvatar::BakeLift(same, tiny);
    EXPECT_EQ(same, Color(0.2f, 0.4f, 0.6f, 1));

    avatar_->SetLayerColor("YF", Color(0.2f, 0.4f, 0.6f), 0.5f, false);
    ExpectColorNear(Part("YF/S1")->color, Color(0.6f, 0.7f, 0.8f));
    EXPECT_EQ(SpriteBrighten::Get(Part("YF/S1")), 0);

    // The same paint under the same style touches no image.
    Part("YF/S1")->color = Color(0, 0, 0);
    avatar_->SetLayerColor("YF", Color(0.2f, 0.4f, 0.6f), 0.5f, false);
    EXPECT_EQ(Part("YF/S1")->color, Color(0, 0, 0));
    Velmora::Data::Game::Get().tintStyle.SetMode(
        Velmora::Data::TintStyle::CurveMode); // a style switch repaints
    avatar_->SetLayerColor("YF", Color(0.2f, 0.4f, 0.6f), 0.5f, false);
    ExpectColorNear(Part("YF/S1")->color, Color(0.6f, 0.7f, 0.8f));

    // Refused before drawing: non-finite colours; clamped: out-of-range ones.
    avatar_->SetLayerColor("YF", Color(NAN, 0, 0), 0, false);
    ExpectColorNear(Part("YF/S1")->color, Color(0.6f, 0.7f, 0.8f));
    avatar_->SetLayerColor("YF", Color(3, -1, 0.5f), 0, false);
    ExpectColorNear(Part("YF/S1")->color, Color(1, 0, 0.5f));
}

TEST_F(BodyAvatarColors, WornPieces) {
    ClothingItem second = Item("WB", "WB_2");
    avatar_->Equip(&second);
    store_.noted = false;
    struct Case {
        int index;
        bool back, front, noted;
        const char* remembered;
    } cases[] = {
        {0, true, false, true, "WB_1"},
        {1, false, true, true, "WB_2"},
        {2, false, false, false, nullptr}, // one past the pieces: nothing at all
        {-1, false, false, false, nullptr},
    };
    for (const Case& c : cases) {
        avatar_->ClearChosenColors();
        store_.noted = false;
        Color tint{0.1f + 0.1f * static_cast<float>(c.index + 1), 0.2f, 0.3f};
        avatar_->SetWornPieceColor("WB", c.index, tint, 0);
        Image* backFill = avatar_->FindBackLayer("WB")->Fills()[0].Get();
        EXPECT_EQ(TintStyle::ApproximatelyEqual(backFill->color, tint), c.back) << c.index;
        EXPECT_EQ(TintStyle::ApproximatelyEqual(Part("WB/S1")->color, tint), c.front) << c.index;
        EXPECT_EQ(store_.noted, c.noted) << c.index;
        Color chosen;
        EXPECT_EQ(avatar_->TryGetChosenColor(c.remembered ? c.remembered : "", chosen),
                  c.remembered != nullptr);
    }
    // A layer without a wear list goes through SetLayerColor.
    avatar_->SetWornPieceColor("YJ", 5, Color(0.3f, 0.3f, 0.3f), 0);
    avatar_->SetWornPieceColor("", 0, Color(0.3f, 0.3f, 0.3f), 0);
}

// Two accessories worn under a two-colour style with different ends: when the front one comes
// off, the older one shows its own end at once and after a refresh, never the style's or the
// removed item's.
TEST_F(BodyAvatarColors, TheOlderAccessoryKeepsItsOwnGradientEnd) {
    Velmora::Data::Game::Get().tintStyle.SetGradKind(TintStyle::GradVertical);
    const Color older{0.9f, 0.1f, 0.1f}, newer{0.1f, 0.1f, 0.9f}, style{0.1f, 0.9f, 0.1f};
    Velmora::Data::Game::Get().tintStyle.SetGradientEnd(older);
    avatar_->SetLayerColor("WB", Color(0.3f, 0.4f, 0.5f), 0, false); // WB_1 takes the end of now
    Velmora::Data::Game::Get().tintStyle.SetGradientEnd(newer);
    ClothingItem second = Item("WB", "WB_2");
    second.presetColor = Color(0.5f, 0.4f, 0.3f);
    avatar_->Equip(&second); // goes on with the end of now
    Velmora::Data::Game::Get().tintStyle.SetGradientEnd(style);

    avatar_->RemoveOne(&second);
    Color own;
    ASSERT_TRUE(Slot("WB").TryGetGradientEnd(own));
    ExpectColorNear(own, older);
    ExpectColorNear(Part("WB/S1")->material->GetColor("_GradEnd"), older, 0.004f);
    avatar_->RefreshCurveOnWornExcept(nullptr);
    ExpectColorNear(Part("WB/S1")->material->GetColor("_GradEnd"), older, 0.004f);
    ExpectColorNear(Part("WB/S1")->color, Color(0.3f, 0.4f, 0.5f));
}

TEST_F(BodyAvatarColors, RememberedColours) {
    struct Case {
        float lift, stored;
    } cases[] = {{0.4f, 0.4f}, {3, 1}, {0.0005f, 0}, {0.001f, 0}};
    for (const Case& c : cases) {
        avatar_->RememberChosenColor("YF_1", Color(0.1f, 0.2f, 0.3f), 0.4f);
        avatar_->RememberChosenColor("YF_1", Color(0.1f, 0.2f, 0.3f), c.lift);
        EXPECT_FLOAT_EQ(avatar_->ChosenLift("YF_1"), c.stored) << c.lift;
    }
    avatar_->RememberChosenColor("", Color(0, 0, 0), 1);
    Color chosen;
    EXPECT_FALSE(avatar_->TryGetChosenColor("", chosen));
    EXPECT_EQ(avatar_->ChosenLift("yf_1"), 0); // keys are case-sensitive
}

TEST_F(BodyAvatarColors, Refreshes) {
    // Under the hue mode without gradient a refresh does nothing at all.
    Part("YF/S1")->color = Color(0.25f, 0.25f, 0.25f);
    int before = PaintedMode("YF");
    avatar_->RefreshCurveOnWornExcept(nullptr);
    EXPECT_EQ(PaintedMode("YF"), before);
    ASSERT_TRUE(Slot("YF").LastPaint());
    ExpectColorNear(Slot("YF").LastPaint()->color, Color(1, 1, 1));

    // A refresh keeps each layer's own mode and never grants an own end.
    avatar_->SetLayerColor("HF", Color(0.3f, 0.3f, 0.3f), 0, false); // before a gradient: no own end
    Velmora::Data::Game::Get().tintStyle.SetGradKind(TintStyle::GradLuma);
    avatar_->SetLayerColor("YF", Color(0.3f, 0.3f, 0.3f), 0, false); // direct: mode 0, own end
    Velmora::Data::Game::Get().tintStyle.SetMode(Velmora::Data::TintStyle::CurveMode);
    std::vector<std::string> skip{"WB"};
    avatar_->RefreshCurveOnWornExcept(&skip);
    EXPECT_EQ(PaintedMode("YF"), 0);
    EXPECT_EQ(PaintedKind("YF"), 1);
    EXPECT_EQ(PaintedKind("HF"), 0);
    avatar_->RefreshTintStyle();
    EXPECT_EQ(PaintedMode("RM"), 0);
}

} // namespace
} // namespace AvatarTest
