/*
 * Checks how a scroll bar turns value and size into handle anchors, and pointer presses and drags
 * back into a value. Each test builds its own bars on a 500-unit track. The pointer tests run a
 * frame first, so that the handle is laid out before it is hit; with a handle 100 units long, the
 * 400 units of free run stand for the values 0 to 1.
 */
#include <gtest/gtest.h>

#include "platform/ui/ScrollBar.h"
#include "tests/platform/ui/UiFixture.h"

using namespace Velmora::Platform;
using namespace Velmora::Platform::Testing;

namespace {

using Dir = ScrollBar::Direction;

struct BarScene : UiScene {
    Object* track;
    Object* handle;
    ScrollBar* bar;
    // A 500-unit track at (100, 100), horizontal or vertical.
    explicit BarScene(Dir dir) {
        bool vertical = dir == Dir::BottomToTop || dir == Dir::TopToBottom;
        track = Box("Bar", {100, 100, vertical ? 50.f : 500.f, vertical ? 500.f : 50.f});
        handle = Box("Handle", {0, 0, 0, 0}, track);
        handle->Rect().pivot = {0.5f, 0.5f};
        bar = track->AddComponent<ScrollBar>();
        bar->handleRect = handle->GetHandle();
        bar->SetDirection(dir);
    }
    // A screen point at `along` units from the track's start (left or bottom edge).
    Vector2 At(float along) const {
        // 125 is the middle of the track's 50-unit thickness.
        return bar->Axis() == 0 ? Vector2{100 + along, 125} : Vector2{125, 100 + along};
    }
};

} // namespace

TEST(ScrollBarTest, HandleSpansValueTimesFreeSpacePlusSizeInEveryDirection) {
    struct Case {
        Dir dir;
        float value, size;
        float lo, hi; // anchors along the axis
    } cases[] = {
        {Dir::LeftToRight, 0.25f, 0.2f, 0.2f, 0.4f},
        {Dir::RightToLeft, 0.25f, 0.2f, 0.6f, 0.8f},
        {Dir::BottomToTop, 0.25f, 0.2f, 0.2f, 0.4f},
        {Dir::TopToBottom, 0.25f, 0.2f, 0.6f, 0.8f},
        {Dir::LeftToRight, 1, 0.5f, 0.5f, 1},
        {Dir::TopToBottom, 1, 0.5f, 0, 0.5f},
        {Dir::RightToLeft, 0, 0, 1, 1},
        {Dir::BottomToTop, 0.5f, 1, 0, 1},
    };
    // The handle starts at value * (1 - size) and is size long: 0.25 * 0.8 gives 0.2 to 0.4. The
    // two reversed directions use 1 - value, so 0.75 * 0.8 gives 0.6 to 0.8. A size of 1 leaves no
    // free run, and the value no longer moves the handle.
    for (auto& c : cases) {
        BarScene s(c.dir);
        s.bar->SetSize(c.size);
        s.bar->SetValue(c.value);
        auto& r = s.handle->Rect();
        int axis = s.bar->Axis();
        float lo = axis == 0 ? r.anchorMin.x : r.anchorMin.y, hi = axis == 0 ? r.anchorMax.x : r.anchorMax.y;
        float acrossLo = axis == 0 ? r.anchorMin.y : r.anchorMin.x;
        float acrossHi = axis == 0 ? r.anchorMax.y : r.anchorMax.x;
        EXPECT_NEAR(lo, c.lo, 1e-6) << int(c.dir) << " v" << c.value;
        EXPECT_NEAR(hi, c.hi, 1e-6) << int(c.dir) << " v" << c.value;
        EXPECT_EQ(acrossLo, 0);
        EXPECT_EQ(acrossHi, 1);
    }
}

TEST(ScrollBarTest, SetValueNotifiesOnlyOnChangeAndTheSilentSetterNever) {
    BarScene s(Dir::LeftToRight);
    std::vector<float> seen;
    auto id = s.bar->ValueChanged.Add([&](float v) { seen.push_back(v); });
    s.bar->SetValue(0.5f);
    s.bar->SetValue(0.5f);
    s.bar->SetValue(3);   // clamped
    // NaN compares unequal to everything, itself included, so a plain test for change would let it
    // through.
    s.bar->SetValue(NAN); // ignored
    s.bar->SetValueWithoutNotify(0.25f);
    EXPECT_EQ(seen, (std::vector<float>{0.5f, 1}));
    EXPECT_EQ(s.bar->Value(), 0.25f);
    // The silent setter still moves the handle.
    EXPECT_NEAR(s.handle->Rect().anchorMin.x, 0.25f * 0.8f, 1e-6);
    s.bar->ValueChanged.Remove(id);
    // The value changes again, but the removed listener must not hear it.
    s.bar->SetValue(0.75f);
    EXPECT_EQ(seen.size(), 2u);
}

TEST(ScrollBarTest, PressOnTrackJumpsTheHandleCentreToThePointer) {
    struct Case {
        Dir dir;
        float value;
    } cases[] = {{Dir::LeftToRight, 0.75f},
                 {Dir::RightToLeft, 0.25f},
                 {Dir::BottomToTop, 0.75f},
                 {Dir::TopToBottom, 0.25f}};
    for (auto& c : cases) {
        BarScene s(c.dir);
        s.bar->SetValue(c.dir == Dir::LeftToRight || c.dir == Dir::BottomToTop ? 0 : 1); // handle at 0..100
        s.Frame();
        int changes = 0;
        s.bar->ValueChanged.Add([&](float) { ++changes; });
        // Handle length 100 of 500; its centre at 350 leaves (350 - 50) / 400 = 0.75 of the free run.
        s.Tap(s.At(350));
        // Reversed bars count from the far end, so the same press gives 1 - 0.75 = 0.25. Press and
        // release together report one change.
        EXPECT_NEAR(s.bar->Value(), c.value, 1e-5) << int(c.dir);
        EXPECT_EQ(changes, 1);
    }
}

TEST(ScrollBarTest, DraggingTheHandleKeepsWhereItWasGrabbed) {
    BarScene s(Dir::LeftToRight);
    s.bar->SetValue(0.75f); // handle over 300..400
    s.Frame();
    // Grab 30 units left of the centre, pull 100 units right: the centre goes to 450, the end.
    s.Drag(s.At(320), s.At(420));
    EXPECT_NEAR(s.bar->Value(), 1, 1e-5);
    // The handle now covers 400 to 500 and is again held 30 left of its centre, so the centre
    // lands at 150: (150 - 50) / 400 = 0.25.
    s.Drag(s.At(420), s.At(120));
    EXPECT_NEAR(s.bar->Value(), 0.25f, 1e-5);

    // Not interactable: presses and drags leave it alone.
    s.bar->interactable = false;
    // On an interactable bar this drag would grab the handle's left edge and carry its centre to
    // 450, giving 1.
    s.Drag(s.At(100), s.At(400));
    EXPECT_NEAR(s.bar->Value(), 0.25f, 1e-5);
}
