/*
 * Turns presses and drags on a track into a value from 0 to 1 and shows that value by placing a
 * handle through its anchors. The press and drag handlers check Usable, then ValueAt maps the
 * screen point to a value, and SetValue stores it, moves the handle and tells listeners. ValueAt
 * is the inverse of the placement in UpdateVisuals, so a change to one needs the matching change
 * in the other or the handle drifts from the pointer.
 */
#include "platform/ui/ScrollBar.h"

#include <algorithm>
#include <cmath>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Object.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/LayoutContributor.h"

namespace Velmora::Platform {

using LayoutUtility::At;

namespace {
float Clamp01(float v) {
    return std::clamp(v, 0.f, 1.f);
}
} // namespace

void ScrollBar::SetValue(float value) {
    if (!std::isfinite(value)) return;
    value = Clamp01(value);
    // Compared after clamping, so pushing 1.3 onto a bar already at 1 raises no event.
    bool changed = value != value_;
    value_ = value;
    UpdateVisuals();
    if (changed) ValueChanged.Invoke(value_);
}

void ScrollBar::SetValueWithoutNotify(float value) {
    if (!std::isfinite(value)) return;
    value_ = Clamp01(value);
    UpdateVisuals();
}

void ScrollBar::SetSize(float size) {
    if (!std::isfinite(size)) return;
    size_ = Clamp01(size);
    UpdateVisuals();
}

void ScrollBar::SetDirection(Direction direction) {
    direction_ = direction;
    UpdateVisuals();
}

int ScrollBar::Axis() const {
    return direction_ == Direction::BottomToTop || direction_ == Direction::TopToBottom ? 1 : 0;
}

bool ScrollBar::Reversed() const {
    return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom;
}

bool ScrollBar::IsInteractable() const {
    return interactable && IsActiveAndEnabled() && CanvasGroup::AllowsInteraction(GetObject());
}

void ScrollBar::UpdateVisuals() {
    // Scene files may hold anything; keep the state in range.
    value_ = std::isfinite(value_) ? Clamp01(value_) : 0;
    size_ = std::isfinite(size_) ? Clamp01(size_) : 0;
    Object* handle = handleRect.Get();
    if (!handle) return;
    int axis = Axis();
    // The handle can travel only the part of the track it does not fill. Value 0.25 and size 0.2
    // give a movement of 0.2, so anchors 0.2 to 0.4, or 0.6 to 0.8 on a reversed bar.
    float movement = value_ * (1 - size_);
    float lo = Reversed() ? 1 - movement - size_ : movement;
    RectTransform& r = handle->Rect();
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 1};
    At(r.anchorMin, axis) = lo;
    At(r.anchorMax, axis) = lo + size_;
}

Object* ScrollBar::Track() const {
    Object* handle = handleRect.Get();
    return handle ? handle->Parent() : nullptr;
}

bool ScrollBar::Usable(const PointerEventData& e) const {
    return e.button == PointerButton::Primary && IsInteractable() && Track();
}

bool ScrollBar::ValueAt(Vector2 screen, float& value) const {
    Object* track = Track();
    if (!track) return false;
    auto local = PointerInput::ScreenToLocal(*track, screen);
    if (!local) return false;
    int axis = Axis();
    Rect r = track->Rect().ComputedRect();
    float length = At(r.Size(), axis);
    float remaining = length * (1 - size_);
    // A handle that fills the track has no travel to divide by; the negated test turns away NaN as
    // well.
    if (!(remaining > 0)) return false;
    float centre = At(*local, axis) - grabOffset_;
    // The handle's centre starts half a handle in from the track's end. On a track of 100 with
    // size 0.2, a point 50 along gives (50 - 10) / 80 = 0.5.
    float t = Clamp01((centre - At(r.Min(), axis) - length * size_ * 0.5f) / remaining);
    value = Reversed() ? 1 - t : t;
    return true;
}

bool ScrollBar::HandleContains(Vector2 screen) const {
    Object* handle = handleRect.Get();
    if (!handle) return false;
    auto local = PointerInput::ScreenToLocal(*handle, screen);
    if (!local) return false;
    Rect r = handle->Rect().ComputedRect();
    return local->x >= r.x && local->y >= r.y && local->x <= r.x + r.width && local->y <= r.y + r.height;
}

void ScrollBar::OnPointerDown(const PointerEventData& e) {
    // A press on the handle itself must not move it; OnBeginDrag records the grip instead.
    if (!Usable(e) || HandleContains(e.position)) return;
    grabOffset_ = 0;
    float v;
    if (ValueAt(e.position, v)) SetValue(v);
}

void ScrollBar::OnInitializePotentialDrag(const PointerEventData&) {}

void ScrollBar::OnBeginDrag(const PointerEventData& e) {
    if (!Usable(e)) return;
    dragPointer_ = e.pointerId;
    grabOffset_ = 0;
    // Grabbing the handle off-centre keeps that grip; a press on the track jumped the handle
    // under the pointer already.
    Object* handle = handleRect.Get();
    Object* track = Track();
    auto local = PointerInput::ScreenToLocal(*track, e.pressPosition);
    if (local && HandleContains(e.pressPosition)) {
        // The centre goes through world space into the track's, because the press point is
        // measured there and ValueAt subtracts the offset there.
        Vector2 centre = handle->Rect().LocalToWorld(handle->Rect().ComputedRect().Center());
        grabOffset_ = At(*local, Axis()) - At(track->Rect().WorldToLocal(centre), Axis());
    }
}

void ScrollBar::OnDrag(const PointerEventData& e) {
    if (e.pointerId != dragPointer_ || !Usable(e)) return;
    float v;
    if (ValueAt(e.position, v)) SetValue(v);
}

void ScrollBar::OnEndDrag(const PointerEventData& e) {
    // Another pointer's release leaves the running drag alone.
    if (e.pointerId == dragPointer_) dragPointer_ = -2;
}

} // namespace Velmora::Platform
