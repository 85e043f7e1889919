#pragma once
#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/ui/CanvasGroup.h"

namespace Velmora::Motion {

// Fades a canvas group in or out over `duration` seconds of unscaled time, switching its input
// with it: on at once when fading in, off at once when fading out.
class UiFadeMotion : public Platform::Component {
  public:
    Platform::Handle<Platform::CanvasGroup> canvasGroup; // none: the object's own, added when missing
    float duration = 0.2f;
    bool startHidden = false;

    Platform::RoutineHandle anim;
    bool visible = false;
    bool snappedByOwner = false;

    template <class V> void VisitFields(V& v) {
        v("canvasGroup", canvasGroup);
        v("duration", duration);
        v("startHidden", startHidden);
    }

    bool IsVisible() const { return visible; }
    Platform::CanvasGroup* Group() const { return canvasGroup.Get(); }
    float Duration() const { return duration; }
    void SetDuration(float seconds);

    void SetCanvasGroup(Platform::CanvasGroup* group);
    void SnapShown();
    void SnapHidden();
    void FadeIn();
    void FadeOut();

  protected:
    void OnCreate() override;

  private:
    Platform::CanvasGroup* EnsureGroup();
    void StopFade();
    void SetInput(bool on);
    void Fade(float target);
    Platform::Routine FadeRoutine(float target);
};

} // namespace Velmora::Motion
