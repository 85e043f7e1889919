/*
 * Drives a colour plate through whole flights: a tap on an empty plate keeps the bars' colour, a
 * tap on a filled one gives it back to the panel, and either takes effect when three dots have
 * landed. PlateScene paints its target with whatever the panel reports, so a test reads the
 * outcome from the layer. Tests tap, run frames with Land until the flight ends, then compare.
 */
#include "tinting/ColorPlateSlot.h"

#include <cmath>

#include <gtest/gtest.h>

#include "data/Game.h"
#include "data/TintStyle.h"
#include "tests/tinting/ColorPanelFixture.h"

using namespace Velmora::Platform;
using namespace Velmora::Testing;
using Velmora::Data::TintStyle;
using Velmora::Tinting::ColorPlateSlot;
using Velmora::Tinting::LayerColorController;

namespace {

// The stray group and the COLOR child are in place before the slot component is added, so the slot
// meets both when it starts.
struct PlateScene : ColorPanelScene {
    Object* plateObject;
    ColorPlateSlot* plate;
    Image* swatch;

    PlateScene() {
        plateObject = Box("Plate", {40, 310, 48, 48}, root);
        plateObject->AddComponent<CanvasGroup>(); // a stray group on the plate is removed
        swatch = Box("COLOR", {6, 6, 36, 36}, plateObject)->GetComponent<Image>();
        plate = plateObject->AddComponent<ColorPlateSlot>();
        // The layer takes what the panel reports, as the wardrobe has the avatar paint it.
        panel->ColorChosen.Add([this](Color c) { target->color = c; });
        panel->SetTintTarget(target->color);
        Frame();
    }
    void Tap() { plate->plateButton->Clicked.Invoke(); }
    // Dots hang on the canvas and not on the plate, so deactivating the plate would not take them
    // along. One already marked for destruction counts as gone.
    std::vector<Object*> Dots() const {
        std::vector<Object*> dots;
        for (Object* o : canvas->Children())
            if (o->Name() == "ColorDot" && !o->IsDestroyPending()) dots.push_back(o);
        return dots;
    }
    // Frames until the flight is over; the number of frames it took.
    int Land() {
        int frames = 0;
        // The cap of 600 frames, ten seconds, keeps a flight that never ends from hanging the run.
        while (plate->flying && frames < 600) {
            Frame();
            ++frames;
        }
        // One more frame, left out of the count, so that a late second report would show in the
        // event counts.
        Frame();
        return frames;
    }
};

} // namespace

TEST(ColorPlates, AFirstTapStoresAndTheNextGivesBack) {
    PlateScene s;
    EXPECT_FALSE(s.plateObject->HasComponent<CanvasGroup>() &&
                 !s.plateObject->GetComponent<CanvasGroup>()->IsDestroyPending());
    EXPECT_EQ(s.swatch->color, ColorPlateSlot::EmptyColor);
    // The swatch covers 36 of the plate's 48 units each way, so it has to let taps through to the
    // button.
    EXPECT_FALSE(s.swatch->raycastTarget);
    EXPECT_EQ(s.plate->plateButton->transition, Button::Transition::None);

    s.panel->SetBarColor({0.2f, 0.6f, 0.9f, 1});
    Color stored = s.panel->BarColor();
    s.Tap();
    EXPECT_TRUE(s.plate->flying);
    ASSERT_EQ(s.Dots().size(), 3u); // one dot per bar, from its handle
    EXPECT_TRUE(Near(s.Dots()[0]->GetComponent<Image>()->color, stored));
    EXPECT_EQ(s.swatch->color, ColorPlateSlot::EmptyColor); // the swatch fills when the dots land
    s.Land();
    EXPECT_TRUE(s.plate->hasColor);
    EXPECT_TRUE(Near(s.swatch->color, stored));
    EXPECT_TRUE(s.Dots().empty());

    s.panel->SetBarColor({1, 1, 0, 1}); // the player moves on
    // Taken after SetBarColor, which reports the yellow itself; the recall may add one report and
    // no more.
    int events = s.tintEvents;
    s.Tap();
    EXPECT_EQ(s.swatch->color, ColorPlateSlot::EmptyColor); // given back at once
    s.Land();
    EXPECT_FALSE(s.plate->hasColor);
    EXPECT_EQ(s.tintEvents, events + 1);
    EXPECT_TRUE(Near(s.target->color, stored)); // the exact colour, not the bars' rounding of it
}

TEST(ColorPlates, RecallingRedSendsTheDotsWhereTheHandlesLand) {
    PlateScene s;
    s.panel->SetBarColor({1, 0, 0, 1});
    s.Tap();
    s.Land();
    s.panel->SetBarColor({0.3f, 0.3f, 0.8f, 1});
    // Predicted while the bars still show another colour, so the answer must come from the value
    // asked for and not from where a handle stands. Full-value red sits at 0.5 on the value bar.
    Vector2 targets[] = {LayerColorController::PredictHandleCenter(s.hue, 0),
                         LayerColorController::PredictHandleCenter(s.sat, 1),
                         LayerColorController::PredictHandleCenter(s.val, 0.5f)};
    s.Tap();
    // The last drawn frame of the flight shows each dot on its target.
    std::vector<Vector2> last;
    // Positions are read before each frame, so the frame that removes the dots ends the loop and
    // leaves the last drawn positions in the list.
    for (int guard = 0; guard < 600 && !s.Dots().empty(); ++guard) {
        last.clear();
        for (Object* dot : s.Dots())
            last.push_back(dot->Rect().LocalToWorld({0, 0}));
        s.Frame();
    }
    ASSERT_EQ(last.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(last[i].x, targets[i].x, 0.01f) << i;
        EXPECT_NEAR(last[i].y, targets[i].y, 0.01f) << i;
    }
    s.Land();
    EXPECT_EQ(s.hue->Value(), 0);
    EXPECT_EQ(s.sat->Value(), 1);
    EXPECT_EQ(s.val->Value(), 0.5f);
    EXPECT_EQ(s.target->color, (Color{1, 0, 0, 1}));
}

