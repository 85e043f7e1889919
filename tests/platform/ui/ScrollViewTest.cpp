/*
 * Drives a scroll view with simulated pointers and checks the content's offset, the clicks that
 * reach a button inside, the linked scroll bar and the glide after a release. The fixture builds
 * the view in code with inertia off, so offsets come out exact until a test turns it on; the last
 * test builds a whole grid from scene text instead. Scrolling starts only after 10 units of a
 * drag, so a pull moves the content 10 less than its length.
 */
#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/ScrollView.h"
#include "tests/platform/ui/UiFixture.h"

using namespace Velmora::Platform;
using namespace Velmora::Platform::Testing;

namespace {

// A 400 x 400 viewport at (100, 100) holding a 1000-unit tall content pinned to its top, with a
// button in the content's first 100 units.
class ScrollViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        view = ui.Box("Scroll", {100, 100, 400, 400});
        content = ui.scene.CreateObject("Content", view);
        auto& r = content->Rect();
        // Anchors and pivot at the top edge make anchoredPosition.y the distance scrolled, from 0
        // at the top to 1000 - 400 = 600 at the bottom. A width delta of 0 between anchors 0 and 1
        // keeps the content as wide as the viewport.
        r.anchorMin = {0, 1};
        r.anchorMax = {1, 1};
        r.pivot = {0, 1};
        r.anchoredPosition = {0, 0};
        r.sizeDelta = {0, 1000};
        // Measured from the content's bottom, 900 to 1000 is its top strip, which lies at 400 to
        // 500 on the screen before scrolling.
        Object* item = ui.Box("Item", {0, 900, 400, 100}, content);
        button = item->AddComponent<Button>();
        button->Clicked.Add([this] { ++clicks; });
        scroll = view->AddComponent<ScrollView>();
        scroll->content = content->GetHandle();
        scroll->inertia = false;
        ui.Frame();
    }
    float ContentY() const { return content->Rect().anchoredPosition.y; }

    UiScene ui;
    Object* view;
    Object* content;
    Button* button;
    ScrollView* scroll;
    int clicks = 0;
};

} // namespace

TEST_F(ScrollViewTest, DragMovesTheContentWithinTheViewport) {
    EXPECT_NE(view->GetComponent<RectMask>(), nullptr); // the viewport clips
    // The content follows the pointer from where the drag began, 10 units after the press.
    ui.Drag({300, 300}, {300, 500});
    EXPECT_FLOAT_EQ(ContentY(), 190);
    ui.Drag({300, 110}, {300, 490});
    EXPECT_FLOAT_EQ(ContentY(), 560);
    ui.Drag({300, 110}, {300, 490}); // more than is left
    // 560 + 370 would be 930, so the offset stops at 600.
    EXPECT_FLOAT_EQ(ContentY(), 600);
    ui.Drag({300, 450}, {300, 120});
    // Downward the first 10 units are lost as well: 600 - (330 - 10) = 280.
    EXPECT_FLOAT_EQ(ContentY(), 280);
    ui.Drag({300, 490}, {300, 110}); // back past the top
    EXPECT_FLOAT_EQ(ContentY(), 0);
    ui.Drag({150, 300}, {450, 300}); // not horizontally
    EXPECT_FLOAT_EQ(content->Rect().anchoredPosition.x, 0);
}

TEST_F(ScrollViewTest, ADragThatStartsOnAButtonDoesNotClickIt) {
    ui.Drag({300, 450}, {300, 520}); // the button covers 400..500 of the screen
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(button->CurrentState(), Button::State::Normal); // released when the drag took over
    EXPECT_FLOAT_EQ(ContentY(), 60);
    ui.Tap({300, 480}); // now 460..560, clipped at 500
    EXPECT_EQ(clicks, 1);
    ui.Tap({300, 520}); // the clipped part takes no taps
    EXPECT_EQ(clicks, 1);
}

TEST_F(ScrollViewTest, ScrollBarFollowsAndDrivesTheContent) {
    Object* track = ui.Box("Bar", {500, 100, 20, 400});
    Object* handle = ui.Box("Handle", {0, 0, 0, 0}, track);
    auto* bar = track->AddComponent<ScrollBar>();
    bar->handleRect = handle->GetHandle();
    bar->SetDirection(ScrollBar::Direction::BottomToTop);
    scroll->verticalScrollbar = Handle<ScrollBar>(bar);
    ui.Frame();
    EXPECT_FLOAT_EQ(bar->Size(), 0.4f);
    EXPECT_FLOAT_EQ(bar->Value(), 1); // the top shows

    // Moving the bar writes the offset at once, with no frame between: (1 - 0.5) * 600 = 300.
    bar->SetValue(0.5f);
    EXPECT_FLOAT_EQ(ContentY(), 300);
    ui.Drag({300, 150}, {300, 490});
    EXPECT_FLOAT_EQ(bar->Value(), 0);
    EXPECT_FLOAT_EQ(scroll->NormalizedPosition(1), 0);

    // The content growing keeps the view in range and the bar in step.
    content->Rect().sizeDelta.y = 500;
    // The height goes from 1000 to 500, which leaves 100 to scroll, so the offset of 600 is pulled
    // back to 100 and the visible share becomes 400 / 500.
    ui.Frame();
    EXPECT_FLOAT_EQ(ContentY(), 100);
    EXPECT_FLOAT_EQ(bar->Size(), 0.8f);
}

