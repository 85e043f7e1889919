/*
 * Checks the colour panel from its arithmetic up to its behaviour in a scene. ResolveTint turns
 * three bar positions into a colour, and ValueSliderFrom finds the value position for a colour.
 * The scene tests move bars, click the two-colour chips or set an exact colour, then count the
 * reports that come out: bar moves are gathered until a frame runs, while SetBarColor reports
 * within the call. The tint style in Data::Game is shared state, and its edit point decides
 * whether a change goes to the layer or to the end stop.
 */
#include "tinting/LayerColorController.h"

#include <cmath>

#include <gtest/gtest.h>

#include "actions/RandomSettingsPanel.h"
#include "data/Game.h"
#include "data/TintStyle.h"
#include "platform/core/Log.h"
#include "platform/image/ColorHsv.h"
#include "tests/tinting/ColorPanelFixture.h"
#include "tinting/SpriteBrighten.h"

using namespace Velmora::Platform;
using namespace Velmora::Testing;
using Velmora::Actions::RandomSettingsPanel;
using Velmora::Data::TintStyle;
using Velmora::Tinting::LayerColorController;
using Velmora::Tinting::SpriteBrighten;

namespace {

Color FromHsv(float h, float s, float v) {
    return ColorHsv::ToRgb(h, s, v);
}

} // namespace

TEST(BarMaths, ResolveTintFollowsTheValueCurve) {
    // Below 0.5 the value is (t / 0.5) to the power 1.3, so 0.25 gives 0.5^1.3, about 0.406. Above
    // 0.5 the pure colour is mixed with white, and 0.75 is half way there.
    const float dark = std::pow(0.5f, 1.3f);
    Color pure = FromHsv(0.3f, 0.8f, 1);
    struct Case {
        float h, s, t;
        Color expected;
    } cases[] = {
        {0.3f, 0.8f, 0.5f, pure},
        {0.3f, 0.8f, 0.25f, FromHsv(0.3f, 0.8f, dark)},
        {0.3f, 0.8f, 0.75f, {(pure.r + 1) / 2, (pure.g + 1) / 2, (pure.b + 1) / 2}},
        {0.3f, 0.8f, 1, {1, 1, 1}},
        {0.3f, 0.8f, 0, {0, 0, 0}},
        {0.3f, 0.8f, -0.2f, {0, 0, 0}},
        {0.3f, 0.8f, 1.4f, {1, 1, 1}},
        {0.7f, 0, 0.5f, {1, 1, 1}},           // no saturation: white at the pure position
        {0.7f, 0, 0.25f, {dark, dark, dark}}, // ... and a grey below it
        {1.6f, 2, 0.5f, {1, 0, 0}},           // h and s clamped: hue 1 is red
        {NAN, NAN, NAN, {1, 1, 1}},           // damaged input reads hue 0, grey, pure
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.h << " " << c.s << " " << c.t);
        Color got = LayerColorController::ResolveTint(c.h, c.s, c.t);
        EXPECT_TRUE(Near(got, c.expected)) << got.r << " " << got.g << " " << got.b;
        EXPECT_EQ(got.a, 1);
    }
    EXPECT_NEAR(LayerColorController::ResolveTint(0, 0, 0.25f).r, 0.406126f, 1e-5f);
}

