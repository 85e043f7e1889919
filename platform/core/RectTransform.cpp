/*
 * Turns anchors, pivot, offsets, scale and rotation into rectangles and matrices. Nothing is
 * cached: ComputedRect asks the parent for its rectangle, and so on up to the root, and
 * WorldMatrix multiplies the matrices along the same chain, so a changed field shows in the next
 * call.
 */
#include "platform/core/RectTransform.h"

#include "platform/core/Object.h"

namespace Velmora::Platform {

namespace {
Rect ParentRect(const Object& o) {
    // A root has an empty parent rectangle, so its anchors add nothing and its size is sizeDelta
    // alone.
    return o.Parent() ? o.Parent()->Rect().ComputedRect() : Rect{};
}
} // namespace

Rect RectTransform::ComputedRect() const {
    Rect p = ParentRect(*owner_);
    // sizeDelta is added to the span between the anchors: in a parent 200 wide, anchors 0 and 1
    // with a sizeDelta of -20 give 180, and a pivot of 0.5 then puts x at -90.
    Vector2 size = p.Size().Scale(anchorMax - anchorMin) + sizeDelta;
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

void RectTransform::SetOffsetMin(Vector2 v) {
    // The opposite corner is read before sizeDelta changes, because it is derived from it; this
    // keeps that corner in place while the other moves.
    Vector2 max = OffsetMax();
    sizeDelta = max - v;
    anchoredPosition = v + sizeDelta.Scale(pivot);
}

void RectTransform::SetOffsetMax(Vector2 v) {
    Vector2 min = OffsetMin();
    sizeDelta = v - min;
    anchoredPosition = min + sizeDelta.Scale(pivot);
}

void RectTransform::CopyPlacementFrom(const RectTransform& o) {
    anchorMin = o.anchorMin;
    anchorMax = o.anchorMax;
    pivot = o.pivot;
    anchoredPosition = o.anchoredPosition;
    sizeDelta = o.sizeDelta;
    localScale = o.localScale;
    localRotation = o.localRotation;
}

void RectTransform::CenterInParent(Vector2 size) {
    anchorMin = anchorMax = pivot = {0.5f, 0.5f};
    anchoredPosition = {0, 0};
    sizeDelta = size;
    localScale = {1, 1};
    localRotation = 0;
}

void RectTransform::FillParent(Vector2 offsetMin, Vector2 offsetMax) {
    // The pivot, scale and rotation stay as they were. Offsets are signed, so an inset of 10 at
    // the maximum edges is passed as -10.
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    SetOffsetMin(offsetMin);
    SetOffsetMax(offsetMax);
}

Vector2 RectTransform::LocalPosition() const {
    Rect p = ParentRect(*owner_);
    // The reference point lies between the anchors at the pivot's fraction: anchors 0 and 1 with a
    // pivot of 0.25 give a quarter of the parent's size.
    Vector2 ref{anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x,
                anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y};
    return p.Min() + p.Size().Scale(ref) + anchoredPosition;
}

Matrix2D RectTransform::LocalMatrix() const {
    return Matrix2D::TRS(LocalPosition(), localRotation, localScale);
}

Matrix2D RectTransform::WorldMatrix() const {
    Matrix2D m = LocalMatrix();
    // Going upward, each ancestor multiplies from the left so that its transform acts after those
    // below it.
    for (const Object* p = owner_->Parent(); p; p = p->Parent())
        m = p->Rect().LocalMatrix() * m;
    return m;
}

void RectTransform::WorldCorners(Vector2 out[4]) const {
    Rect r = ComputedRect();
    Matrix2D m = WorldMatrix();
    out[0] = m.Apply({r.x, r.y});
    out[1] = m.Apply({r.x, r.y + r.height});
    out[2] = m.Apply({r.x + r.width, r.y + r.height});
    out[3] = m.Apply({r.x + r.width, r.y});
}

} // namespace Velmora::Platform
