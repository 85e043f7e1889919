// One plot: taps, the 1.4 s hold that arms it, the still badge, the delete and its pop-away.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/ui/Image.h"
#include "wardrobe/ClothingPlotView.h"

using namespace Velmora::Platform;
using Velmora::Data::ClothingItem;
using Velmora::Wardrobe::ClothingPlotView;

namespace {

// Drives a plot built by hand in a bare scene through its pointer handlers and button events,
// stepping the scene in fixed sixtieths of a second so that holds, wiggle and pop-away take the
// same frames on every run. PlotFixture owns the scene, the bound item and the counters that the
// view's callbacks raise; a counter that stands still is how a test sees a swallowed click. The
// release and its click are sent separately, so a test must send both in the order a finger would.
// Arming is shared between plots through ClothingPlotView::armedView, which is why some tests put
// several plots in one scene.
constexpr float Step = 1.0f / 60.0f;
const PointerEventData Primary{};

struct PlotFixture {
    Scene scene;
    ClothingItem item;
    int taps = 0, emptyTaps = 0, deletes = 0;

    PlotFixture() { item.itemId = "YF_1"; }

    // The children's names are the ones the tests look up later. No Button is added here, though
    // Click and HoldAndDelete fetch one from the plot and from the badge, so both have to be there
    // once Bind has returned.
    ClothingPlotView* MakePlot(const char* name, Vector2 picSize = {120, 120}) {
        Object* plot = scene.CreateObject(name);
        plot->Rect().sizeDelta = {140, 140};
        plot->AddComponent<Image>();
        Object* pic = scene.CreateObject("Pic", plot);
        pic->Rect().sizeDelta = picSize;
        pic->AddComponent<Image>();
        scene.CreateObject("Select", plot);
        Object* badge = scene.CreateObject("delete", plot);
        badge->Rect().anchoredPosition = {50, 50};
        badge->AddComponent<Image>();
        auto* view = plot->AddComponent<ClothingPlotView>();
        // The item goes in by address and the callbacks capture this, so the fixture must stay
        // where it is while its plots are in use.
        view->Bind(
            &item, [this](const ClothingItem*) { ++taps; }, false, 0.65f,
            [this](const ClothingItem*) { ++deletes; });
        return view;
    }
    void Run(float seconds) {
        // Rounds to the nearest frame, since cutting off could lose one when the product lands
        // just under a whole number: 1.3 s gives 78 frames and 1.4 s gives 84.
        for (int i = 0, n = static_cast<int>(std::lround(seconds * 60)); i < n; ++i)
            scene.Step(Step);
    }
    // Fires the button directly, with no hit test and no press or release, so the test decides
    // whether a release brings a click.
    static void Click(ClothingPlotView* v) { v->GetObject().GetComponent<Button>()->Clicked.Invoke(); }
    static Object* Badge(ClothingPlotView* v) { return v->GetObject().FindChild("delete"); }
    // Held until armed, then its badge tapped: the plot starts popping away.
    void HoldAndDelete(ClothingPlotView* v) {
        // No release is sent: the finger is still down when the badge fires. 1.5 s is 90 frames,
        // six more than the hold needs.
        v->OnPointerDown(Primary);
        Run(1.5f);
        Badge(v)->GetComponent<Button>()->Clicked.Invoke();
    }
};

TEST(ClothingPlotView, HoldArmsAndTheReleaseIsNoTap) {
    struct Case {
        const char* what;
        float held;
        bool releasedOnPlot;   // the release gives a click
        std::vector<int> taps; // after the release, then after each later click
    } cases[] = {
        {"short press is a tap", 1.3f, true, {1, 2, 3}},
        {"held: the release is swallowed, the next tap calms", 1.4f, true, {0, 0, 1}},
        {"held and lifted off the plot: the next tap is swallowed", 1.4f, false, {0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        PlotFixture f;
        ClothingPlotView* v = f.MakePlot("Plot");
        v->OnPointerDown(Primary);
        f.Run(c.held);
        // The exit comes before the release, as when a finger slides off. A plot that is already
        // armed has to stay armed through it.
        if (!c.releasedOnPlot) v->OnPointerExit(Primary);
        v->OnPointerUp(Primary);
        // Equality counts, so a hold of exactly 1.4 s arms. Raising HoldSeconds above that would
        // make the held cases expect an unarmed plot.
        bool armed = c.held >= ClothingPlotView::HoldSeconds;
        EXPECT_EQ(v->IsArmed(), armed) << c.what;
        EXPECT_EQ(PlotFixture::Badge(v)->ActiveSelf(), armed) << c.what;
        if (c.releasedOnPlot) PlotFixture::Click(v);
        // The first reading is taken after the release, then one more after each further click
        // until there are as many as expected. In the last case nothing clicks on release (0), the
        // first click is swallowed (0), the second calms the plot (0) and the third is a tap (1).
        std::vector<int> seen{f.taps};
        while (seen.size() < c.taps.size()) {
            PlotFixture::Click(v);
            seen.push_back(f.taps);
        }
        EXPECT_EQ(seen, c.taps) << c.what;
    }
}

TEST(ClothingPlotView, OneArmedPlotAndPlotsThatNeverArm) {
    PlotFixture f;
    ClothingPlotView* a = f.MakePlot("A");
    ClothingPlotView* b = f.MakePlot("B");
    ClothingPlotView* empty = f.MakePlot("Empty");
    empty->BindEmpty([&] { ++f.emptyTaps; });
    ClothingPlotView* other = f.MakePlot("Secondary");
    // The three are held through the same frames, so only their binding or button can keep one
    // from arming. B is left out and pressed later.
    for (ClothingPlotView* v : {a, empty, other}) {
        PointerEventData e;
        if (v == other) e.button = PointerButton::Secondary;
        v->OnPointerDown(e);
    }
    f.Run(1.5f);
    EXPECT_TRUE(a->IsArmed());
    EXPECT_FALSE(empty->IsArmed());
    EXPECT_FALSE(other->IsArmed());
    // The long press on the empty plot armed nothing, so it must not swallow this click either.
    PlotFixture::Click(empty);
    EXPECT_EQ(f.emptyTaps, 1);
    EXPECT_FALSE(empty->GetObject().FindChild("Select")->ActiveSelf());

    b->OnPointerDown(Primary);
    f.Run(1.5f);
    EXPECT_TRUE(b->IsArmed());
    EXPECT_FALSE(a->IsArmed()); // calmed by the newer one
    // Calming has to put the rotation back to zero; merely stopping the wiggle would leave the
    // plot tilted.
    EXPECT_EQ(a->GetObject().Rect().localRotation, 0);
    EXPECT_EQ(ClothingPlotView::armedView().Get(), b);
    b->GetObject().SetActive(false); // parked by the grid: calmed
    EXPECT_FALSE(b->IsArmed());
    // No frame runs after the plot is switched off, so the shared handle must be cleared at once
    // and not on the next step.
    EXPECT_FALSE(ClothingPlotView::armedView());
}

TEST(ClothingPlotView, TheBadgeStaysStillWhileThePlotWiggles) {
    PlotFixture f;
    ClothingPlotView* v = f.MakePlot("Plot");
    Object* badge = PlotFixture::Badge(v);
    // Taken before the press, so arming must not shift the badge either. As a child set off by 50,
    // 50 it would swing round with the plot unless the view moved and turned it back.
    Vector2 rest = badge->Rect().WorldPosition();
    v->OnPointerDown(Primary);
    f.Run(1.4f);
    ASSERT_TRUE(v->IsArmed());
    float turned = 0;
    for (int i = 0; i < 30; ++i) {
        f.scene.Step(Step);
        turned = std::max(turned, std::fabs(v->GetObject().Rect().localRotation));
        Vector2 now = badge->Rect().WorldPosition();
        EXPECT_NEAR(now.x, rest.x, 0.01f);
        EXPECT_NEAR(now.y, rest.y, 0.01f);
        EXPECT_FLOAT_EQ(badge->Rect().localRotation, -v->GetObject().Rect().localRotation);
    }
    // Without this lower bound a plot that never turned would pass the checks in the loop.
    EXPECT_GT(turned, 3.0f);
    EXPECT_LE(turned, 4.5f);
}

TEST(ClothingPlotView, DeletePopsAwayAndIgnoresEverything) {
    PlotFixture f;
    ClothingPlotView* v = f.MakePlot("Plot");
    // The handle turns false once the object is destroyed, while v would dangle. After the loop
    // below, only the handle and the counters may be read.
    Handle<Object> plot = v->GetObject().GetHandle();
    f.HoldAndDelete(v);
    EXPECT_EQ(f.deletes, 1);
    EXPECT_TRUE(v->IsDeleting());
    EXPECT_FALSE(PlotFixture::Badge(v)->ActiveSelf());
    PlotFixture::Click(v);
    v->OnPointerDown(Primary);
    // Invoking the event gets past the hidden badge, so the view itself has to refuse a second
    // delete.
    PlotFixture::Badge(v)->GetComponent<Button>()->Clicked.Invoke();
    EXPECT_EQ(f.taps, 0);
    EXPECT_EQ(f.deletes, 1);
    int frames = 0;
    float widest = 0;
    // The cap of 120 frames makes a plot that never goes fail the check below instead of hanging
    // the test.
    while (plot && frames < 120) {
        f.scene.Step(Step);
        ++frames;
        if (plot) widest = std::max(widest, plot->Rect().localScale.x);
    }
    EXPECT_FALSE(plot);
    // 0.61 × 60 is 36.6, so 35 to 38 frames pass.
    EXPECT_NEAR(frames, 0.61f * 60, 2); // about 0.61 s of stages, then gone
    EXPECT_GT(widest, 1.1f);
}

// Frame by frame at 60 frames a second: a squash, a stretch, then one shrink to nothing. The
// plot never turns inside out nor swells far past its neighbours, once it has begun to shrink
// it never comes back to full size, and once gone it stays gone.
TEST(ClothingPlotView, PopAwayReadsAsSquashStretchAndShrink) {
    PlotFixture f;
    ClothingPlotView* v = f.MakePlot("Plot");
    Handle<Object> plot = v->GetObject().GetHandle();
    f.HoldAndDelete(v);
    std::vector<Vector2> scales;
    while (plot && scales.size() < 120) {
        f.scene.Step(Step);
        if (plot) scales.push_back(plot->Rect().localScale);
    }
    ASSERT_FALSE(plot);
    bool squashed = false, stretched = false;
    int shrinkFrom = -1;
    for (std::size_t i = 0; i < scales.size(); ++i) {
        const Vector2& s = scales[i];
        EXPECT_GE(std::min(s.x, s.y), 0) << "frame " << i;
        EXPECT_LE(std::max(s.x, s.y), 1.3f) << "frame " << i;
        squashed = squashed || (s.x > 1.1f && s.y < 0.9f);
        // The stretch counts only once a squash has been seen, which fixes their order.
        stretched = stretched || (squashed && s.y > 1.1f && s.x < 0.9f);
        // Area marks the start of the shrink, because a squash or stretch changes the sides but
        // keeps most of the area: 1.2 × 0.8 is 0.96, while 0.7 × 0.7 is 0.49 and counts.
        if (shrinkFrom < 0 && s.x * s.y < 0.5f) shrinkFrom = static_cast<int>(i);
        if (shrinkFrom >= 0) {
            EXPECT_LT(std::max(s.x, s.y), 1) << "full size again at frame " << i;
        }
        if (i > 0 && scales[i - 1].x == 0 && scales[i - 1].y == 0) {
            EXPECT_EQ(std::max(s.x, s.y), 0) << "a speck again at frame " << i << " after the plot had gone";
        }
    }
    EXPECT_TRUE(squashed);
    EXPECT_TRUE(stretched) << "the stretch follows the squash";
    // If no shrink was found, the full-size check in the loop never ran.
    EXPECT_GE(shrinkFrom, 0);
}

// The scale is held between 0.2 and 1, so 0.1 shows as 0.2 and 1.5 as 1. It goes into localScale
// and leaves the template's size alone, except that a zero size becomes 160 × 160.
TEST(ClothingPlotView, PictureLayout) {
    struct Case {
        Vector2 templateSize;
        float scale;
        Vector2 size;
        float shownScale;
    } cases[] = {
        {{120, 100}, 0.65f, {120, 100}, 0.65f},
        {{120, 120}, 0.1f, {120, 120}, 0.2f},
        {{120, 120}, 1.5f, {120, 120}, 1.0f},
        {{0, 0}, 0.5f, {160, 160}, 0.5f},
    };
    for (const Case& c : cases) {
        PlotFixture f;
        ClothingPlotView* v = f.MakePlot("Plot", c.templateSize);
        // Binds again over MakePlot's binding to bring in the case's scale; null callbacks have to
        // be accepted.
        v->Bind(&f.item, nullptr, false, c.scale, nullptr);
        RectTransform& pic = v->GetObject().FindChild("Pic")->Rect();
        EXPECT_EQ(pic.sizeDelta, c.size);
        EXPECT_EQ(pic.localScale, Vector2(c.shownScale, c.shownScale));
        EXPECT_EQ(pic.anchorMin, Vector2(0.5f, 0.5f));
        EXPECT_FALSE(v->GetObject().FindChild("Pic")->GetComponent<Image>()->Enabled()); // no sprite
        v->SetWorn(true);
        EXPECT_TRUE(v->GetObject().FindChild("Select")->ActiveSelf());
    }
}

} // namespace