TEST(BarMaths, ValueSliderFromInvertsTheDarkHalfOnly) {
    // The way back is 0.5 * V^(1/1.3): a V of 0.5 gives 0.5 * 0.58673 = 0.293365. V is the largest
    // channel, so a pale colour with a blue of 0.999 reads as full value.
    struct Case {
        Color color;
        float expected;
    } cases[] = {
        {{1, 0, 0}, 0.5f},
        {{0.996f, 0.5f, 0.2f}, 0.5f},  // V >= 0.995: the pure position
        {{0.9f, 0.95f, 0.999f}, 0.5f}, // pale colours never reach the light half
        {{0, 0, 0}, 0},
        {{0.5f, 0.5f, 0.5f}, 0.293365f},
        {{NAN, 2, -1}, 0.5f}, // clamped: (0, 1, 0) is a full-value green
    };
    for (const Case& c : cases)
        EXPECT_NEAR(LayerColorController::ValueSliderFrom(c.color), c.expected, 1e-5f)
            << c.color.r << " " << c.color.g << " " << c.color.b;
    // Back and forth through the dark half lands on the same value.
    for (float v : {0.05f, 0.2f, 0.5f, 0.8f, 0.99f}) {
        // At hue 0.1 red is the largest channel and equals V, so comparing red compares the value.
        // 0.99 stays below the 0.995 from which the answer is fixed.
        float t = LayerColorController::ValueSliderFrom(FromHsv(0.1f, 0.6f, v));
        EXPECT_NEAR(LayerColorController::ResolveTint(0.1f, 0.6f, t).r, FromHsv(0.1f, 0.6f, v).r, 1e-4f) << v;
    }
}

TEST(ColorPanel, ColoursShownOnTheBarsComeBack) {
    ColorPanelScene s;
    // At saturation 0 every hue gives the same grey, so greys and near whites show the default
    // 0.55. The last colour has saturation 0.03 and hue (4 - 2/3) / 6 = 0.5556.
    struct Case {
        Color color;
        float h, sat, t;
    } cases[] = {
        {{1, 0, 0}, 0, 1, 0.5f},
        {FromHsv(0.62f, 0.4f, 0.5f), 0.62f, 0.4f, 0.293365f},
        {{0.5f, 0.5f, 0.5f}, 0, 0.55f, 0.293365f}, // grey: the default saturation, not 0
        {{1, 1, 1}, 0, 0.55f, 0.5f},               // white shows as the pure position
        {{0.97f, 0.99f, 1}, 0.5556f, 0.55f, 0.5f}, // near white: its hue, the default saturation
    };
    for (const Case& c : cases) {
        s.panel->SetBarColor(c.color);
        EXPECT_NEAR(s.hue->Value(), c.h, 2e-3f);
        EXPECT_NEAR(s.sat->Value(), c.sat, 2e-3f);
        EXPECT_NEAR(s.val->Value(), c.t, 1e-4f);
    }
    // A coloured, not too pale colour survives the round trip through the bar positions.
    for (Color c : {FromHsv(0.9f, 0.3f, 0.7f), FromHsv(0.33f, 0.95f, 0.2f), Color{0.2f, 0.4f, 0.9f}}) {
        s.panel->SetBarColor(c);
        EXPECT_TRUE(Near(s.panel->BarColor(), c, 2e-4f));
    }
}

TEST(ColorPanel, BarMovesApplyOncePerFrameAndSnap) {
    ColorPanelScene s({.marker = true, .markerAt = 0.6f});
    s.target->color = {1, 1, 1, 0.5f};
    s.panel->SetTintTarget(s.target->color);
    // SetTintTarget moves the bars to the layer's colour; this frame would expose a panel that
    // took that for a drag.
    s.Frame();
    ASSERT_EQ(s.tintEvents, 0); // pointing the panel at a layer applies nothing

    // A drag sends many changes in one frame; the colour is worked out and applied once.
    for (float v : {0.1f, 0.2f, 0.3f, 0.35f})
        s.hue->SetValue(v);
    s.sat->SetValue(0.9f);
    s.val->SetValue(0.45f);
    s.Frame();
    EXPECT_EQ(s.tintEvents, 1);
    // The last hue of the frame counts, and 0.45 is too far from the marker at 0.6 to snap.
    Color expected = LayerColorController::ResolveTint(0.35f, 0.9f, 0.45f);
    EXPECT_TRUE(Near(s.lastTint, expected));
    EXPECT_EQ(s.lastTint.a, 0.5f); // the layer keeps its alpha
    s.Frame();
    EXPECT_EQ(s.tintEvents, 1); // nothing moved: nothing applied

    // Saturation falls to 0 from 0.04 but not from 0.05, and 0.0004 is close enough to be left
    // alone. The value bar snaps from 0.03 on either side of the marker and is free 0.05 away.
    struct Snap {
        ScrollBar* bar;
        float moved, expected;
    } snaps[] = {
        {s.sat, 0.03f, 0},    {s.sat, 0.04f, 0},    {s.sat, 0.05f, 0.05f}, {s.sat, 0.0004f, 0.0004f},
        {s.val, 0.63f, 0.6f}, {s.val, 0.57f, 0.6f}, {s.val, 0.65f, 0.65f},
    };
    for (const Snap& c : snaps) {
        SCOPED_TRACE(c.moved);
        s.Move(c.bar, c.moved);
        EXPECT_NEAR(c.bar->Value(), c.expected, 1e-5f);
        // The report has to come from the snapped position, or layer and bars would disagree.
        EXPECT_TRUE(Near(s.lastTint, s.panel->BarColor()));
    }
}

