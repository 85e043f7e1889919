/*
 * Turns queued raw pointer events into handler calls on scene objects. Down, Move, Up and Cancel
 * only add to a per-scene queue; InputPhase empties it, and Process runs each event against the
 * state kept for its pointer id. Hit finds the object under the point, FindHandler climbs from
 * there to one that handles the event, and Deliver calls its components. Presses, drags and hover
 * are remembered between events as handles, because a handler may destroy objects at any step.
 * ScreenToLocal, ScreenPosition and HitTest answer at once, without the queue.
 */
#include "platform/ui/PointerInput.h"

#include <algorithm>
#include <map>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ComponentCast.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/RectMask.h"

namespace Velmora::Platform {

namespace {

enum class RawKind { Down, Move, Up, Cancel };

struct RawEvent {
    RawKind kind;
    int id;
    Vector2 position;
    PointerButton button;
};

// What is known about one pointer between events. The button, press position and press, click and
// drag objects are set by a down and describe the current press; Release clears the three objects
// and the flags.
struct PointerState {
    bool hasPosition = false;
    Vector2 position;
    Vector2 delta;
    bool pressed = false;
    PointerButton button = PointerButton::Primary;
    Vector2 pressPosition;
    bool dragging = false;
    // Set at the press and cleared as soon as a drag begins, so a drag that ends where it started
    // does not click.
    bool eligibleForClick = false;
    Handle<Object> pressObject; // takes the up; none once a drag elsewhere took the pointer
    Handle<Object> clickObject; // the click handler under the press
    Handle<Object> dragObject;  // the drag handler under the press
    Handle<Object> hoverTarget;
    std::vector<Handle<Object>> hovered; // hoverTarget and its ancestors, deepest first
    // Cleared for every pointer at the start of the input phase and set by its events. Pointers
    // still unmarked at the end have their hover tested again.
    bool movedThisFrame = false;
};

struct InputState : SceneExtension {
    std::vector<RawEvent> queue;
    // The mouse's entry stays after a release so hover can go on; a touch's entry is erased when
    // it lifts. Process holds a reference to an entry while handlers run, which a map keeps valid
    // when other entries are added.
    std::map<int, PointerState> pointers;
};

bool IsMouse(int id) {
    return id == PointerInput::MouseId;
}

// The topmost enabled screen canvases first (later roots draw on top).
std::vector<Canvas*> ScreenCanvasesTopFirst(Scene& scene) {
    std::vector<Canvas*> out;
    for (auto& root : scene.Roots()) {
        if (!root->ActiveSelf()) continue;
        for (auto* c : root->GetComponents<Canvas>())
            if (c->IsActiveAndEnabled() && c->renderMode == CanvasRenderMode::Screen) {
                out.push_back(c);
                // One canvas per root is enough, as the hit walk starts at its object and covers
                // the whole subtree.
                break;
            }
    }
    std::reverse(out.begin(), out.end());
    return out;
}

Canvas* ScreenCanvasOf(const Object& object) {
    Canvas* root = nullptr;
    for (const Object* o = &object; o; o = o->Parent())
        for (auto* c : o->GetComponents<Canvas>())
            if (c->Enabled()) root = c;
    if (!root || root->renderMode != CanvasRenderMode::Screen) return nullptr;
    return root;
}

// The screen covers the canvas's rect.
Vector2 ScreenToCanvasWorld(const Canvas& canvas, Vector2 screen) {
    const RectTransform& r = canvas.GetObject().Rect();
    Rect rect = r.ComputedRect();
    // A point halfway across the reference width lands halfway across the canvas's rect, whatever
    // the rect's size or pivot.
    Vector2 local{rect.x + screen.x * rect.width / PointerInput::ReferenceSize.x,
                  rect.y + screen.y * rect.height / PointerInput::ReferenceSize.y};
    return r.LocalToWorld(local);
}

Vector2 CanvasWorldToScreen(const Canvas& canvas, Vector2 world) {
    const RectTransform& r = canvas.GetObject().Rect();
    Rect rect = r.ComputedRect();
    Vector2 local = r.WorldToLocal(world);
    // A canvas without width or height divides by 1 instead of 0, which keeps the result finite.
    float w = rect.width != 0 ? rect.width : 1, h = rect.height != 0 ? rect.height : 1;
    return {(local.x - rect.x) * PointerInput::ReferenceSize.x / w,
            (local.y - rect.y) * PointerInput::ReferenceSize.y / h};
}

bool MaskContains(const RectMask& mask, Vector2 world) {
    Rect r = mask.WorldRect();
    return world.x >= r.x && world.y >= r.y && world.x <= r.x + r.width && world.y <= r.y + r.height;
}

// Pre-order walk; the last graphic hit is the one drawn on top. Canvas groups decide who may be
// hit (a group ignoring its parents starts afresh); a mask the point misses hides its subtree.
// The point is carried down in each object's own space (the rect maths of RectTransform, one
// level at a time) so a test costs one small matrix inverse per object.
void HitWalk(Object& o, const Rect& parentRect, Vector2 inParent, Vector2 world, bool groupsAllow,
             Object*& top) {
    // inParent is the point in the parent's space and world the same point in world space. top is
    // shared by the whole walk and overwritten by each later hit.
    if (!o.ActiveSelf()) return;
    const RectTransform& t = o.Rect();
    Vector2 span = t.anchorMax - t.anchorMin;
    Vector2 size = parentRect.Size().Scale(span) + t.sizeDelta;
    // An object's own space has its origin at the pivot: width 100 with pivot 0.25 runs from -25
    // to 75.
    Rect rect{-t.pivot.x * size.x, -t.pivot.y * size.y, size.x, size.y};
    // The pivot's place in the parent: the anchor span at the pivot's fraction, plus the offset.
    // Anchors 0 to 1 with pivot 0.5 start from the parent's middle.
    Vector2 position =
        parentRect.Min() + parentRect.Size().Scale(t.anchorMin + span.Scale(t.pivot)) + t.anchoredPosition;
    Vector2 local = Matrix2D::TRS(position, t.localRotation, t.localScale).Inverse().Apply(inParent);

    bool anyGroup = false, reset = false, blocks = true;
    Graphic* candidate = nullptr;
    for (auto& cp : o.Components()) {
        Component* c = cp.get();
        if (!c->Enabled()) continue;
        if (auto* g = ComponentAs<CanvasGroup>(c)) {
            anyGroup = true;
            // With several groups on one object, a single one that does not block is enough to
            // rule out hits, and a single one that ignores its parents is enough to start afresh.
            blocks = blocks && g->blocksRaycasts;
            reset = reset || g->ignoreParentGroups;
        } else if (auto* m = ComponentAs<RectMask>(c)) {
            // Leaving here also drops a candidate found earlier in this loop, so a mask applies to
            // its own object wherever it stands among the components.
            if (!MaskContains(*m, world)) return;
        } else if (auto* g = ComponentAs<Graphic>(c); g && !candidate && g->raycastTarget) {
            // Only the first enabled graphic that takes raycasts is tested for the object.
            candidate = g;
        }
    }
    if (anyGroup) groupsAllow = reset ? blocks : groupsAllow && blocks;
    // Hit rects lie within the object's rect: test that cheaply first, then exactly.
    constexpr float Slack = 0.01f;
    if (candidate && groupsAllow && local.x >= rect.x - Slack && local.y >= rect.y - Slack &&
        local.x <= rect.x + rect.width + Slack && local.y <= rect.y + rect.height + Slack &&
        candidate->ContainsWorldPoint(world))
        top = &o;
    // Children are visited even when this object was missed, since they may reach outside its
    // rect.
    for (std::size_t i = 0; i < o.ChildCount(); ++i)
        HitWalk(*o.Child(i), rect, local, world, groupsAllow, top);
}

Object* Hit(Scene& scene, Vector2 screen) {
    for (Canvas* c : ScreenCanvasesTopFirst(scene)) {
        Object* top = nullptr;
        Vector2 world = ScreenToCanvasWorld(*c, screen);
        // The walk starts at a root object, so its parent space is world space and the parent rect
        // is empty: the anchors add nothing and sizeDelta alone gives the size.
        HitWalk(c->GetObject(), Rect{}, world, world, true, top);
        // The first canvas with a hit ends the search, so canvases below it do not see the point.
        if (top) return top;
    }
    return nullptr;
}

template <class H> std::vector<Handle<Component>> HandlersOn(const Object& o) {
    // The list is a snapshot of handles, so handlers that add or remove components during delivery
    // do not disturb the loop over it.
    std::vector<Handle<Component>> out;
    if (!o.ActiveInHierarchy()) return out;
    for (auto& c : o.Components())
        if (ComponentAs<H>(c.get()) && c->IsActiveAndEnabled() && !c->IsDestroyPending())
            out.emplace_back(c.get());
    return out;
}

// The hit object, else its nearest ancestor, that has a handler of this kind.
template <class H> Object* FindHandler(Object* from) {
    for (Object* o = from; o; o = o->Parent())
        if (!HandlersOn<H>(*o).empty()) return o;
    return nullptr;
}

template <class H, class F> void Deliver(Object* target, F&& call) {
    if (!target) return;
    for (auto& h : HandlersOn<H>(*target)) {
        Component* c = h.Get();
        // Checked again because an earlier handler in the same delivery may have destroyed or
        // disabled this one.
        if (!c || !c->IsActiveAndEnabled()) continue;
        Scene::Guard("pointer event", &c->GetObject(), c, [&] { call(*ComponentAs<H>(c)); });
    }
}

PointerEventData MakeData(int id, const PointerState& st, Object* hit) {
    PointerEventData e;
    e.pointerId = id;
    e.button = st.button;
    e.position = st.position;
    e.delta = st.delta;
    e.pressPosition = st.pressPosition;
    e.dragging = st.dragging;
    e.hitObject = Handle<Object>(hit);
    e.pressObject = st.pressObject;
    return e;
}

void UpdateHover(int id, PointerState& st, Object* hit) {
    // A null hit also needs an empty chain to leave early: if objects are still recorded as
    // hovered, they are owed their exit events.
    if (Handle<Object>(hit) == st.hoverTarget && (hit || st.hovered.empty())) return;
    std::vector<Handle<Object>> chain;
    for (Object* o = hit; o; o = o->Parent())
        chain.emplace_back(o);
    auto inChain = [](const std::vector<Handle<Object>>& v, const Handle<Object>& h) {
        return std::find(v.begin(), v.end(), h) != v.end();
    };
    PointerEventData e = MakeData(id, st, hit);
    auto old = st.hovered;
    // The new state is stored before any handler runs, and the loops below use local copies, so
    // delivery does not depend on what handlers change.
    st.hovered = chain;
    st.hoverTarget = Handle<Object>(hit);
    for (auto& h : old) {
        // Both chains run from the deepest object up, so the first shared ancestor ends the loop.
        // Moving from C to D, both under B, sends an exit to C and an enter to D, and B hears
        // nothing.
        if (inChain(chain, h)) break;
        Deliver<PointerExitHandler>(h.Get(), [&](PointerExitHandler& x) { x.OnPointerExit(e); });
    }
    for (auto& h : chain) {
        if (inChain(old, h)) break;
        Deliver<PointerEnterHandler>(h.Get(), [&](PointerEnterHandler& x) { x.OnPointerEnter(e); });
    }
}

void SetPosition(PointerState& st, Vector2 p) {
    // The first known position has nothing to be measured from, so its delta is zero.
    st.delta = st.hasPosition ? p - st.position : Vector2{};
    st.position = p;
    st.hasPosition = true;
}

void ProcessDrag(int id, PointerState& st, Handle<Object> hit) {
    // Without a drag handler under the press nothing below runs, so moving far does not cost the
    // pointer its click.
    if (!st.pressed || !st.dragObject) return;
    if (!st.dragging) {
        if ((st.position - st.pressPosition).Length() < PointerInput::DragThreshold) return;
        // Set before MakeData so that the begin event already reports dragging.
        st.dragging = true;
        st.eligibleForClick = false;
        PointerEventData begin = MakeData(id, st, hit.Get());
        Deliver<DragHandler>(st.dragObject.Get(), [&](DragHandler& x) { x.OnBeginDrag(begin); });
        // The drag takes the pointer over: the pressed control is released now, without a click.
        if (st.pressObject && !(st.pressObject == st.dragObject)) {
            Handle<Object> press = st.pressObject;
            // Cleared before the call so that Release does not send a second up. The event was
            // built earlier and still names the pressed object. When one object takes both press
            // and drag, it keeps its up until the real release.
            st.pressObject.Reset();
            Deliver<PointerUpHandler>(press.Get(), [&](PointerUpHandler& x) { x.OnPointerUp(begin); });
        }
    }
    // The move that starts a drag also carries on to OnDrag, so its movement is not lost.
    if (st.delta.x == 0 && st.delta.y == 0) return;
    PointerEventData e = MakeData(id, st, hit.Get());
    Deliver<DragHandler>(st.dragObject.Get(), [&](DragHandler& x) { x.OnDrag(e); });
}

void Release(Scene& scene, int id, PointerState& st, bool allowClick) {
    // Handlers may destroy objects at once: hold everything by handle between calls.
    Handle<Object> hit(Hit(scene, st.position));
    // Built before anything is cleared, so the up, click and end-drag handlers all see the same
    // press and drag state.
    PointerEventData e = MakeData(id, st, hit.Get());
    Handle<Object> click = st.clickObject;
    Deliver<PointerUpHandler>(st.pressObject.Get(), [&](PointerUpHandler& x) { x.OnPointerUp(e); });
    // Both ends must resolve to the same click handler, not to the same graphic. Pressing a
    // button's label and lifting over its icon still clicks, since both climb to the button.
    if (allowClick && st.eligibleForClick && click &&
        FindHandler<PointerClickHandler>(hit.Get()) == click.Get())
        Deliver<PointerClickHandler>(click.Get(), [&](PointerClickHandler& x) { x.OnPointerClick(e); });
    if (st.dragging) Deliver<DragHandler>(st.dragObject.Get(), [&](DragHandler& x) { x.OnEndDrag(e); });
    st.pressed = st.dragging = st.eligibleForClick = false;
    st.pressObject.Reset();
    st.clickObject.Reset();
    st.dragObject.Reset();
    // Runs after the press is cleared. A touch is not handled here, because Process ends its hover
    // altogether.
    if (IsMouse(id)) UpdateHover(id, st, hit.Get());
}

void Process(Scene& scene, InputState& state, const RawEvent& ev) {
    auto found = state.pointers.find(ev.id);
    // Only a down, or a move of the mouse, may create a pointer's state. An up or cancel for an
    // unknown pointer is dropped.
    if (ev.kind != RawKind::Down && found == state.pointers.end()) {
        if (!IsMouse(ev.id) || ev.kind != RawKind::Move) return; // a touch that is not down
    }
    PointerState& st = state.pointers[ev.id];
    switch (ev.kind) {
    case RawKind::Down: {
        // A second button pressed while the first is held is ignored, so the first press keeps the
        // pointer.
        if (st.pressed) return;
        SetPosition(st, ev.position);
        st.movedThisFrame = true;
        Handle<Object> hit(Hit(scene, st.position));
        st.pressed = true;
        st.button = ev.button;
        st.pressPosition = st.position;
        st.dragging = false;
        st.eligibleForClick = true;
        // SetPosition measured the jump from the last known position, which for a press is not
        // movement.
        st.delta = {};
        // Enter events go out before the down event. Their handlers may destroy the hit object, in
        // which case the lookups below find nothing and the press lands nowhere.
        UpdateHover(ev.id, st, hit.Get());
        Handle<Object> press(FindHandler<PointerDownHandler>(hit.Get()));
        Handle<Object> click(FindHandler<PointerClickHandler>(hit.Get()));
        Handle<Object> drag(FindHandler<DragHandler>(hit.Get()));
        st.clickObject = click;
        // An object that handles only clicks is still recorded as pressed, so it appears in the
        // event data and gets an up if it handles one. The down event goes only to a real down
        // handler.
        st.pressObject = press ? press : click;
        st.dragObject = drag;
        PointerEventData e = MakeData(ev.id, st, hit.Get());
        Deliver<PointerDownHandler>(press.Get(), [&](PointerDownHandler& x) { x.OnPointerDown(e); });
        Deliver<DragHandler>(drag.Get(), [&](DragHandler& x) { x.OnInitializePotentialDrag(e); });
        return;
    }
    case RawKind::Move: {
        SetPosition(st, ev.position);
        st.movedThisFrame = true;
        Handle<Object> hit(Hit(scene, st.position));
        UpdateHover(ev.id, st, hit.Get());
        ProcessDrag(ev.id, st, hit);
        return;
    }
    case RawKind::Up:
    case RawKind::Cancel: {
        if (!st.pressed) return;
        // An up at a new position counts as a last move first, so a drag receives its final delta
        // and may even begin here. A cancel carries no position of its own and ends at the last
        // known one.
        if (ev.kind == RawKind::Up && (!st.hasPosition || !(ev.position == st.position))) {
            SetPosition(st, ev.position);
            ProcessDrag(ev.id, st, Handle<Object>(Hit(scene, st.position)));
        }
        st.delta = {};
        st.movedThisFrame = true;
        Release(scene, ev.id, st, ev.kind == RawKind::Up);
        if (!IsMouse(ev.id)) {
            UpdateHover(ev.id, st, nullptr);
            // Ends the life of st, so nothing may use that reference afterwards.
            state.pointers.erase(ev.id);
        }
        return;
    }
    }
}

void DeliverPointerEvents(Scene& scene) {
    auto& state = scene.Extension<InputState>();
    for (auto& [id, st] : state.pointers)
        st.movedThisFrame = false;
    std::vector<RawEvent> events;
    // Events that handlers queue during this run land in the emptied queue and wait for the next
    // input phase, and the loop's own list cannot grow under it.
    events.swap(state.queue);
    for (const RawEvent& ev : events)
        Process(scene, state, ev);
    // Things move under a still pointer: hover follows them.
    for (auto& [id, st] : state.pointers) {
        // Pointers that had an event were already tested at their latest position, and one without
        // a position has nowhere to test.
        if (st.movedThisFrame || !st.hasPosition) continue;
        st.delta = {};
        UpdateHover(id, st, Hit(scene, st.position));
    }
}

void Queue(Scene& scene, RawEvent ev) {
    scene.Extension<InputState>().queue.push_back(ev);
}

} // namespace

void PointerInput::InputPhase(Scene& scene) {
    DeliverPointerEvents(scene);
}

void PointerInput::Down(Scene& scene, int pointerId, Vector2 position, PointerButton button) {
    Queue(scene, {RawKind::Down, pointerId, position, button});
}

void PointerInput::Move(Scene& scene, int pointerId, Vector2 position) {
    Queue(scene, {RawKind::Move, pointerId, position, PointerButton::Primary});
}

void PointerInput::Up(Scene& scene, int pointerId, Vector2 position) {
    Queue(scene, {RawKind::Up, pointerId, position, PointerButton::Primary});
}

void PointerInput::Cancel(Scene& scene, int pointerId) {
    Queue(scene, {RawKind::Cancel, pointerId, {}, PointerButton::Primary});
}

std::optional<Vector2> PointerInput::ScreenToLocal(const Object& object, Vector2 screen) {
    Canvas* canvas = ScreenCanvasOf(object);
    // No value means the object is not under an enabled screen canvas, so screen positions have no
    // meaning for it.
    if (!canvas) return std::nullopt;
    return object.Rect().WorldToLocal(ScreenToCanvasWorld(*canvas, screen));
}

std::optional<Vector2> PointerInput::ScreenPosition(const Object& object) {
    Canvas* canvas = ScreenCanvasOf(object);
    if (!canvas) return std::nullopt;
    // The centre of the rect stands for the object, wherever its pivot is.
    Vector2 world = object.Rect().LocalToWorld(object.Rect().ComputedRect().Center());
    return CanvasWorldToScreen(*canvas, world);
}

Object* PointerInput::HitTest(Scene& scene, Vector2 screen) {
    return Hit(scene, screen);
}

} // namespace Velmora::Platform
