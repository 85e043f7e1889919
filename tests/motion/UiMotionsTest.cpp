// Press, fade and slide motions: their spring numbers and the states owners rely on.
#include <gtest/gtest.h>

#include <algorithm>

#include "motion/UiButtonPressMotion.h"
#include "motion/UiFadeMotion.h"
#include "motion/UiSlideMotion.h"
#include "platform/core/Scene.h"

using namespace Velmora::Platform;
using namespace Velmora::Motion;

namespace {

// One frame at 60 frames per second. The frame counts expected below hold only for this step
// length.
constexpr float Step = 1.0f / 60.0f;
const PointerEventData Pointer{};

// Both extremes start outside the scales these tests expect, so the first sampled frame replaces
// them. If no frame runs, they stay at 10 and -10 and the range checks fail.
struct Extremes {
    int frames = 0;
    float lowest = 10, highest = -10;
};

// Frames until the press motion is idle again (or 200), with the scale's extremes on the way.
Extremes RunPress(Scene& scene, UiButtonPressMotion& m, Object& o, bool stopAtTarget = false) {
    Extremes e;
    // A held button keeps pressed true, so this condition alone would run a hold to the 200 cap.
    // The cap also turns a motion that never ends into a wrong frame count instead of a hang.
    while (e.frames < 200 && (m.animating || m.pressed)) {
        scene.Step(Step);
        ++e.frames;
        e.lowest = std::min(e.lowest, o.Rect().localScale.x);
        e.highest = std::max(e.highest, o.Rect().localScale.x);
        // Ends a hold once both the distance to the target and the velocity are under 0.002. It
        // comes after the counting, so the settling frame is included in the result.
        if (stopAtTarget && m.spring.IsSettled(0.002f, 0.002f)) break;
    }
    return e;
}

// The expected numbers mirror each other: 0.1 down to 0.9 overshoots by 0.038 to 0.862, and 0.1 up
// to 1 overshoots by 0.038 to 1.038, each in 20 frames.
TEST(UiButtonPressMotion, HoldAndReleaseFollowTheSpring) {
    Scene scene;
    Object* o = scene.CreateObject("Key");
    auto* m = o->AddComponent<UiButtonPressMotion>();
    m->OnPointerDown(Pointer);
    Extremes held = RunPress(scene, *m, *o, true);
    EXPECT_EQ(held.frames, 20);
    EXPECT_NEAR(held.lowest, 0.862f, 0.002f);
    EXPECT_NEAR(o->Rect().localScale.x, 0.9f, 0.002f);

    // The hold stops within 0.002 of 0.9, not exactly on it. Starting from 0.9 itself keeps that
    // remainder out of the release's numbers.
    m->spring.Reset(0.9f);     // released from rest on 0.9
    m->OnPointerExit(Pointer); // exit while held is a release
    EXPECT_FALSE(m->pressed);
    Extremes released = RunPress(scene, *m, *o);
    EXPECT_EQ(released.frames, 20);
    EXPECT_NEAR(released.highest, 1.038f, 0.002f);
    // Compared exactly: the motion must end by writing the full scale, not by stopping somewhere
    // within the settle tolerance.
    EXPECT_EQ(o->Rect().localScale, Vector2(1, 1));
    EXPECT_FALSE(m->animating);
}

// Down and up with no step between them leave the spring no distance to travel, so a single step
// ends the motion and the scale never shows a dip.
TEST(UiButtonPressMotion, PressAndReleaseInOneFrameAndPulse) {
    Scene scene;
    Object* o = scene.CreateObject("Key");
    auto* m = o->AddComponent<UiButtonPressMotion>();
    m->OnPointerDown(Pointer);
    m->OnPointerUp(Pointer);
    scene.Step(Step);
    EXPECT_EQ(o->Rect().localScale, Vector2(1, 1));
    EXPECT_FALSE(m->animating);

    m->Pulse(); // a tap: a dip from pressScale back to 1
    EXPECT_FLOAT_EQ(m->spring.Value, 0.9f);
    EXPECT_FLOAT_EQ(m->spring.Target, 1);
    // The first drawn frame is already on the way up from 0.9, so the scale lies strictly between
    // the two ends.
    scene.Step(Step);
    EXPECT_GT(o->Rect().localScale.x, 0.9f);
    EXPECT_LT(o->Rect().localScale.x, 1.0f);
    RunPress(scene, *m, *o);
    EXPECT_EQ(o->Rect().localScale, Vector2(1, 1));
}

TEST(UiFadeMotion, FadesAndInput) {
    Scene scene;
    Object* o = scene.CreateObject("Panel");
    auto* f = o->AddComponent<UiFadeMotion>();
    CanvasGroup* g = f->Group();
    ASSERT_TRUE(g);
    EXPECT_TRUE(f->IsVisible());
    EXPECT_EQ(g->alpha, 1);

    f->FadeOut();
    EXPECT_FALSE(g->blocksRaycasts); // input goes off at once
    EXPECT_FALSE(g->interactable);
    scene.Step(0.1f);
    EXPECT_NEAR(g->alpha, 0.5f, 0.01f);
    f->FadeIn(); // from where it stands, input back at once
    EXPECT_TRUE(g->blocksRaycasts);
    // Alpha stood near 0.5 after 0.1 s of fading out, so these 0.3 s are more than the way back
    // needs.
    scene.Step(0.1f);
    scene.Step(0.1f);
    scene.Step(0.1f);
    EXPECT_EQ(g->alpha, 1);

    f->SetDuration(0); // floored at 0.01 s: done on the first step of a 1/60 s frame
    EXPECT_FLOAT_EQ(f->Duration(), 0.01f);
    f->FadeOut();
    scene.Step(Step);
    scene.Step(Step);
    EXPECT_EQ(g->alpha, 0);
    EXPECT_FALSE(f->anim.IsRunning());
}

TEST(UiFadeMotion, InactiveObjectsAndOwnerSnaps) {
    Scene scene;
    Object* o = scene.CreateObject("Panel");
    o->SetActive(false);
    auto* f = o->AddComponent<UiFadeMotion>();
    // This asks for a visible start. If activation applied it over the earlier SnapHidden, the
    // panel would come up shown.
    f->startHidden = false;
    f->SnapHidden(); // the owner's state outlives the deferred creation
    o->SetActive(true);
    EXPECT_FALSE(f->IsVisible());
    EXPECT_EQ(f->Group()->alpha, 0);

    o->SetActive(false);
    // No scene step follows here: on an inactive object both fades must set their end state, alpha
    // and input, within the call.
    f->FadeIn();
    EXPECT_EQ(f->Group()->alpha, 1);
    EXPECT_TRUE(f->Group()->blocksRaycasts);
    f->FadeOut();
    EXPECT_EQ(f->Group()->alpha, 0);
    EXPECT_FALSE(f->Group()->interactable);

    Object* p = scene.CreateObject("Hidden");
    p->SetActive(false);
    auto* h = p->AddComponent<UiFadeMotion>();
    // No owner call is made on this one, so startHidden alone decides the state on activation.
    h->startHidden = true;
    p->SetActive(true);
    EXPECT_FALSE(h->IsVisible());
    EXPECT_EQ(h->Group()->alpha, 0);
}

// A relative close is the rest plus or minus the distance of 280: from 30, left gives -250 and
// right gives 310. An absolute close is -420 whatever the rest or the side. Only x moves; y stays
// 70.
TEST(UiSlideMotion, ClosedPlaces) {
    struct Case {
        const char* what;
        UiSlideFrom from;
        bool absolute;
        float restX;
        float closedX;
    } cases[] = {
        {"relative from the left", UiSlideFrom::Left, false, 30, 30 - 280},
        {"relative from the right", UiSlideFrom::Right, false, 30, 30 + 280},
        {"absolute", UiSlideFrom::Left, true, 0, -420},
        {"absolute from another rest", UiSlideFrom::Right, true, -5, -420},
    };
    for (const Case& c : cases) {
        Scene scene;
        Object* o = scene.CreateObject("Maleta");
        // Set before the component is added, so the motion can take it as its rest. SnapClosed
        // then moves the rect away, and Open has to find this value again.
        o->Rect().anchoredPosition = {c.restX, 70};
        auto* s = o->AddComponent<UiSlideMotion>();
        s->SetSlideFrom(c.from);
        s->SetUseAbsoluteClosedX(c.absolute);
        s->SnapClosed();
        EXPECT_EQ(o->Rect().anchoredPosition, Vector2(c.closedX, 70)) << c.what;
        s->Open();
        int frames = 0;
        while (s->animating && frames < 300) {
            scene.Step(Step);
            ++frames;
        }
        EXPECT_LT(frames, 300) << c.what;
        EXPECT_EQ(o->Rect().anchoredPosition, Vector2(c.restX, 70)) << c.what; // exactly on target
    }
}

// With the rest at x 0, opening runs from -420 up to 0. The loop goes on for 120 frames, long past
// the landing, so that a later bounce in either direction would be caught.
TEST(UiSlideMotion, AbsoluteOpeningLandsAtRestOnce) {
    Scene scene;
    Object* o = scene.CreateObject("Maleta");
    auto* s = o->AddComponent<UiSlideMotion>();
    s->SetUseAbsoluteClosedX(true);
    s->SnapClosed();
    s->Open();
    float most = -1000;
    int landed = -1;
    for (int i = 0; i < 120; ++i) {
        float before = o->Rect().anchoredPosition.x;
        scene.Step(Step);
        float x = o->Rect().anchoredPosition.x;
        most = std::max(most, x);
        EXPECT_GE(x, before) << "the opening panel moves back out at frame " << i;
        if (landed < 0 && x == 0) landed = i;
    }
    EXPECT_LE(most, 0);
    EXPECT_EQ(o->Rect().anchoredPosition.x, 0);
    EXPECT_FALSE(s->animating) << "landed, not bouncing";
    EXPECT_EQ(landed, 4) << "the spring's first arrival at rest, on the fifth frame";

    s->Close(); // closing may swing past -420: only positive offsets are mirrored
    float least = 0;
    for (int i = 0; i < 120; ++i) {
        scene.Step(Step);
        least = std::min(least, o->Rect().anchoredPosition.x);
    }
    EXPECT_LT(least, -420);
    EXPECT_EQ(o->Rect().anchoredPosition.x, -420);

    // A negative distance is floored at 0; kept as -5, it would put the closed place on the
    // opposite side of the rest.
    s->SetSlideDistance(-5);
    EXPECT_EQ(s->SlideDistance(), 0);
}

} // namespace