TEST(ColorPlates, FlightsTakeTheirTimeAndIgnoreTaps) {
    // 0.42 seconds are 25.2 frames, so the flight ends in the 26th. NaN flies just as long, while
    // zero and a negative duration both end after 3 frames.
    struct Case {
        float flyDuration;
        int frames; // at 60 frames a second
    } cases[] = {{0.42f, 26}, {0, 3}, {NAN, 26}, {-5, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flyDuration);
        PlateScene s;
        s.plate->flyDuration = c.flyDuration;
        s.Tap();
        s.Tap(); // ignored while flying
        EXPECT_EQ(s.Dots().size(), 3u);
        EXPECT_EQ(s.Land(), c.frames);
        EXPECT_TRUE(s.plate->hasColor);
    }
}

TEST(ColorPlates, ARecallInTwoColourStyleMovesTheEditedStop) {
    PlateScene s;
    Velmora::Data::Game::Get().tintStyle.SetGradKind(TintStyle::GradLuma);
    s.panel->SetBarColor({0, 0.8f, 0.4f, 1});
    s.Tap();
    s.Land();
    s.ClickChip("渐变止");
    Color layer = s.target->color;
    s.Tap();
    s.Land();
    // The tolerance is just over one 8-bit step, 1/255 or 0.0039.
    EXPECT_TRUE(Near(Velmora::Data::Game::Get().tintStyle.GradientEnd(), {0, 0.8f, 0.4f}, 0.004f));
    EXPECT_EQ(s.target->color, layer);
}

// The cut falls where the swatch is already empty and the panel has not yet taken the colour, so
// the plate must take it back or it would be lost.
TEST(ColorPlates, AFlightCutShortTidiesUpAndKeepsTheColour) {
    enum class Cut { HidePanel, DisablePlate, DeactivatePlate };
    for (Cut cut : {Cut::HidePanel, Cut::DisablePlate, Cut::DeactivatePlate}) {
        SCOPED_TRACE(static_cast<int>(cut));
        PlateScene s;
        s.panel->SetBarColor({0.9f, 0.1f, 0.5f, 1});
        s.Tap();
        s.Land();
        Color stored = s.swatch->color;
        s.panel->SetBarColor({0.1f, 0.9f, 0.5f, 1});
        Color shown = s.target->color;
        s.Tap(); // recall: the swatch empties at once
        s.Frame();
        switch (cut) {
        case Cut::HidePanel:
            s.panel->HidePanel();
            break;
        case Cut::DisablePlate:
            s.plate->SetEnabled(false);
            break;
        case Cut::DeactivatePlate:
            s.plateObject->SetActive(false);
            break;
        }
        s.Frame();
        s.Frame();
        EXPECT_FALSE(s.plate->flying);
        EXPECT_TRUE(s.Dots().empty());
        EXPECT_TRUE(s.plate->hasColor);
        EXPECT_EQ(s.swatch->color, stored);
        EXPECT_EQ(s.target->color, shown); // nothing applied behind a hidden panel

        // Back on screen the plate answers again.
        s.plate->SetEnabled(true);
        s.plateObject->SetActive(true);
        s.panel->ShowPanel();
        s.Tap();
        s.Land();
        EXPECT_FALSE(s.plate->hasColor);
        EXPECT_TRUE(Near(s.target->color, stored));
    }
}

TEST(ColorPlates, TapsWithoutPanelSwatchOrBarsChangeNothing) {
    UiScene ui;
    TintSandbox sandbox;
    Object* lone = ui.Box("Plate", {0, 0, 48, 48});
    auto* plate = lone->AddComponent<ColorPlateSlot>();
    plate->OnPlateClicked(); // no panel, no swatch
    EXPECT_FALSE(plate->flying);

    Object* panelObject = ui.Box("CHANGECOLOR", {0, 100, 900, 300}, nullptr, false);
    // This plate has a swatch and a panel, but no handle from which a dot could start.
    panelObject->AddComponent<LayerColorController>(); // a panel without bars
    Object* second = ui.Box("Plate2", {0, 0, 48, 48});
    ui.Box("COLOR", {6, 6, 36, 36}, second);
    auto* plate2 = second->AddComponent<ColorPlateSlot>();
    plate2->OnPlateClicked();
    EXPECT_FALSE(plate2->flying);
    EXPECT_FALSE(plate2->hasColor);
}

TEST(ColorPlates, TheDotIsASoftDisc) {
    TintSandbox sandbox;
    Handle<Sprite> dot = ColorPlateSlot::DotSprite();
    ASSERT_TRUE(dot);
    EXPECT_EQ(ColorPlateSlot::DotSprite(), dot); // built once
    Texture& tex = *dot->GetTexture();
    EXPECT_EQ(tex.Width(), 32);
    EXPECT_EQ(dot->PixelsPerUnit(), 32);
    // The centre lies at 15.5, so column 1 and row 30 are both 14.5 away and share the alpha 74.
    // The edge falls from 255 at column 2 to 0 at column 0.
    struct Case {
        int x, y;
        int alpha;
    } cases[] = {{16, 16, 255}, {0, 0, 0}, {31, 16, 0}, {0, 16, 0}, {1, 16, 74}, {2, 16, 255}, {16, 30, 74}};
    for (const Case& c : cases)
        EXPECT_NEAR(tex.GetPixel(c.x, c.y).a, c.alpha, 1) << c.x << "," << c.y;
    EXPECT_EQ(tex.GetPixel(16, 16).r, 255);
}
