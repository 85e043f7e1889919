/*
 * Turns pointer events into a sprung scale. The handlers only set flags and Pulse also loads the
 * spring; OnUpdate alone advances it and writes the target's scale. Once released and settled, the
 * control lands on exactly 1 and updates go idle.
 */
#include "motion/UiButtonPressMotion.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Time.h"

namespace Velmora::Motion {

using namespace Velmora::Platform;

void UiButtonPressMotion::OnCreate() {
    if (!scaleTarget) scaleTarget = GetObject().GetHandle();
    spring.Reset(1);
    animating = false;
}

void UiButtonPressMotion::OnEnable() {
    if (!scaleTarget) scaleTarget = GetObject().GetHandle();
}

void UiButtonPressMotion::OnPointerDown(const PointerEventData&) {
    pressed = true;
    animating = true;
}

void UiButtonPressMotion::OnPointerUp(const PointerEventData&) {
    pressed = false;
    animating = true;
}

void UiButtonPressMotion::OnPointerExit(const PointerEventData&) {
    pressed = false;
    animating = true;
}

void UiButtonPressMotion::Pulse() {
    animating = true;
    // Starting at pressScale with no velocity makes the dip immediate, so only the return is
    // sprung; while the pointer is down the target is pressScale too and nothing moves.
    spring.Value = pressScale;
    spring.Velocity = 0;
    spring.Target = pressed ? pressScale : 1.0f;
}

void UiButtonPressMotion::OnUpdate() {
    if (!animating && !pressed) return;
    spring.Target = pressed ? pressScale : 1.0f;
    spring.UpdateFixed60(Time::UnscaledDeltaTime(), stiffness, damping, 5);
    Object* target = scaleTarget.Get();
    if (!target) return;
    float v = spring.Value;
    target->Rect().localScale = {v, v};
    if (!pressed && spring.IsSettled(0.002f, 0.002f)) {
        spring.Reset(1);
        target->Rect().localScale = {1, 1};
        animating = false;
    }
}

} // namespace Velmora::Motion
