/*
 * Scrolls a content object inside a viewport by drag, by glide after release and by scroll bars,
 * and keeps it from leaving a gap at the viewport's edges. GetBounds measures both in viewport
 * space; clamping, normalized positions and bar sizes are all worked out from it, and MoveContent
 * converts the resulting shift for the content's anchored position. UpdateAll hooks the bars,
 * clamps and then writes the bars, in that order, so they show the corrected position. The bars in
 * turn drive the view through their change event.
 */
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/ui/LayoutContributor.h"
#include "platform/ui/RectMask.h"

namespace Velmora::Platform {

using LayoutUtility::At;

namespace {
// Velocity below this (units per second) stops the glide.
constexpr float RestSpeed = 1;

// The scroll views that are active and enabled, for the after-layout pass.
struct ScrollState : SceneExtension {
    std::vector<Handle<ScrollView>> live;
};
} // namespace

// Without a viewport of its own, the view's object serves as one, so the result is never null.
Object* ScrollView::Viewport() const {
    Object* v = viewport.Get();
    return v ? v : &GetObject();
}

void ScrollView::OnCreate() {
    Object* v = Viewport();
    if (!v->GetComponent<RectMask>()) v->AddComponent<RectMask>();
}

void ScrollView::OnEnable() {
    auto& live = GetScene().Extension<ScrollState>().live;
    if (std::find(live.begin(), live.end(), HandleAs<ScrollView>()) == live.end())
        live.push_back(HandleAs<ScrollView>());
    HookBars();
    // Restarts the speed measurement here, so movement made while disabled does not count as drag
    // speed.
    if (Object* c = content.Get()) previousPosition_ = c->Rect().anchoredPosition;
}

void ScrollView::OnDisable() {
    auto& live = GetScene().Extension<ScrollState>().live;
    Handle<ScrollView> self = HandleAs<ScrollView>();
    // Handles whose view is gone are dropped in the same sweep.
    live.erase(std::remove_if(live.begin(), live.end(), [&](auto& h) { return h == self || !h; }),
               live.end());
    UnhookBars();
    velocity_ = {};
    dragPointer_ = NoPointer;
}

bool ScrollView::GetBounds(Bounds& view, Bounds& contentBounds) const {
    Object* c = content.Get();
    if (!c) return false;
    Object* v = Viewport();
    Rect vr = v->Rect().ComputedRect();
    view = {vr.Min(), vr.Max()};
    Vector2 corners[4];
    c->Rect().WorldCorners(corners);
    Matrix2D toView = v->Rect().WorldMatrix().Inverse();
    // The box is grown over all four corners, since a rotated content's extremes can lie at any of
    // them.
    Vector2 lo = toView.Apply(corners[0]), hi = lo;
    for (auto& p : corners) {
        Vector2 q = toView.Apply(p);
        lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
        hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
    }
    Vector2 size = hi - lo;
    Vector2 centre = (lo + hi) * 0.5f;
    Vector2 excess = view.Size() - size;
    Vector2 pivot = c->Rect().pivot;
    for (int axis = 0; axis < 2; ++axis)
        if (At(excess, axis) > 0) {
            // Content smaller than the view is padded to the view's size, growing away from its
            // pivot. With a view of 0 to 100 and content of 0 to 60, pivot 0 moves the centre from
            // 30 to 50, giving 0 to 100; pivot 1 moves it to 10, giving -40 to 60.
            At(centre, axis) -= At(excess, axis) * (At(pivot, axis) - 0.5f);
            At(size, axis) = At(view.Size(), axis);
        }
    contentBounds = {centre - size * 0.5f, centre + size * 0.5f};
    return true;
}

Vector2 ScrollView::ClampOffset(Vector2 delta) const {
    Bounds view, cb;
    Vector2 offset;
    if (!GetBounds(view, cb)) return offset;
    for (int axis = 0; axis < 2; ++axis) {
        if (!(axis == 0 ? horizontal : vertical)) continue;
        // The padded content is at least as large as the view, so only one end can show a gap.
        // With a view of 0 to 100, content at 20 to 320 gives -20, and content at -250 to 50 gives
        // 50. The small tolerance keeps rounding from causing endless tiny corrections.
        float lo = At(cb.min, axis) + At(delta, axis);
        float hi = At(cb.max, axis) + At(delta, axis);
        float minOffset = At(view.min, axis) - lo;
        float maxOffset = At(view.max, axis) - hi;
        if (minOffset < -0.001f)
            At(offset, axis) = minOffset;
        else if (maxOffset > 0.001f)
            At(offset, axis) = maxOffset;
    }
    return offset;
}

void ScrollView::MoveContent(Vector2 viewportDelta) {
    Object* c = content.Get();
    if (!c || (viewportDelta.x == 0 && viewportDelta.y == 0)) return;
    // anchoredPosition is in the content's parent's space.
    Matrix2D world = Viewport()->Rect().WorldMatrix();
    Matrix2D parent = c->Parent() ? c->Parent()->Rect().WorldMatrix() : Matrix2D{};
    // Goes from viewport to world to parent space: under a parent scaled by 2 in an unscaled
    // viewport, a shift of 10 becomes 5.
    Vector2 d = parent.Inverse().ApplyVector(world.ApplyVector(viewportDelta));
    c->Rect().anchoredPosition = c->Rect().anchoredPosition + d;
}

void ScrollView::Clamp() {
    Vector2 offset = ClampOffset({});
    MoveContent(offset);
    // Only the axis that hit an edge stops; the glide along the other goes on.
    if (offset.x != 0) velocity_.x = 0;
    if (offset.y != 0) velocity_.y = 0;
}

float ScrollView::NormalizedPosition(int axis) {
    Bounds view, cb;
    if (!GetBounds(view, cb)) return 0;
    float hidden = At(cb.Size(), axis) - At(view.Size(), axis);
    // Nothing is hidden, so there is no range to divide by, and the answer is one end or the
    // other.
    if (hidden <= 0) return At(view.min, axis) > At(cb.min, axis) ? 1.f : 0.f;
    // With a view of 0 to 100 and content of -50 to 250, 200 is hidden and the position is 50 /
    // 200 = 0.25. SetNormalizedPosition runs this backwards.
    return (At(view.min, axis) - At(cb.min, axis)) / hidden;
}

void ScrollView::SetNormalizedPosition(int axis, float value) {
    Bounds view, cb;
    if (!std::isfinite(value) || !GetBounds(view, cb)) return;
    float hidden = At(cb.Size(), axis) - At(view.Size(), axis);
    float wantedMin = At(view.min, axis) - std::clamp(value, 0.f, 1.f) * hidden;
    Vector2 delta;
    At(delta, axis) = wantedMin - At(cb.min, axis);
    if (std::fabs(At(delta, axis)) > 0.01f) MoveContent(delta);
    At(velocity_, axis) = 0;
    // Keeps OnLateUpdate from reading this jump as drag speed.
    if (Object* c = content.Get()) previousPosition_ = c->Rect().anchoredPosition;
}

void ScrollView::HookBars() {
    // UpdateAll calls this on every pass, so a bar swapped in the fields is noticed there, while
    // unchanged bars return early.
    if (barsHooked_ && hookedHorizontal_ == horizontalScrollbar && hookedVertical_ == verticalScrollbar)
        return;
    UnhookBars();
    Handle<ScrollView> self = HandleAs<ScrollView>();
    auto hook = [&](Handle<ScrollBar> bar, int axis, Handle<ScrollBar>& hooked, EventHandlerId& id) {
        hooked = bar;
        if (!bar) return;
        // The callback holds a handle and not the view itself, so an event after the view is gone
        // does nothing. The syncing_ test ignores events raised while SyncBars writes the bars.
        id = bar->ValueChanged.Add([self, axis](float v) {
            ScrollView* s = self.Get();
            if (s && !s->syncing_) s->SetNormalizedPosition(axis, v);
        });
    };
    hook(horizontalScrollbar, 0, hookedHorizontal_, horizontalHook_);
    hook(verticalScrollbar, 1, hookedVertical_, verticalHook_);
    barsHooked_ = true;
}

void ScrollView::UnhookBars() {
    // Works from the remembered bars, because the public fields may already name others.
    if (ScrollBar* b = hookedHorizontal_.Get(); b && horizontalHook_) b->ValueChanged.Remove(horizontalHook_);
    if (ScrollBar* b = hookedVertical_.Get(); b && verticalHook_) b->ValueChanged.Remove(verticalHook_);
    horizontalHook_ = verticalHook_ = 0;
    hookedHorizontal_.Reset();
    hookedVertical_.Reset();
    barsHooked_ = false;
}

void ScrollView::SyncBars() {
    Bounds view, cb;
    if (!GetBounds(view, cb)) return;
    syncing_ = true;
    ScrollBar* bars[2] = {horizontalScrollbar.Get(), verticalScrollbar.Get()};
    for (int axis = 0; axis < 2; ++axis) {
        ScrollBar* bar = bars[axis];
        if (!bar) continue;
        float contentSize = At(cb.Size(), axis);
        // The handle shows the visible share: a view of 100 over content of 300 gives a third, and
        // empty content a full bar.
        bar->SetSize(contentSize > 0 ? std::clamp(At(view.Size(), axis) / contentSize, 0.f, 1.f) : 1.f);
        bar->SetValueWithoutNotify(NormalizedPosition(axis));
    }
    syncing_ = false;
}

void ScrollView::UpdateAll(Scene& scene) {
    auto live = scene.Extension<ScrollState>().live; // a copy: the pass may enable or disable views
    for (auto& h : live) {
        ScrollView* s = h.Get();
        if (!s || !s->IsActiveAndEnabled()) continue;
        Scene::Guard("scroll view", &s->GetObject(), s, [&] {
            s->HookBars();
            s->Clamp();
            s->SyncBars();
        });
    }
}

void ScrollView::OnLateUpdate() {
    Object* c = content.Get();
    if (!c) return;
    float dt = Time::UnscaledDeltaTime();
    Vector2 position = c->Rect().anchoredPosition;
    if (IsDragging()) {
        if (dt > 0) {
            Vector2 now = (position - previousPosition_) / dt;
            // Blends towards the latest speed to smooth out jerks: a frame of 0.02 s counts for a
            // fifth, one of 0.1 s or longer replaces the old speed.
            velocity_ = Vector2::Lerp(velocity_, now, std::min(dt * 10, 1.f));
        }
    } else if (inertia && (velocity_.x != 0 || velocity_.y != 0) && dt > 0) {
        // The rate is the share of speed left after one second, so the glide slows alike at any
        // frame rate: 0.25 over half a second keeps 0.5.
        float keep = std::pow(std::clamp(decelerationRate, 0.f, 1.f), dt);
        velocity_ = velocity_ * keep;
        if (std::fabs(velocity_.x) < RestSpeed) velocity_.x = 0;
        if (std::fabs(velocity_.y) < RestSpeed) velocity_.y = 0;
        if (!horizontal) velocity_.x = 0;
        if (!vertical) velocity_.y = 0;
        c->Rect().anchoredPosition = position + velocity_ * dt;
        Clamp();
    } else if (!inertia) {
        velocity_ = {};
    }
    previousPosition_ = c->Rect().anchoredPosition;
}

void ScrollView::OnInitializePotentialDrag(const PointerEventData& e) {
    // Stops a glide before any drag has begun.
    if (e.button == PointerButton::Primary) velocity_ = {};
}

void ScrollView::OnBeginDrag(const PointerEventData& e) {
    Object* c = content.Get();
    if (e.button != PointerButton::Primary || !c || IsDragging()) return;
    auto local = PointerInput::ScreenToLocal(*Viewport(), e.position);
    if (!local) return;
    dragPointer_ = e.pointerId;
    dragStartLocal_ = *local;
    contentStart_ = c->Rect().anchoredPosition;
    velocity_ = {};
}

void ScrollView::OnDrag(const PointerEventData& e) {
    Object* c = content.Get();
    if (e.pointerId != dragPointer_ || !c) return;
    auto local = PointerInput::ScreenToLocal(*Viewport(), e.position);
    if (!local) return;
    Vector2 delta = *local - dragStartLocal_;
    if (!horizontal) delta.x = 0;
    if (!vertical) delta.y = 0;
    // Each event starts again from the content's position at the drag's start and applies the
    // whole pointer movement, so clamped steps do not add up. A pointer 30 units past the edge has
    // to come back those 30 before the content follows.
    c->Rect().anchoredPosition = contentStart_;
    MoveContent(delta);
    Clamp();
}

void ScrollView::OnEndDrag(const PointerEventData& e) {
    // The velocity is left as it is, for OnLateUpdate to glide on with.
    if (e.pointerId == dragPointer_) dragPointer_ = NoPointer;
}

} // namespace Velmora::Platform