TEST(ColorPanel, TheValueBarSnapsToTheMarkerWhereverTheHandleSizePutsIt) {
    // Handle size 0.2 and the marker at 60 % of the track: the handle is centred on it at 0.625.
    ColorPanelScene s({.marker = true, .markerAt = 0.6f, .handleSize = 0.2f});
    // A handle of 0.2 travels over the other 0.8 of the track, so its centre is at 0.1 + 0.8 * v,
    // and v = 0.625 puts it at 0.6.
    EXPECT_NEAR(LayerColorController::PopSliderValue(s.val), 0.625f, 1e-5f);
    s.panel->SetTintTarget(s.target->color);
    s.Move(s.val, 0.6f);
    EXPECT_NEAR(s.val->Value(), 0.625f, 1e-5f);
    // The marker lies on the bar and must not catch the pointer meant for the handle.
    EXPECT_FALSE(s.val->handleRect->Parent()->FindChild("Pop")->GetComponent<Image>()->raycastTarget);
}

TEST(ColorPanel, TheEndStopIsEditedInsteadOfTheLayer) {
    ColorPanelScene s;
    Velmora::Data::Game::Get().tintStyle.SetGradKind(TintStyle::GradLuma);
    s.target->color = {0.2f, 0.3f, 0.4f, 1};
    s.panel->SetTintTarget(s.target->color);
    s.ClickChip("渐变止");
    ASSERT_EQ(Velmora::Data::Game::Get().tintStyle.EditPoint(), TintStyle::GradientStop::End);
    EXPECT_TRUE(Near(s.panel->BarColor(), Velmora::Data::Game::Get().tintStyle.GradientEnd(),
                     3e-3f)); // the bars show the end stop

    // The first report of the test: neither SetTintTarget nor the chip click made one.
    s.Move(s.hue, 0.8f);
    EXPECT_EQ(s.endEvents, 1);
    EXPECT_EQ(s.tintEvents, 0);
    EXPECT_TRUE(Near(Velmora::Data::Game::Get().tintStyle.GradientEnd(), s.panel->BarColor(), 0.004f));
    EXPECT_TRUE(Near(s.lastEnd, s.panel->BarColor()));

    // Exact colours from the plates or the random outfit follow the same rule.
    s.panel->SetBarColor({0, 0, 1, 1});
    EXPECT_EQ(s.endEvents, 2);
    EXPECT_TRUE(Near(Velmora::Data::Game::Get().tintStyle.GradientEnd(), {0, 0, 1}, 0.004f));

    // Back on the start chip: a drag moves the start stop and tints the layer.
    s.ClickChip("渐变起");
    // The layer's count goes from 0 to 1 only here. With the start chip selected, the start stop
    // and the layer move together.
    s.Move(s.sat, 0.7f);
    EXPECT_EQ(s.tintEvents, 1);
    EXPECT_TRUE(Near(Velmora::Data::Game::Get().tintStyle.GradientStart(), s.panel->BarColor(), 0.004f));
    EXPECT_TRUE(Near(s.lastTint, s.panel->BarColor()));
}

