/*
 * Moves a panel by an offset from its captured rest x, where 0 is open and ClosedOffset is closed.
 * Open and Close only set the spring's target, keeping its velocity so a reversal turns smoothly;
 * OnUpdate then steps and places the panel until it lands. The snaps do it all at once. All four
 * need a rest position and capture the current one if none is held.
 */
#include "motion/UiSlideMotion.h"

#include <algorithm>
#include <cmath>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Time.h"

namespace Velmora::Motion {

using namespace Velmora::Platform;

void UiSlideMotion::OnCreate() {
    if (!target) target = GetObject().GetHandle();
}

void UiSlideMotion::SetSlideDistance(float d) {
    slideDistance = std::max(d, 0.0f);
}

float UiSlideMotion::ClosedOffset() const {
    // With rest x at 100, an absolute closed x of -420 gives an offset of -520.
    if (useAbsoluteClosedX) return closedAnchoredX - restAnchored.x;
    return slideFrom == UiSlideFrom::Right ? slideDistance : -slideDistance;
}

void UiSlideMotion::CaptureRestFromCurrent() {
    if (!target) target = GetObject().GetHandle();
    if (Object* t = target.Get()) {
        restAnchored = t->Rect().anchoredPosition;
        restCaptured = true;
    }
}

void UiSlideMotion::EnsureRest() {
    // Captured once only: a panel standing away from its open place at that moment would take that
    // spot as its open one.
    if (!restCaptured) CaptureRestFromCurrent();
}

// An absolute closed position left of rest: the panel never passes its open place.
bool UiSlideMotion::StopsAtRest() const {
    return useAbsoluteClosedX && closedAnchoredX < restAnchored.x;
}

float UiSlideMotion::Shown(float offset) const {
    // Past rest the offset is mirrored, so +12 is placed at -12.
    if (StopsAtRest() && offset > 0) return -offset;
    return offset;
}

void UiSlideMotion::Place(float offset) {
    if (Object* t = target.Get()) t->Rect().anchoredPosition = {restAnchored.x + offset, restAnchored.y};
}

void UiSlideMotion::Open() {
    EnsureRest();
    spring.Target = 0;
    animating = true;
}

void UiSlideMotion::Close() {
    EnsureRest();
    spring.Target = ClosedOffset();
    animating = true;
}

void UiSlideMotion::SnapOpen() {
    EnsureRest();
    spring.Reset(0);
    animating = false;
    Place(0);
    lastApplied = 0;
}

void UiSlideMotion::SnapClosed() {
    EnsureRest();
    spring.Reset(ClosedOffset());
    animating = false;
    float shown = Shown(spring.Value);
    Place(shown);
    lastApplied = shown;
}

void UiSlideMotion::OnUpdate() {
    if (!target.Get() || !restCaptured || !animating) return;
    bool settled = spring.IsSettled(0.5f, 0.05f);
    if (!settled) {
        spring.UpdateFixed60(Time::UnscaledDeltaTime(), stiffness, damping, 5);
        settled = spring.IsSettled(0.5f, 0.05f);
    }
    // An opening that reaches its open place lands there. Its overshoot, shown mirrored, would
    // pull the panel back out by a fifth of its way right after it arrived.
    if (StopsAtRest() && spring.Target == 0 && spring.Value >= 0) {
        spring.Reset(0);
        Place(0);
        lastApplied = 0;
        animating = false;
        return;
    }
    float v = Shown(spring.Value);
    // The write that brings the shown x up to date returns with animating still on; a later frame,
    // settled and with nothing left to write, does the exact landing. NaN means nothing was
    // written yet.
    if (std::isnan(lastApplied) || std::fabs(lastApplied - v) >= 0.01f || !settled) {
        Place(v);
        lastApplied = v;
        return;
    }
    spring.Reset(spring.Target);
    float end = Shown(spring.Target);
    Place(end);
    lastApplied = end;
    animating = false;
}

} // namespace Velmora::Motion
