/*
 * Adds a sprung x offset to a button whose base position the layout owns. SetSelected only picks
 * the target, OnUpdate steps the spring, and OnLateUpdate recovers the layout's x and writes it
 * plus the offset. An x that differs from the last one written counts as a layout move.
 */
#include "motion/UiTagSelectMotion.h"

#include <cmath>

#include "motion/UiButtonPressMotion.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Time.h"

namespace Velmora::Motion {

using namespace Velmora::Platform;

void UiTagSelectMotion::OnCreate() {
    rt = GetObject().GetHandle();
    if (!GetObject().GetComponent<UiButtonPressMotion>()) GetObject().AddComponent<UiButtonPressMotion>();
}

void UiTagSelectMotion::SetSelected(bool value) {
    if (value != selected || animating) {
        selected = value;
        offsetSpring.Target = selected ? selectOffsetX : 0.0f;
        animating = true;
        return;
    }
    offsetSpring.Target = selected ? selectOffsetX : 0.0f;
}

void UiTagSelectMotion::OnUpdate() {
    if (!animating) return;
    offsetSpring.Target = selected ? selectOffsetX : 0.0f;
    offsetSpring.UpdateFixed60(Time::UnscaledDeltaTime(), stiffness, damping, 5);
    if (offsetSpring.IsSettled(0.5f, 0.05f)) {
        offsetSpring.Reset(offsetSpring.Target);
        animating = false;
    }
}

// Switched off (a column moving its buttons), the motion has nothing to show: it lands on its
// target, and the next late step puts the button there.
void UiTagSelectMotion::OnDisable() {
    offsetSpring.Reset(selected ? selectOffsetX : 0.0f);
    animating = false;
}

void UiTagSelectMotion::OnLateUpdate() {
    Object* o = rt.Get();
    if (!o) return;
    Vector2& pos = o->Rect().anchoredPosition;
    bool movedByLayout = !std::isnan(lastWrittenX) && std::fabs(pos.x - lastWrittenX) >= 0.01f;
    if (movedByLayout) appliedOffset = 0;
    // With an offset of 20 applied, a button still at the 30 last written has layout x 10; moved
    // by the layout to 50, it has 50 and is written at 70.
    float layoutX = pos.x - appliedOffset;
    float rest = selected ? selectOffsetX : 0.0f;
    // The applied offset is checked too, since animating goes off in OnUpdate before the final
    // offset has been written.
    if (!animating && !movedByLayout && std::fabs(appliedOffset - rest) < 0.01f) return;
    pos.x = layoutX + offsetSpring.Value;
    appliedOffset = offsetSpring.Value;
    lastWrittenX = pos.x;
}

} // namespace Velmora::Motion