TEST(ColorPanel, ChipsShowTheStopsAndTheEditPoint) {
    ColorPanelScene s;
    Object* start = s.ChipObject("渐变起");
    Object* end = s.ChipObject("渐变止");
    EXPECT_FALSE(start->ActiveSelf()); // one colour: no chips
    EXPECT_FALSE(end->ActiveSelf());

    // No frame runs between changing the style and reading the chips, so they must follow within
    // the call; a refresh once a frame would fail.
    Velmora::Data::Game::Get().tintStyle.SetGradKind(TintStyle::GradVertical);
    Velmora::Data::Game::Get().tintStyle.SetGradientPair({1, 0, 0, 1}, {0, 0, 1, 1});
    EXPECT_TRUE(start->ActiveSelf() && end->ActiveSelf());
    EXPECT_TRUE(Near(s.ChipPart("渐变起", "Swatch")->color, {1, 0, 0}));
    EXPECT_TRUE(Near(s.ChipPart("渐变止", "Swatch")->color, {0, 0, 1}));
    struct Case {
        const char* click;
        Color startRing, endRing;
    } cases[] = {
        {"渐变止", LayerColorController::RingUnselected, LayerColorController::RingSelected},
        {"渐变起", LayerColorController::RingSelected, LayerColorController::RingUnselected},
    };
    for (const Case& c : cases) {
        s.ClickChip(c.click);
        EXPECT_EQ(s.ChipPart("渐变起", "Ring")->color, c.startRing) << c.click;
        EXPECT_EQ(s.ChipPart("渐变止", "Ring")->color, c.endRing) << c.click;
    }

    Velmora::Data::Game::Get().tintStyle.SetGradKind(TintStyle::GradNone);
    EXPECT_FALSE(start->ActiveSelf());
}

