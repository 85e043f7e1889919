/*
 * Drives a canvas group's alpha and input from a routine. Each fade or snap first stops the
 * running routine, so one writer at a time owns the alpha, and sets `visible` to the state being
 * headed for, not the one reached. On an inactive component the fade is skipped and the end value
 * written at once.
 */
#include "motion/UiFadeMotion.h"

#include <algorithm>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"

namespace Velmora::Motion {

using namespace Velmora::Platform;

void UiFadeMotion::SetDuration(float seconds) {
    duration = std::max(seconds, 0.01f);
}

CanvasGroup* UiFadeMotion::EnsureGroup() {
    if (CanvasGroup* g = canvasGroup.Get()) return g;
    CanvasGroup* g = GetObject().GetComponent<CanvasGroup>();
    if (!g) g = GetObject().AddComponent<CanvasGroup>();
    canvasGroup = g;
    return g;
}

void UiFadeMotion::SetCanvasGroup(CanvasGroup* group) {
    canvasGroup = group;
    // A null group falls back to the object's own, added if need be.
    EnsureGroup();
}

void UiFadeMotion::OnCreate() {
    EnsureGroup();
    // A snap made before creation wins over startHidden.
    if (snappedByOwner) return;
    if (startHidden)
        SnapHidden();
    else
        SnapShown();
}

void UiFadeMotion::StopFade() {
    if (anim) StopRoutine(anim);
    anim = {};
}

void UiFadeMotion::SetInput(bool on) {
    if (CanvasGroup* g = EnsureGroup()) {
        g->blocksRaycasts = on;
        g->interactable = on;
    }
}

void UiFadeMotion::SnapShown() {
    StopFade();
    EnsureGroup()->alpha = 1;
    SetInput(true);
    visible = true;
    snappedByOwner = true;
}

void UiFadeMotion::SnapHidden() {
    StopFade();
    EnsureGroup()->alpha = 0;
    SetInput(false);
    visible = false;
    snappedByOwner = true;
}

void UiFadeMotion::FadeIn() {
    StopFade();
    visible = true;
    SetInput(true);
    Fade(1);
}

void UiFadeMotion::FadeOut() {
    StopFade();
    visible = false;
    SetInput(false);
    Fade(0);
}

void UiFadeMotion::Fade(float target) {
    if (IsActiveAndEnabled()) {
        anim = StartRoutine(FadeRoutine(target));
        return;
    }
    EnsureGroup()->alpha = target;
    if (target <= 0.01f) SetInput(false);
}

Routine UiFadeMotion::FadeRoutine(float target) {
    CanvasGroup* group = EnsureGroup();
    Handle<CanvasGroup> groupRef(group);
    // Starting from the present alpha avoids a jump when a fade is cut short: a fade-out begun at
    // 0.4 runs from 0.4 to 0, still over the full duration.
    float from = group->alpha;
    float t = 0;
    float dur = std::max(duration, 0.01f);
    for (;;) {
        // Looked up again after each wait, as the group may be gone by then.
        group = groupRef.Get();
        if (!group) co_return;
        if (t >= dur) {
            group->alpha = target;
            if (target <= 0.01f) {
                group->blocksRaycasts = false;
                group->interactable = false;
            }
            anim = {};
            co_return;
        }
        t += Time::UnscaledDeltaTime();
        group->alpha = from + (target - from) * std::clamp(t / dur, 0.0f, 1.0f);
        co_await NextFrame{};
    }
}

} // namespace Velmora::Motion
