#pragma once
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/ui/PointerInput.h"

namespace Velmora::Platform {

class Object;

// What a pointer event tells its handlers. Positions are in screen reference units; use
// PointerInput::ScreenToLocal to bring them into an object's rect space.
struct PointerEventData {
    int pointerId = PointerInput::MouseId;
    PointerButton button = PointerButton::Primary;
    Vector2 position;           // where the pointer is now
    Vector2 delta;              // movement since the previous event of this pointer
    Vector2 pressPosition;      // where the press began
    bool dragging = false;      // a drag has begun since the press
    Handle<Object> hitObject;   // the object whose graphic is under the pointer (none: nothing)
    Handle<Object> pressObject; // the object that took the press
};

// Mixins for components that take pointer events. The event system delivers each event to every
// enabled component of the kind on the hit object, else on its nearest ancestor that has one.
// Calls are guarded: a throwing handler is logged and the others still run.
// What can be hit: active, enabled graphics with raycastTarget, inside every mask above them,
// under no canvas group with blocksRaycasts off. A group with interactable off still takes hits
// (it blocks what lies below); the controls under it (buttons, scroll bars) ignore them.
class PointerDownHandler {
  public:
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& e) = 0;
};

// Goes to the object that took the press, wherever the pointer is when it lifts (and early,
// when a drag handled elsewhere takes the pointer over).
class PointerUpHandler {
  public:
    virtual ~PointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& e) = 0;
};

// A press and release on the same object with no drag in between.
class PointerClickHandler {
  public:
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& e) = 0;
};

// Enter and exit go to every object between the hit object and the first ancestor it shares
// with the previous hit object (handlers on each of them, no bubbling).
class PointerEnterHandler {
  public:
    virtual ~PointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEventData& e) = 0;
};

class PointerExitHandler {
  public:
    virtual ~PointerExitHandler() = default;
    virtual void OnPointerExit(const PointerEventData& e) = 0;
};

// A drag goes to the nearest object (from the pressed hit upwards) with a drag handler, once
// the pointer has moved PointerInput::DragThreshold from the press point.
class DragHandler {
  public:
    virtual ~DragHandler() = default;
    // At the press, before any drag: a chance to stop motion (a scroll view's inertia).
    virtual void OnInitializePotentialDrag(const PointerEventData&) {}
    virtual void OnBeginDrag(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData& e) = 0;
    virtual void OnEndDrag(const PointerEventData&) {}
};

} // namespace Velmora::Platform