TEST(ColorPanel, PointingAtALayerSetsTheStartStopByTheHeldFlagAndTheLock) {
    // A green unlike the red and blue the stops begin with, so a stop that took it cannot be
    // mistaken for one left alone.
    Color layer{0.1f, 0.5f, 0.3f, 1};
    struct Case {
        const char* name;
        bool held, locked;
        Color layerColor;
        Color start, end;
    } cases[] = {
        {"not held: the start stop takes the layer colour", false, false, layer, layer, {0, 0, 1}},
        {"held: both stops take it", true, false, layer, layer, layer},
        {"held on a near-white layer: stops stay", true, false, {0.97f, 0.98f, 1, 1}, {1, 0, 0}, {0, 0, 1}},
        {"locked: stops stay", false, true, layer, {1, 0, 0}, {0, 0, 1}},
        {"locked and held: stops stay", true, true, layer, {1, 0, 0}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ColorPanelScene s;
        auto* settings =
            s.Box("RandomSettings", {0, 0, 10, 10}, nullptr, false)->AddComponent<RandomSettingsPanel>();
        // The lock belongs to the random-settings panel's rules, so each round binds one before
        // the target is set.
        settings->Bind();
        settings->Rules().lockGradient = c.locked;
        Velmora::Data::Game::Get().tintStyle.SetGradKind(TintStyle::GradLuma);
        Velmora::Data::Game::Get().tintStyle.SetGradientPair({1, 0, 0, 1}, {0, 0, 1, 1});
        if (c.held) Velmora::Data::Game::Get().tintStyle.HoldOriginal();
        s.target->color = c.layerColor;
        s.panel->SetTintTarget(s.target->color);
        EXPECT_TRUE(Near(Velmora::Data::Game::Get().tintStyle.GradientStart(), c.start, 0.004f));
        EXPECT_TRUE(Near(Velmora::Data::Game::Get().tintStyle.GradientEnd(), c.end, 0.004f));
        // Pointing at a layer may rewrite the stops, but nobody picked a colour, so nothing is
        // reported.
        EXPECT_EQ(s.tintEvents + s.endEvents, 0);
    }
}

TEST(ColorPanel, ShowingAndHidingKeepsOrDropsTheTarget) {
    ColorPanelScene s;
    EXPECT_EQ(s.Alpha(), 0); // hidden until an item is selected
    EXPECT_FALSE(s.root->GetComponent<CanvasGroup>()->blocksRaycasts);
    s.panel->SetTintTarget(s.target->color);
    // No frame has run since SetTintTarget, so the fade takes its first step within the call.
    EXPECT_GT(s.Alpha(), 0);
    EXPECT_LT(s.Alpha(), 1); // fading in over the panel's own duration
    EXPECT_EQ(s.root->SiblingIndex(), static_cast<int>(s.canvas->ChildCount()) - 1); // drawn on top
    for (int i = 0; i < 18; ++i)
        s.Frame();
    EXPECT_EQ(s.Alpha(), 1);
    s.panel->HidePanel();
    EXPECT_FALSE(s.root->GetComponent<CanvasGroup>()->interactable); // input off at once
    for (int i = 0; i < 18; ++i)
        s.Frame();
    EXPECT_EQ(s.Alpha(), 0);
    EXPECT_TRUE(s.panel->HasTintTarget()); // hiding keeps the target
    // With the target kept, a bar moved behind the hidden panel still reports. After
    // ClearTintTarget neither a drag nor an exact colour does.
    s.Move(s.hue, 0.6f);
    EXPECT_EQ(s.tintEvents, 1);
    s.panel->ClearTintTarget();
    EXPECT_FALSE(s.panel->HasTintTarget());
    s.Move(s.hue, 0.4f);
    s.panel->SetBarColor({0, 0, 1, 1});
    EXPECT_EQ(s.tintEvents, 1); // nothing to tint: nothing reported
}

TEST(ColorPanel, DamagedPanelsAndTargetsAreHandled) {
    {
        SCOPED_TRACE("no bars: defaults, nothing to collect");
        ColorPanelScene s({.bars = false});
        // The null entry shows that CollectBars empties the list it is given instead of adding to
        // it.
        std::vector<ScrollBar*> bars{nullptr};
        s.panel->CollectBars(bars);
        EXPECT_TRUE(bars.empty());
        EXPECT_TRUE(Near(s.panel->BarColor(), LayerColorController::ResolveTint(0, 0.55f, 0.5f)));
        s.panel->SetTintTarget(s.target->color);
        // SetBarColor reports the colour it was given, not one read back from the bars, so it
        // works without them.
        s.panel->SetBarColor({0.3f, 0.6f, 0.1f, 1});
        EXPECT_TRUE(Near(s.lastTint, {0.3f, 0.6f, 0.1f}));
    }
    {
        SCOPED_TRACE("no chips: two-colour edits still reach the stops");
        ColorPanelScene s({.chips = false});
        Velmora::Data::Game::Get().tintStyle.SetGradKind(TintStyle::GradLuma);
        s.panel->SetTintTarget(s.target->color);
        s.Move(s.hue, 0.3f);
        EXPECT_FALSE(s.panel->gradientChipsBound);
        EXPECT_TRUE(Near(Velmora::Data::Game::Get().tintStyle.GradientStart(), s.panel->BarColor(), 0.004f));
    }
    {
        SCOPED_TRACE("the layer image destroyed while it is tinted: the panel holds none");
        ColorPanelScene s;
        // The panel is handed a colour and not the image, so destroying the image leaves it
        // nothing stale to use.
        s.panel->SetTintTarget(s.target->color);
        s.scene.Destroy(&s.target->GetObject());
        s.Frame();
        s.Move(s.hue, 0.3f);
        EXPECT_EQ(s.tintEvents, 1);
        EXPECT_TRUE(s.panel->HasTintTarget());
    }
    {
        SCOPED_TRACE("colours out of range or not finite never reach the layer");
        ColorPanelScene s;
        // The default saturation goes to the bars for greys and near whites, so a NaN here could
        // reach every later colour.
        s.panel->defaultSaturation = NAN;
        s.panel->SetTintTarget(s.target->color);
        s.panel->SetBarColor({NAN, 1.7f, -3, INFINITY});
        Color c = s.lastTint;
        EXPECT_TRUE(std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a));
        EXPECT_TRUE(Near(c, {0, 1, 0}));
        // This NaN heads for the bars, and one bad bar would spoil the colours worked out from it
        // later, so the bars are checked first and a drag after.
        s.panel->SetTintTarget({NAN, NAN, 0.5f, 1}); // a layer colour that went bad elsewhere
        for (ScrollBar* bar : {s.hue, s.sat, s.val})
            EXPECT_TRUE(std::isfinite(bar->Value()));
        s.Move(s.hue, 0.5f);
        EXPECT_TRUE(std::isfinite(s.lastTint.r));
    }
}

