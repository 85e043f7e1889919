#pragma once
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Fields.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/ScrollBar.h"

namespace Velmora::Platform {

class Scene;

// Scrolls a content rect inside a viewport rect that clips it (the viewport gets a RectMask
// when it has none). Dragging moves the content with the pointer and, once the pointer lets
// go, it glides on and slows down (inertia); it never leaves the viewport's edges (clamped).
// A drag suppresses the click of the control it started on. Scroll bars follow the content
// and move it.
class ScrollView : public Component, public DragHandler {
  public:
    Handle<Object> content;
    Handle<Object> viewport; // none: this object
    bool horizontal = false;
    bool vertical = true;
    bool inertia = true;
    float decelerationRate = 0.135f; // share of the speed left after one second of gliding
    Handle<ScrollBar> horizontalScrollbar;
    Handle<ScrollBar> verticalScrollbar;

    template <class V> void VisitFields(V& v) {
        v("content", content);
        v("viewport", viewport);
        v("horizontal", horizontal);
        v("vertical", vertical);
        v("inertia", inertia);
        v("decelerationRate", decelerationRate);
        v("horizontalScrollbar", horizontalScrollbar);
        v("verticalScrollbar", verticalScrollbar);
    }

    // 0 shows the content's left / bottom end, 1 its right / top end.
    float NormalizedPosition(int axis);
    void SetNormalizedPosition(int axis, float value);
    Vector2 Velocity() const { return velocity_; }
    void StopMovement() { velocity_ = {}; }
    bool IsDragging() const { return dragPointer_ != NoPointer; }

    // After layout: keeps every scroll view's content inside its viewport and its bars in step.
    static void UpdateAll(Scene& scene);

    void OnInitializePotentialDrag(const PointerEventData& e) override;
    void OnBeginDrag(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnEndDrag(const PointerEventData& e) override;

  protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnLateUpdate() override;

  private:
    static constexpr int NoPointer = -2;
    struct Bounds {
        Vector2 min, max;
        Vector2 Size() const { return max - min; }
    };
    Object* Viewport() const;
    // Viewport and content rects in the viewport's space; a content smaller than the viewport
    // counts as the viewport's size, placed by its pivot.
    bool GetBounds(Bounds& view, Bounds& contentBounds) const;
    // The move (viewport space) that brings the content back inside, after moving it by delta.
    Vector2 ClampOffset(Vector2 delta) const;
    void MoveContent(Vector2 viewportDelta);
    void Clamp();
    void SyncBars();
    void HookBars();
    void UnhookBars();

    Vector2 velocity_;         // content units per second (content parent space)
    Vector2 previousPosition_; // content position at the last late step
    Vector2 dragStartLocal_;   // pointer in viewport space at the drag's start
    Vector2 contentStart_;     // content position at the drag's start
    int dragPointer_ = NoPointer;
    bool syncing_ = false;
    bool barsHooked_ = false;
    Handle<ScrollBar> hookedHorizontal_, hookedVertical_;
    EventHandlerId horizontalHook_ = 0, verticalHook_ = 0;
};

} // namespace Velmora::Platform
