/*
 * Plays a staggered slide of a button column. A play stops the last one, lets the layout place the
 * buttons, records those places as rests, switches the layout off and starts the Stagger routine.
 * Stagger sets the button springs' targets one by one, while OnUpdate steps the springs and
 * OnLateUpdate writes positions for as long as `driving` is set. When the springs settle or time
 * runs out, Stagger lands everything on exact values. The buttons' select motions are off
 * meanwhile, since they write the same x.
 */
#include "motion/UiTagColumnStaggerMotion.h"

#include <algorithm>
#include <cmath>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/LayoutRebuilder.h"

namespace Velmora::Motion {

using namespace Velmora::Platform;

void UiTagColumnStaggerMotion::OnCreate() {
    root = GetObject().GetHandle();
    layoutGroup = GetObject().GetComponent<LayoutGroup>();
    rootY = GetObject().Rect().anchoredPosition.y;
}

void UiTagColumnStaggerMotion::SetStaggerDelay(float s) {
    staggerDelay = std::max(s, 0.0f);
}

float UiTagColumnStaggerMotion::SlideDistance() const {
    return std::fabs(shownX - hiddenX);
}

void UiTagColumnStaggerMotion::SetSlideDistance(float value) {
    float d = std::max(value, 0.0f);
    // Moves hiddenX and keeps its side of shownX: with shownX 100, a distance of 60 turns a
    // hiddenX of 0 into 40 and one of 150 into 160.
    hiddenX = shownX >= hiddenX ? shownX - d : shownX + d;
}

void UiTagColumnStaggerMotion::Prepare() {
    // A play stopped here never reaches its end, so its completion callback is not called.
    if (running) StopRoutine(running);
    running = {};
    if (!root) root = GetObject().GetHandle();
    if (!layoutGroup) layoutGroup = GetObject().GetComponent<LayoutGroup>();
    if (Object* r = root.Get()) rootY = r->Rect().anchoredPosition.y;
}

// Callers run Prepare first: Stagger walks this same vector across its waits, so it must be
// stopped before the slots are replaced. Inactive children get no slot and are left alone.
void UiTagColumnStaggerMotion::RebuildSlots() {
    children.clear();
    Object* r = root.Get();
    if (!r) return;
    for (Object* child : r->Children()) {
        if (!child->ActiveSelf()) continue;
        ChildSlot slot;
        slot.Rt = child;
        CanvasGroup* group = child->GetComponent<CanvasGroup>();
        if (!group) group = child->AddComponent<CanvasGroup>();
        slot.Group = group;
        slot.SelectMotion = child->GetComponent<UiTagSelectMotion>();
        slot.RestLocalX = child->Rect().anchoredPosition.x;
        children.push_back(std::move(slot));
    }
}

void UiTagColumnStaggerMotion::LayoutOff() {
    if (LayoutGroup* g = layoutGroup.Get()) {
        layoutWasEnabled = g->Enabled();
        g->SetEnabled(false);
    }
}

void UiTagColumnStaggerMotion::LayoutBack() {
    if (LayoutGroup* g = layoutGroup.Get()) g->SetEnabled(layoutWasEnabled);
}

void UiTagColumnStaggerMotion::PlaceColumn(float x) {
    if (Object* r = root.Get()) r->Rect().anchoredPosition = {x, rootY};
}

void UiTagColumnStaggerMotion::PlaceButton(ChildSlot& slot, float nudge) {
    if (Object* o = slot.Rt.Get()) o->Rect().anchoredPosition.x = slot.RestLocalX + nudge;
}

void UiTagColumnStaggerMotion::SetInput(ChildSlot& slot, bool on) {
    if (CanvasGroup* g = slot.Group.Get()) g->blocksRaycasts = on;
}

void UiTagColumnStaggerMotion::SetSelect(ChildSlot& slot, bool on) {
    if (!slot.SelectMotion)
        if (Object* o = slot.Rt.Get()) slot.SelectMotion = o->GetComponent<UiTagSelectMotion>();
    UiTagSelectMotion* m = slot.SelectMotion.Get();
    if (!m) return;
    // Deselected before it is disabled, so the select motion comes to rest at offset 0; switching
    // it on again does not bring the selection back.
    if (!on) m->SetSelected(false);
    m->SetEnabled(on);
}

bool UiTagColumnStaggerMotion::ButtonLive(const ChildSlot& slot) const {
    Object* o = slot.Rt.Get();
    return o && o->ActiveInHierarchy();
}

// The layout places the buttons now, so each button's rest is its layout place.
void UiTagColumnStaggerMotion::LayOutAndRebuild() {
    GetObject().SetActive(true);
    // Restores the saved layout state before LayoutOff saves it again; after an interrupted play
    // the layout is still off, and that would be saved as its normal state.
    LayoutBack();
    Canvas::ForceUpdateCanvases(GetScene());
    if (layoutGroup && layoutGroup->Enabled())
        if (Object* r = root.Get()) LayoutRebuilder::ForceRebuild(*r);
    RebuildSlots();
    for (ChildSlot& slot : children)
        if (Object* o = slot.Rt.Get()) slot.RestLocalX = o->Rect().anchoredPosition.x;
    LayoutOff();
}

void UiTagColumnStaggerMotion::PlayShow(std::function<void()> onComplete) {
    Prepare();
    LayOutAndRebuild();
    shown = true;
    driving = true;
    for (ChildSlot& slot : children)
        SetSelect(slot, false);
    PlaceColumn(hiddenX);
    rootSpring.Reset(hiddenX);
    rootSpring.Target = shownX;
    for (ChildSlot& slot : children) {
        slot.Spring.Reset(-childNudge);
        PlaceButton(slot, -childNudge);
        SetInput(slot, false);
    }
    running = StartRoutine(Stagger(false, std::move(onComplete)));
}

void UiTagColumnStaggerMotion::PlayHide(std::function<void()> onComplete) {
    Prepare();
    LayOutAndRebuild();
    shown = false;
    driving = true;
    for (ChildSlot& slot : children)
        SetSelect(slot, false);
    // Starting from where the column stands lets a hide cut into a show without a jump.
    float x = root ? root->Rect().anchoredPosition.x : hiddenX;
    rootSpring.Reset(x);
    rootSpring.Target = hiddenX;
    running = StartRoutine(Stagger(true, std::move(onComplete)));
}

void UiTagColumnStaggerMotion::SnapShown() {
    Prepare();
    GetObject().SetActive(true);
    RebuildSlots();
    shown = true;
    driving = false;
    rootSpring.Reset(shownX);
    PlaceColumn(shownX);
    for (ChildSlot& slot : children) {
        slot.Spring.Reset(0);
        PlaceButton(slot, 0);
        SetInput(slot, true);
        SetSelect(slot, true);
    }
}

// Leaves the object active, unlike a PlayHide that runs to its end.
void UiTagColumnStaggerMotion::SnapHidden() {
    Prepare();
    RebuildSlots();
    shown = false;
    driving = false;
    rootSpring.Reset(hiddenX);
    PlaceColumn(hiddenX);
    for (ChildSlot& slot : children) {
        slot.Spring.Reset(0);
        PlaceButton(slot, 0);
        SetInput(slot, false);
        SetSelect(slot, false);
    }
}

Routine UiTagColumnStaggerMotion::Stagger(bool hiding, std::function<void()> onComplete) {
    for (std::size_t i = 0; i < children.size(); ++i) {
        Object* o = children[i].Rt.Get();
        if (!o || !o->ActiveSelf()) continue;
        ChildSlot& slot = children[i];
        if (hiding) {
            slot.Spring.Reset(0);
            slot.Spring.Target = -childNudge;
        } else {
            slot.Spring.Reset(-childNudge);
            slot.Spring.Target = 0;
            SetInput(slot, true);
        }
        // The wait follows each start: with 5 buttons and 0.04 s they start at about 0, 0.04,
        // 0.08, 0.12 and 0.16 s, and the settling check begins near 0.2 s.
        if (staggerDelay > 0) co_await WaitSeconds(staggerDelay);
    }
    // Bounds the settling wait to about one second, so the landing and the callback come even if a
    // spring keeps moving.
    float guard = 1.0f;
    for (;;) {
        bool settled = rootSpring.IsSettled(1.0f, 0.08f);
        for (const ChildSlot& slot : children)
            if (ButtonLive(slot) && !slot.Spring.IsSettled(1.0f, 0.08f)) settled = false;
        if (settled) break;
        guard -= Time::UnscaledDeltaTime();
        co_await NextFrame{};
        if (guard <= 0) break;
    }
    float x = hiding ? hiddenX : shownX;
    rootSpring.Reset(x);
    PlaceColumn(x);
    for (ChildSlot& slot : children) {
        // The nudge is removed after a hide too, so the buttons are left at their rests; the
        // object is deactivated below with no wait between, so the shift is not drawn.
        slot.Spring.Reset(0);
        PlaceButton(slot, 0);
        SetInput(slot, !hiding);
        SetSelect(slot, !hiding);
    }
    // After a hide the layout stays off until the next play restores it.
    driving = false;
    shown = !hiding;
    if (hiding)
        GetObject().SetActive(false);
    else
        LayoutBack();
    // Cleared before the callback, which may start another play: Prepare must not then stop the
    // routine it is being called from.
    running = {};
    if (onComplete) onComplete();
}

void UiTagColumnStaggerMotion::OnUpdate() {
    if (!driving || !root) return;
    float dt = Time::UnscaledDeltaTime();
    rootSpring.UpdateFixed60(dt, stiffness, damping, 5);
    // The limits are tighter than Stagger's, so a button is stepped until Stagger counts it as
    // settled.
    for (ChildSlot& slot : children)
        if (ButtonLive(slot) && !slot.Spring.IsSettled(0.5f, 0.05f))
            slot.Spring.UpdateFixed60(dt, stiffness, damping, 5);
}

void UiTagColumnStaggerMotion::OnLateUpdate() {
    if (!driving || !root) return;
    PlaceColumn(rootSpring.Value);
    for (ChildSlot& slot : children)
        if (ButtonLive(slot)) PlaceButton(slot, slot.Spring.Value);
}

} // namespace Velmora::Motion
