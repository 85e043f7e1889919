/*
 * Drives PointerInput with simulated mouse and touch pointers over small UI scenes, then checks
 * which object a point hits and which handler calls follow, in what order. Recording components
 * append strings such as "item:down" to one shared list, so calls on different objects can be
 * compared as a single sequence. The fixture empties that list before each test, and tests clear
 * it again between phases. After raw Down, Move, Up or Cancel calls a test runs ui.Frame() before
 * it reads the list, while Tap and Drag are used without one.
 */
#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/ScrollView.h"
#include "tests/platform/ui/UiFixture.h"

using namespace Velmora::Platform;
using namespace Velmora::Platform::Testing;

namespace {

// Global because components on separate objects must write into the same sequence; it outlives a
// single test, so stale entries would break the exact comparisons.
std::vector<std::string> g_events;

// Logs every pointer event as "tag:kind".
struct Recorder : Component,
                  PointerDownHandler,
                  PointerUpHandler,
                  PointerClickHandler,
                  PointerEnterHandler,
                  PointerExitHandler {
    std::string tag;
    void Log(const char* kind, const PointerEventData& e) {
        // Pointer 7 alone leaves a mark, giving "a:down#7", so one test can check that the id
        // travels with each event while the others compare plain strings.
        g_events.push_back(tag + ":" + kind + (e.pointerId == 7 ? "#7" : ""));
    }
    void OnPointerDown(const PointerEventData& e) override { Log("down", e); }
    void OnPointerUp(const PointerEventData& e) override { Log("up", e); }
    void OnPointerClick(const PointerEventData& e) override { Log("click", e); }
    void OnPointerEnter(const PointerEventData& e) override { Log("enter", e); }
    void OnPointerExit(const PointerEventData& e) override { Log("exit", e); }
};

struct DragRecorder : Component, DragHandler {
    std::string tag;
    // Nothing empties this between drags, so a sum over it covers every drag the component has
    // seen.
    std::vector<Vector2> deltas;
    void OnInitializePotentialDrag(const PointerEventData&) override {
        g_events.push_back(tag + ":potential");
    }
    void OnBeginDrag(const PointerEventData&) override { g_events.push_back(tag + ":begin"); }
    void OnDrag(const PointerEventData& e) override {
        g_events.push_back(tag + ":drag");
        deltas.push_back(e.delta);
    }
    void OnEndDrag(const PointerEventData&) override { g_events.push_back(tag + ":end"); }
};

struct Thrower : Component, PointerClickHandler {
    void OnPointerClick(const PointerEventData&) override { throw std::runtime_error("bad click"); }
};

// Calling this twice on one object adds two recorders, which is how a test sees whether each
// handler there is called.
Recorder* Record(Object* o, std::string tag) {
    auto* r = o->AddComponent<Recorder>();
    r->tag = std::move(tag);
    return r;
}

using Events = std::vector<std::string>;

class PointerInputTest : public ::testing::Test {
  protected:
    void SetUp() override { g_events.clear(); }
    UiScene ui;
};

} // namespace

TEST_F(PointerInputTest, TopmostGraphicIsHit) {
    Object* a = ui.Box("A", {100, 100, 400, 400});
    Object* b = ui.Box("B", {300, 300, 400, 400});
    Object* child = ui.Box("AChild", {0, 0, 100, 100}, a); // at 100..200, under B? no: B starts at 300
    Object* bChild = ui.Box("BChild", {0, 0, 50, 50}, b);  // 300..350
    // Covers the whole of B and comes after BChild in the tree, so the probe at 320, 320 finds
    // BChild only if this image is passed over. The hidden and disabled boxes below cover the same
    // area.
    Object* offText = ui.Box("NoHit", {0, 0, 400, 400}, b);
    offText->GetComponent<Image>()->raycastTarget = false;
    Object* hidden = ui.Box("Hidden", {0, 0, 400, 400}, b);
    hidden->SetActive(false);
    Object* disabled = ui.Box("Disabled", {0, 0, 400, 400}, b);
    disabled->GetComponent<Image>()->SetEnabled(false);

    struct Case {
        Vector2 point;
        Object* expected;
    } cases[] = {
        {{150, 150}, child},    // a child draws over its parent
        {{250, 250}, a},        //
        {{320, 320}, bChild},   // a later sibling's subtree draws over an earlier one
        {{450, 450}, b},        // neither the hit-less, the inactive nor the disabled image
        {{50, 50}, nullptr},    // the canvas itself has no graphic
        {{2000, 2000}, nullptr} // off screen
    };
    for (auto& c : cases)
        EXPECT_EQ(PointerInput::HitTest(ui.scene, c.point), c.expected) << c.point.x << "," << c.point.y;

    // A later screen canvas draws over the first one.
    Object* overlay = ui.scene.CreateObject("Overlay");
    overlay->AddComponent<Canvas>();
    Canvas::ForceUpdateCanvases(ui.scene);
    Object* top = ui.Box("Top", {0, 0, 200, 200}, overlay);
    // Top spans 0 to 200, so it takes the point that hit AChild before. The point at 250 misses
    // Top and falls through to A, as the overlay canvas has no graphic to stop it.
    EXPECT_EQ(PointerInput::HitTest(ui.scene, {150, 150}), top);
    EXPECT_EQ(PointerInput::HitTest(ui.scene, {250, 250}), a);
}

