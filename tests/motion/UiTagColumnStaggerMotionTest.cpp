// The tag column stagger and the selected tag's slide.
#include <gtest/gtest.h>

#include "motion/UiTagColumnStaggerMotion.h"
#include "motion/UiTagSelectMotion.h"
#include "platform/core/Scene.h"
#include "platform/ui/VerticalLayoutGroup.h"

using namespace Velmora::Platform;
using namespace Velmora::Motion;

namespace {

constexpr float Step = 1.0f / 60.0f;

// The scene must stay the first member: members are initialised in declaration order, and root is
// created from it. The buttons are added before the stagger motion, so it meets a complete column
// whenever it looks for them.
struct Column {
    Scene scene;
    Object* root = scene.CreateObject("TagA");
    UiTagColumnStaggerMotion* motion = nullptr;
    std::vector<Object*> buttons;
    explicit Column(int count) {
        for (int i = 0; i < count; ++i) {
            Object* b = scene.CreateObject("Tag" + std::to_string(i), root);
            b->AddComponent<UiTagSelectMotion>();
            buttons.push_back(b);
        }
        motion = root->AddComponent<UiTagColumnStaggerMotion>();
    }
};

// With a delay of 0.04 s the sixth button trails the first by 5 × 0.04 = 0.2 s, or 12 frames. Even
// without a delay at least 30 frames must pass, since the slide itself takes time.
TEST(UiTagColumnStaggerMotion, ShowStaggersAndEnds) {
    struct Case {
        float delay;
        int minFrames, maxFrames;
    } cases[] = {{0.04f, 30, 45}, {0, 30, 40}};
    for (const Case& c : cases) {
        Column col(6);
        col.motion->SetStaggerDelay(c.delay);
        int done = 0;
        col.motion->PlayShow([&] { ++done; });
        float peak = 0;
        int frames = 0;
        while (!done && frames < 200) {
            col.scene.Step(Step);
            ++frames;
            peak = std::max(peak, col.root->Rect().anchoredPosition.x);
        }
        EXPECT_EQ(done, 1);
        EXPECT_GE(frames, c.minFrames) << c.delay;
        EXPECT_LE(frames, c.maxFrames) << c.delay;
        EXPECT_NEAR(peak, 133.5f, 1.0f); // the column overshoots on its way to 100
        // The loop stops on the frame that calls back, so the column must already be exactly on
        // 100 when its owner is told.
        EXPECT_EQ(col.root->Rect().anchoredPosition.x, 100);
        // Column gives its buttons no CanvasGroup, so the motions must have added one by now.
        EXPECT_TRUE(col.buttons[5]->GetComponent<CanvasGroup>()->blocksRaycasts);
    }
}

// The show starts one frame into the hide. The hide's callback must then be dropped, not called
// late, and its deactivation of the column must not happen either.
TEST(UiTagColumnStaggerMotion, HideThenShowCancelsTheHide) {
    Column col(3);
    col.motion->SnapShown();
    int hid = 0, shown = 0;
    col.motion->PlayHide([&] { ++hid; });
    col.scene.Step(Step);
    col.motion->PlayShow([&] { ++shown; });
    for (int i = 0; i < 120; ++i)
        col.scene.Step(Step);
    EXPECT_EQ(hid, 0);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(col.root->ActiveSelf());

    col.motion->PlayHide([&] { ++hid; });
    for (int i = 0; i < 120; ++i)
        col.scene.Step(Step);
    EXPECT_EQ(hid, 1);
    EXPECT_FALSE(col.root->ActiveSelf()); // a finished hide leaves the column inactive

    col.motion->SetShownX(100);
    col.motion->SetHiddenX(0);
    // The distance is measured from ShownX towards the side HiddenX is on at that moment: 0 lies
    // below 100, giving 100 - 40 = 60, while 150 lies above it, giving 100 + 40 = 140.
    col.motion->SetSlideDistance(40);
    EXPECT_EQ(col.motion->HiddenX(), 60);
    col.motion->SetHiddenX(150);
    col.motion->SetSlideDistance(40);
    EXPECT_EQ(col.motion->HiddenX(), 140);
}

TEST(UiTagSelectMotion, SlidesOutAndStaysOnItsLayoutPlace) {
    Scene scene;
    Object* column = scene.CreateObject("Column");
    column->Rect().sizeDelta = {100, 300};
    auto* layout = column->AddComponent<VerticalLayoutGroup>();
    Object* tag = scene.CreateObject("Tag", column);
    auto* select = tag->AddComponent<UiTagSelectMotion>();
    // The layout needs a step to place the tag; read earlier, the x would not be the layout's
    // place.
    scene.Step(Step);
    float place = tag->Rect().anchoredPosition.x;
    select->SetSelected(true);
    for (int i = 0; i < 60; ++i)
        scene.Step(Step);
    EXPECT_FLOAT_EQ(tag->Rect().anchoredPosition.x, place + 20);

    // The layout puts the button back on its place (a column rebuilt while it moved); the
    // offset goes on top of that place again instead of drifting.
    layout->padding.left = 0;
    tag->Rect().anchoredPosition.x = place;
    // The tag starts this deselect already on its place, with the offset of 20 wiped out. Taking
    // the old offset off again would leave it at place - 20.
    select->SetSelected(false);
    for (int i = 0; i < 60; ++i)
        scene.Step(Step);
    EXPECT_FLOAT_EQ(tag->Rect().anchoredPosition.x, place);
    select->SetSelected(true);
    for (int i = 0; i < 60; ++i)
        scene.Step(Step);
    EXPECT_FLOAT_EQ(tag->Rect().anchoredPosition.x, place + 20);
}

} // namespace
