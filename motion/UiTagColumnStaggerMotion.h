/*
 * Declares the column's settings, per-button slots and play state. The Play methods move over time
 * and call back at the end, while the Snap methods jump without a callback. Objects and components
 * are held by handles, since a button can go away during a play.
 */
#pragma once
#include <functional>
#include <vector>

#include "motion/UiTagSelectMotion.h"
#include "motion/VelmoraSpring.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/LayoutGroup.h"

namespace Velmora::Motion {

// Shows and hides one column of tag buttons: the column slides between hiddenX and shownX on one
// spring while its buttons start one after another, each nudged in from the left on its own
// spring. The column's layout is off while it plays.
class UiTagColumnStaggerMotion : public Platform::Component {
  public:
    // One active button as found at the start of a play or snap; rebuilt each time, so spring
    // state does not carry over.
    struct ChildSlot {
        Platform::Handle<Platform::Object> Rt;
        Platform::Handle<Platform::CanvasGroup> Group;
        Platform::Handle<UiTagSelectMotion> SelectMotion;
        VelmoraSpring Spring{0};
        // Anchored x without the nudge; PlaceButton adds the spring's value to it.
        float RestLocalX = 0;
    };

    float shownX = 100;
    float hiddenX = 0;
    float staggerDelay = 0.04f;
    float stiffness = 0.28f;
    float damping = 0.72f;
    // By default a show starts each button 24 left of its rest and springs it to rest; a hide goes
    // the other way.
    float childNudge = 24;

    VelmoraSpring rootSpring{0};
    std::vector<ChildSlot> children;
    Platform::Handle<Platform::Object> root;
    Platform::Handle<Platform::LayoutGroup> layoutGroup;
    // The state LayoutOff found, for LayoutBack to restore.
    bool layoutWasEnabled = true;
    Platform::RoutineHandle running;
    // Set at the start of a play, so it tells the direction, not whether the column has arrived.
    bool shown = true;
    bool driving = false;
    // Refreshed by Prepare and written back with each x, so a slide leaves the column's y alone.
    float rootY = 0;

    template <class V> void VisitFields(V& v) {
        v("shownX", shownX);
        v("hiddenX", hiddenX);
        v("staggerDelay", staggerDelay);
        v("stiffness", stiffness);
        v("damping", damping);
        v("childNudge", childNudge);
    }

    bool IsShown() const { return shown; }
    bool IsPlaying() const { return running.IsRunning(); }
    float StaggerDelay() const { return staggerDelay; }
    void SetStaggerDelay(float s);
    float ShownX() const { return shownX; }
    void SetShownX(float x) { shownX = x; }
    float HiddenX() const { return hiddenX; }
    void SetHiddenX(float x) { hiddenX = x; }
    float SlideDistance() const;
    void SetSlideDistance(float d);

    void PlayShow(std::function<void()> onComplete);
    void PlayHide(std::function<void()> onComplete);
    void SnapShown();
    void SnapHidden();

  protected:
    void OnCreate() override;
    void OnUpdate() override;
    void OnLateUpdate() override;

  private:
    void Prepare();
    void RebuildSlots();
    void LayoutOff();
    void LayoutBack();
    void PlaceColumn(float x);
    static void PlaceButton(ChildSlot& slot, float nudge);
    static void SetInput(ChildSlot& slot, bool on);
    static void SetSelect(ChildSlot& slot, bool on);
    void LayOutAndRebuild();
    bool ButtonLive(const ChildSlot& slot) const;
    Platform::Routine Stagger(bool hiding, std::function<void()> onComplete);
};

} // namespace Velmora::Motion