TEST_F(PointerInputTest, EventsBubbleToNearestHandlerAndReachEveryHandlerThere) {
    Object* panel = ui.Box("Panel", {0, 0, 500, 500});
    Object* item = ui.Box("Item", {100, 100, 200, 200}, panel);
    Object* icon = ui.Box("Icon", {50, 50, 50, 50}, item); // no handlers of its own
    Record(panel, "panel");
    Record(item, "item1");
    Record(item, "item2");
    (void)icon;

    // The point lies in Icon, which spans 150 to 200 on screen, so every event here starts from an
    // object without handlers and has to climb.
    PointerInput::Down(ui.scene, 0, {160, 160});
    ui.Frame();
    // Enter reaches Item and then its ancestor Panel, while down stops at Item, the nearest object
    // that handles it.
    EXPECT_EQ(g_events, (Events{"item1:enter", "item2:enter", "panel:enter", "item1:down", "item2:down"}));
    g_events.clear();
    PointerInput::Up(ui.scene, 0, {160, 160});
    ui.Frame();
    EXPECT_EQ(g_events, (Events{"item1:up", "item2:up", "item1:click", "item2:click", "item1:exit",
                                "item2:exit", "panel:exit"}));

    // A disabled handler takes nothing; the event goes on up the tree.
    g_events.clear();
    // Both recorders must be off: one enabled handler left on Item would still take the press and
    // keep it from Panel.
    for (auto* r : item->GetComponents<Recorder>())
        r->SetEnabled(false);
    ui.Tap({160, 160});
    EXPECT_EQ(g_events, (Events{"panel:enter", "panel:down", "panel:up", "panel:click", "panel:exit"}));
}

TEST_F(PointerInputTest, UpGoesToThePressedObjectAndAClickNeedsTheSameObject) {
    Object* a = ui.Box("A", {0, 0, 100, 100});
    Object* b = ui.Box("B", {200, 0, 100, 100});
    Record(a, "a");
    Record(b, "b");
    PointerInput::Down(ui.scene, 7, {50, 50});
    PointerInput::Move(ui.scene, 7, {250, 50});
    PointerInput::Up(ui.scene, 7, {250, 50});
    ui.Frame();
    // The press began on A, so A gets the up although the pointer is over B by then. B gets enter
    // and exit but no up, and neither object is clicked.
    EXPECT_EQ(g_events, (Events{"a:enter#7", "a:down#7", "a:exit#7", "b:enter#7", "a:up#7", "b:exit#7"}));
}

TEST_F(PointerInputTest, DragPastThresholdSuppressesTheClick) {
    Object* list = ui.Box("List", {0, 0, 600, 600});
    auto* drag = list->AddComponent<DragRecorder>();
    drag->tag = "list";
    Object* item = ui.Box("Item", {100, 100, 300, 300}, list);
    Record(item, "item");

    struct Case {
        float move;
        Events expected;
    } cases[] = {
        {5, {"item:enter", "item:down", "list:potential", "item:up", "item:click", "item:exit"}},
        // Once the list takes the drag, the item is released at once and never clicked.
        {40,
         {"item:enter", "item:down", "list:potential", "list:begin", "item:up", "list:drag", "list:drag",
          "list:drag", "list:drag", "list:drag", "list:end", "item:exit"}},
    };
    for (auto& c : cases) {
        g_events.clear();
        // Both end points stay inside Item (100 to 400), so in the longer case the click is lost
        // to the drag and not to leaving the object.
        ui.Drag({200, 200}, {200, 200 + c.move});
        EXPECT_EQ(g_events, c.expected) << c.move;
    }
    // The drag's deltas add up to the whole movement: the step that crosses the threshold drags too.
    float sum = 0;
    for (auto d : drag->deltas)
        sum += d.y;
    // The 5 unit case logs no drag and so adds no delta, which leaves the 40 units of the second
    // case as the expected sum.
    EXPECT_FLOAT_EQ(sum, 40);
}