TEST_F(ScrollViewTest, InertiaGlidesOnAfterReleaseAndStops) {
    scroll->inertia = true;
    ui.Drag({300, 200}, {300, 300}, 4);
    float released = ContentY();
    EXPECT_GT(scroll->Velocity().y, 0);
    // The loop waits for exactly 0, so the glide has to stop fully and not just fade; the cap of
    // 600 frames turns one that never stops into a failure instead of a hang.
    for (int i = 0; i < 600 && scroll->Velocity().y != 0; ++i)
        ui.Frame();
    EXPECT_GT(ContentY(), released);
    EXPECT_LE(ContentY(), 600);
    EXPECT_EQ(scroll->Velocity().y, 0);
    // A press stops a glide at once.
    ui.Drag({300, 200}, {300, 300}, 4);
    // The pointer goes down and stays down, so the stop comes from the press and not from a
    // release.
    PointerInput::Down(ui.scene, 0, {300, 300});
    ui.Frame();
    EXPECT_EQ(scroll->Velocity().y, 0);
}

TEST(ScrollViewSceneTest, SceneFileBuildsAScrollingGridOfButtons) {
    Scene scene;
    // The scroll view names its content and bar by paths to objects that come later in the text,
    // so the references can be resolved only once those objects exist.
    auto result = scene.LoadText(R"({"objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Scroll",
         "rect": {"anchorMin": {"x": 0, "y": 0}, "anchorMax": {"x": 0, "y": 0}, "pivot": {"x": 0, "y": 0},
                  "anchoredPosition": {"x": 100, "y": 100}, "sizeDelta": {"x": 340, "y": 300}},
         "components": [{"type": "Image"},
                        {"type": "ScrollView", "content": "Canvas/Scroll/Content", "inertia": false,
                         "verticalScrollbar": "Canvas/Bar"}],
         "children": [
           {"name": "Content",
            "rect": {"anchorMin": {"x": 0, "y": 1}, "anchorMax": {"x": 1, "y": 1}, "pivot": {"x": 0, "y": 1},
                     "sizeDelta": {"x": 0, "y": 0}},
            "components": [{"type": "GridLayoutGroup", "cellSize": {"x": 100, "y": 100},
                            "spacing": {"x": 20, "y": 20}, "childAlignment": 1},
                           {"type": "ContentSizeFitter", "verticalFit": 2}],
            "children": [
              {"name": "Plot_a", "components": [{"type": "Image"}, {"type": "Button", "transition": 0}]},
              {"name": "Plot_b", "components": [{"type": "Image"}, {"type": "Button",
                                                 "colors": {"pressedColor": {"r": 1, "g": 0, "b": 0}}}]},
              {"name": "Plot_c", "components": [{"type": "Image"}, {"type": "Button"}]},
              {"name": "Plot_d", "components": [{"type": "Image"}, {"type": "Button"}]},
              {"name": "Plot_e", "components": [{"type": "Image"}, {"type": "Button"}]},
              {"name": "Plot_f", "components": [{"type": "Image"}, {"type": "Button"}]},
              {"name": "Plot_g", "components": [{"type": "Image"}, {"type": "Button"}]}
            ]}
         ]},
        {"name": "Bar", "components": [{"type": "Image"},
                                       {"type": "ScrollBar", "direction": 2, "handleRect": "Canvas/Bar/Handle"}],
         "children": [{"name": "Handle", "components": [{"type": "Image"}]}]}
      ]}]})",
                                 "Grid.json");
    ASSERT_TRUE(result.Ok()) << result.Error();
    scene.Step(1 / 60.f);
    Object* content = scene.FindPath("Canvas/Scroll/Content");
    // A width of 340 holds three cells of 100 and two gaps of 20, so seven buttons take rows of 3,
    // 3 and 1. The height comes to 3 * 100 + 2 * 20 as well, though the file gives 0.
    EXPECT_EQ(content->Rect().Size(), (Vector2{340, 340})); // 3 rows of 3 columns
    auto* bar = scene.FindPath("Canvas/Bar")->GetComponent<ScrollBar>();
    EXPECT_FLOAT_EQ(bar->Size(), 300.f / 340.f);
    EXPECT_FLOAT_EQ(bar->Value(), 1);

    int clicked = 0;
    Object* g = scene.FindPath("Canvas/Scroll/Content/Plot_g");
    g->GetComponent<Button>()->Clicked.Add([&] { ++clicked; });
    auto at = PointerInput::ScreenPosition(*g);
    ASSERT_TRUE(at);
    EXPECT_FLOAT_EQ(at->x, 100 + 50);       // first column
    // Two rows with their gaps take 240 and half a cell 50, so the centre is at 110, still inside
    // the viewport, and a tap there counts.
    EXPECT_FLOAT_EQ(at->y, 400 - 240 - 50); // third row, partly below the viewport's bottom (100)
    PointerInput::Down(scene, 0, *at);
    PointerInput::Up(scene, 0, *at);
    // Press and release both arrive before this step and must still make one click.
    scene.Step(1 / 60.f);
    EXPECT_EQ(clicked, 1);
    // The file gives no alpha for this color, and it reads as 1.
    EXPECT_EQ(scene.FindPath("Canvas/Scroll/Content/Plot_b")->GetComponent<Button>()->colors.pressedColor,
              (Color{1, 0, 0, 1}));
}
