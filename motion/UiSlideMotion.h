/*
 * Holds the settings, spring state and interface of a horizontal panel slide. The spring takes its
 * closed target when a move starts, so a changed closed position needs another Close or SnapClosed
 * to move the panel there. VisitFields covers the settings only, not the captured rest or the
 * spring.
 */
#pragma once
#include <limits>

#include "motion/VelmoraSpring.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace Velmora::Motion {

enum class UiSlideFrom { Left = 0, Right = 1 };

// Springs a panel along x between its rest (open) position and a closed one: a fixed distance to
// one side, or an absolute anchored x.
class UiSlideMotion : public Platform::Component {
  public:
    Platform::Handle<Platform::Object> target; // none: this object
    UiSlideFrom slideFrom = UiSlideFrom::Left;
    // Unused while useAbsoluteClosedX is on; SetSlideDistance keeps it at 0 or more, as slideFrom
    // gives the sign.
    float slideDistance = 280;
    bool useAbsoluteClosedX = false;
    float closedAnchoredX = -420;
    // Per 60 Hz step: from standstill, a gap of 100 gives a first move of (100 * 0.2) * 0.7 = 14.
    float stiffness = 0.2f;
    float damping = 0.7f;

    VelmoraSpring spring{0};
    Platform::Vector2 restAnchored{0, 0};
    bool restCaptured = false;
    bool animating = false;
    // NaN until the first placement; ordered comparisons with it are false, so OnUpdate tests for
    // it explicitly.
    float lastApplied = std::numeric_limits<float>::quiet_NaN();

    template <class V> void VisitFields(V& v) {
        v("target", target);
        v("slideFrom", slideFrom);
        v("slideDistance", slideDistance);
        v("useAbsoluteClosedX", useAbsoluteClosedX);
        v("closedAnchoredX", closedAnchoredX);
        v("stiffness", stiffness);
        v("damping", damping);
    }

    float SlideDistance() const { return slideDistance; }
    void SetSlideDistance(float d);
    UiSlideFrom SlideFrom() const { return slideFrom; }
    void SetSlideFrom(UiSlideFrom from) { slideFrom = from; }
    bool UseAbsoluteClosedX() const { return useAbsoluteClosedX; }
    void SetUseAbsoluteClosedX(bool on) { useAbsoluteClosedX = on; }
    float ClosedAnchoredX() const { return closedAnchoredX; }
    void SetClosedAnchoredX(float x) { closedAnchoredX = x; }
    float ClosedOffset() const;

    // The captured rest is left as it was; call CaptureRestFromCurrent to take it from the new
    // target.
    void SetTarget(Platform::Object* rect) { target = rect; }
    void CaptureRestFromCurrent();
    void Open();
    void Close();
    void SnapOpen();
    void SnapClosed();

  protected:
    void OnCreate() override;
    void OnUpdate() override;

  private:
    void EnsureRest();
    bool StopsAtRest() const;
    float Shown(float offset) const;
    void Place(float offset);
};

} // namespace Velmora::Motion