TEST_F(PointerInputTest, WithoutADragHandlerMovementKeepsTheClick) {
    Object* item = ui.Box("Item", {0, 0, 300, 300});
    Record(item, "item");
    // The 80 unit move is twice the one that starts a drag on the list above, but no object here
    // handles drags, and the release is still inside Item.
    ui.Drag({100, 100}, {100, 180});
    EXPECT_EQ(g_events, (Events{"item:enter", "item:down", "item:up", "item:click", "item:exit"}));
}

TEST_F(PointerInputTest, CanvasGroupsDecideWhatCanBeHit) {
    Object* back = ui.Box("Back", {0, 0, 500, 500});
    Object* panel = ui.Box("Panel", {0, 0, 500, 500});
    Object* inner = ui.Box("Inner", {0, 0, 100, 100}, panel);
    auto* group = panel->AddComponent<CanvasGroup>();

    // Panel covers Back exactly and comes later, so without this both points would hit Panel or
    // its child. The setting reaches Inner too, through the group on its parent.
    group->blocksRaycasts = false;
    EXPECT_EQ(PointerInput::HitTest(ui.scene, {50, 50}), back);
    EXPECT_EQ(PointerInput::HitTest(ui.scene, {300, 300}), back);
    // A group that ignores its parents takes hits again below a blocking-off group.
    auto* own = inner->AddComponent<CanvasGroup>();
    own->ignoreParentGroups = true;
    EXPECT_EQ(PointerInput::HitTest(ui.scene, {50, 50}), inner);
    // A disabled group no longer shields Inner, so the parent's setting applies to it again.
    own->SetEnabled(false);
    EXPECT_EQ(PointerInput::HitTest(ui.scene, {50, 50}), back);

    // Not interactable: still hit (it blocks what lies below) but its button does nothing.
    group->blocksRaycasts = true;
    group->interactable = false;
    auto* button = panel->AddComponent<Button>();
    int clicks = 0;
    button->Clicked.Add([&] { ++clicks; });
    // Back is a sibling below Panel, so an entry from it would mean the tap had passed through the
    // non-interactable panel.
    Record(back, "back");
    ui.Tap({300, 300});
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(g_events.empty());
    // The same tap now counts, which shows that the group held the button back earlier and not a
    // badly placed point.
    group->interactable = true;
    ui.Tap({300, 300});
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerInputTest, MasksHideWhatTheyClip) {
    Object* view = ui.Box("View", {0, 0, 200, 200}, nullptr, false);
    view->AddComponent<RectMask>();
    // Row spans 150 to 350 vertically and View ends at 200. The probe at 180 is inside both; the
    // one at 300 is inside Row alone, so the mask removes it.
    Object* row = ui.Box("Row", {0, 150, 200, 200}, view); // half outside the view
    EXPECT_EQ(PointerInput::HitTest(ui.scene, {100, 180}), row);
    EXPECT_EQ(PointerInput::HitTest(ui.scene, {100, 300}), nullptr);
}

TEST_F(PointerInputTest, MouseHoversAndTouchesEnterOnlyWhileDown) {
    Object* a = ui.Box("A", {0, 0, 100, 100});
    Object* b = ui.Box("B", {200, 0, 100, 100});
    Record(a, "a");
    Record(b, "b");
    PointerInput::Move(ui.scene, PointerInput::MouseId, {50, 50});
    PointerInput::Move(ui.scene, PointerInput::MouseId, {250, 50});
    PointerInput::Down(ui.scene, PointerInput::MouseId, {250, 50});
    PointerInput::Up(ui.scene, PointerInput::MouseId, {250, 50});
    ui.Frame();
    // No exit follows the click: the mouse still rests on B after its button is released, whereas
    // a touch ends with an exit.
    EXPECT_EQ(g_events, (Events{"a:enter", "a:exit", "b:enter", "b:down", "b:up", "b:click"}));
    // An object moving away from a still mouse gets its exit.
    g_events.clear();
    // No Move call follows, so the exit has to come from the frame checking again what lies under
    // the resting mouse.
    b->Rect().anchoredPosition = {600, 0};
    ui.Frame();
    EXPECT_EQ(g_events, (Events{"b:exit"}));

    // A touch that is not down does not exist: its moves and ups do nothing.
    g_events.clear();
    // The point is inside A, so a move that was wrongly accepted would show up as "a:enter".
    PointerInput::Move(ui.scene, 3, {50, 50});
    PointerInput::Up(ui.scene, 3, {50, 50});
    ui.Frame();
    EXPECT_TRUE(g_events.empty());
}

