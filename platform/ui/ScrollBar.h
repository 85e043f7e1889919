#pragma once
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Fields.h"
#include "platform/ui/PointerHandlers.h"

namespace Velmora::Platform {

// A bar with a handle: a value 0..1 and a handle size 0..1 (the handle's share of the track).
// The track is the handle's parent; along the bar's axis the handle's anchors run from
// v(1 - s) to v(1 - s) + s (v the value, counted from the far end on a reversed bar), and across
// it from 0 to 1. A press on the track jumps the handle's centre to the pointer; dragging moves
// the value with the pointer, from the handle or from the track.
class ScrollBar : public Component, public PointerDownHandler, public DragHandler {
  public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    bool interactable = true;
    Handle<Object> handleRect;
    Event<float> ValueChanged; // the new value, after it changed by any means but the silent one

    float Value() const { return value_; }
    void SetValue(float value);              // clamped to 0..1; notifies when it changed
    void SetValueWithoutNotify(float value); // clamped; moves the handle, tells nobody
    float Size() const { return size_; }
    void SetSize(float size); // clamped to 0..1
    Direction GetDirection() const { return direction_; }
    void SetDirection(Direction direction);
    int Axis() const; // 0 horizontal, 1 vertical
    bool Reversed() const;
    // Interactable, and no canvas group above forbids it.
    bool IsInteractable() const;
    // Places the handle from the value and size (after changing handleRect by hand).
    void UpdateVisuals();

    template <class V> void VisitFields(V& v) {
        v("interactable", interactable);
        v("handleRect", handleRect);
        v("direction", direction_);
        v("value", value_);
        v("size", size_);
    }

    void OnPointerDown(const PointerEventData& e) override;
    void OnInitializePotentialDrag(const PointerEventData& e) override;
    void OnBeginDrag(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnEndDrag(const PointerEventData& e) override;

  protected:
    void OnEnable() override { UpdateVisuals(); }

  private:
    Object* Track() const;
    bool Usable(const PointerEventData& e) const;
    // The value that puts the handle's centre (less the grab offset) under a screen point.
    bool ValueAt(Vector2 screen, float& value) const;
    bool HandleContains(Vector2 screen) const;

    Direction direction_ = Direction::LeftToRight;
    float value_ = 0;
    float size_ = 0.2f;
    float grabOffset_ = 0; // track units from the handle's centre to the grab point
    int dragPointer_ = -2;
};

} // namespace Velmora::Platform