TEST(ColorPanel, APanelWithoutRootStillTintsAndNeverShows) {
    UiScene ui;
    TintSandbox sandbox;
    Object* host = ui.Box("Panel", {0, 0, 400, 200}, nullptr, false);
    auto* panel = host->AddComponent<LayerColorController>();
    // Out of range for a clamped colour, so the comparison fails if no report comes.
    Color reported{-1, -1, -1, -1};
    panel->ColorChosen.Add([&](Color c) { reported = c; });
    panel->SetTintTarget({1, 1, 1, 1});
    // The panel must not fade its own object in place of the missing root.
    EXPECT_FALSE(host->HasComponent<CanvasGroup>());
    panel->SetBarColor({0, 0.5f, 1, 1});
    EXPECT_TRUE(Near(reported, {0, 0.5f, 1}));
    panel->HidePanel();
    panel->SnapHidden();
}

// The panel reports and paints nothing: the layer it tints keeps its colour and material until
// the one painter of the avatar's layers is told.
TEST(ColorPanel, TheLayerIsLeftToItsPainter) {
    ColorPanelScene s;
    // SpriteBrighten gives even an unlifted layer a material in curve mode, so an empty one after
    // each step shows that the panel painted nothing.
    Velmora::Data::Game::Get().tintStyle.SetMode(TintStyle::CurveMode);
    s.target->color = {0.2f, 0.6f, 0.4f, 0.8f};
    s.panel->SetTintTarget(s.target->color);
    // The steps share one scene and build on each other; each adds exactly one report, the third
    // from a start stop that tints the layer too.
    struct Step {
        const char* name;
        void (*act)(ColorPanelScene&);
    } steps[] = {
        {"a drag", [](ColorPanelScene& p) { p.Move(p.hue, 0.2f); }},
        {"a plate",
         [](ColorPanelScene& p) {
             // Passed with alpha 1 and reported with the layer's 0.8.
             p.panel->SetBarColor({0.9f, 0.1f, 0.1f, 1});
         }},
        {"the two-colour start",
         [](ColorPanelScene& p) {
             Velmora::Data::Game::Get().tintStyle.SetGradKind(TintStyle::GradLuma);
             p.Move(p.sat, 0.7f);
         }},
    };
    int events = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act(s);
        EXPECT_EQ(s.tintEvents, ++events);
        EXPECT_EQ(s.lastTint.a, 0.8f);
        EXPECT_EQ(s.target->color, (Color{0.2f, 0.6f, 0.4f, 0.8f}));
        EXPECT_FALSE(s.target->material);
        EXPECT_FALSE(s.target->GetObject().HasComponent<SpriteBrighten::LiftMaterial>());
    }
}