TEST_F(PointerInputTest, CancelReleasesWithoutClickAndAThrowingHandlerIsContained) {
    Object* a = ui.Box("A", {0, 0, 100, 100});
    Record(a, "a");
    PointerInput::Down(ui.scene, 0, {50, 50});
    PointerInput::Cancel(ui.scene, 0);
    ui.Frame();
    // A cancelled pointer still gets its up and exit, so a handler that reacted to the press can
    // undo it.
    EXPECT_EQ(g_events, (Events{"a:enter", "a:down", "a:up", "a:exit"}));

    g_events.clear();
    // Sits on the same object as the recorder; the exit expected after the click shows that the
    // sequence carries on past the exception.
    a->AddComponent<Thrower>();
    LogCapture log;
    ui.Tap({50, 50});
    EXPECT_TRUE(log.Contains("bad click"));
    EXPECT_EQ(g_events, (Events{"a:enter", "a:down", "a:up", "a:click", "a:exit"}));
}

TEST_F(PointerInputTest, ScreenPointsFollowTheCanvasScale) {
    // A screen twice the reference size: the canvas stays 1080 x 1920 units.
    Canvas::SetScreenSize(ui.scene, 2160, 3840);
    Object* a = ui.Box("A", {100, 200, 50, 50});
    ui.Frame();
    // Points are in canvas units, not screen pixels: A covers 100 to 150 by 200 to 250 although
    // the screen has twice as many pixels each way.
    EXPECT_EQ(PointerInput::HitTest(ui.scene, {120, 220}), a);
    auto centre = PointerInput::ScreenPosition(*a);
    ASSERT_TRUE(centre);
    // The result is the middle of the box: 100 + 50 / 2 = 125 across and 200 + 50 / 2 = 225 up.
    EXPECT_FLOAT_EQ(centre->x, 125);
    EXPECT_FLOAT_EQ(centre->y, 225);
    // A wider screen makes a wider canvas; the screen still covers it.
    Canvas::SetScreenSize(ui.scene, 2160, 1920);
    ui.Frame();
    Vector2 size = ui.canvas->Rect().Size();
    EXPECT_GT(size.x, 1080);
    auto corner = PointerInput::ScreenToLocal(*ui.canvas, {1080, 1920}); // the canvas's pivot is its centre
    ASSERT_TRUE(corner);
    // Measured from a central pivot, the far corner lies half the canvas size away on both axes,
    // even though the canvas is now wider than 1080.
    EXPECT_NEAR(corner->x, size.x / 2, 1e-3);
    EXPECT_NEAR(corner->y, size.y / 2, 1e-3);
    // An object outside any canvas has no place on the screen, so the result is empty.
    EXPECT_FALSE(PointerInput::ScreenPosition(*ui.scene.CreateObject("Loose")));
}

namespace {
// Destroys another object at once from inside a pointer event.
struct Destroyer : Component, PointerEnterHandler, PointerDownHandler, PointerUpHandler {
    Handle<Object> victim;
    std::string when;
    void Kill(const char* now) {
        // The handle turns null once its object is destroyed, so when the later tap raises the
        // same event again, nothing is destroyed twice.
        if (when == now && victim) GetScene().DestroyImmediate(victim.Get());
    }
    void OnPointerEnter(const PointerEventData&) override { Kill("enter"); }
    void OnPointerDown(const PointerEventData&) override { Kill("down"); }
    void OnPointerUp(const PointerEventData&) override { Kill("up"); }
};
} // namespace

TEST_F(PointerInputTest, HandlersMayDestroyObjectsAtOnce) {
    for (const char* when : {"enter", "down", "up"}) {
        Object* list = ui.Box("List", {0, 0, 600, 600});
        list->AddComponent<DragRecorder>()->tag = "list";
        Object* item = ui.Box("Item", {100, 100, 300, 300}, list);
        // Icon covers 150 to 250 on screen, so the pointer at 200, 200 hits it and the event
        // climbs to Item, whose handler then destroys the very object that was hit.
        Object* icon = ui.Box("Icon", {50, 50, 100, 100}, item);
        Handle<Object> iconHandle = icon->GetHandle();
        auto* d = item->AddComponent<Destroyer>();
        d->victim = icon->GetHandle();
        d->when = when;
        // The 60 unit move is long enough for List to take the drag, so the drag has to go on
        // after Icon is gone. The tap that follows lands on Item instead.
        ui.Drag({200, 200}, {200, 260});
        ui.Tap({200, 200});
        EXPECT_EQ(iconHandle.Get(), nullptr) << when;
        // Each round builds its own tree; one left behind would share the same area with the next.
        ui.scene.DestroyImmediate(list);
    }
}
