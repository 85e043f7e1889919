/*
 * Ties a tag to the button on its own object: creation makes sure the press and selection motions
 * exist and turns each click into NotifySelected(), and destruction takes the click handler off
 * again.
 */
#include "wardrobe/WardrobeTag.h"

#include "motion/UiButtonPressMotion.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Object.h"

namespace Velmora::Wardrobe {

using namespace Velmora::Platform;
using Motion::UiTagSelectMotion;

void WardrobeTag::OnCreate() {
    Object& self = GetObject();
    button = self.GetComponent<Button>();
    if (!self.GetComponent<Motion::UiButtonPressMotion>()) self.AddComponent<Motion::UiButtonPressMotion>();
    if (Button* b = button.Get()) {
        // A handle is captured so that a click outliving the tag finds nothing to call.
        Handle<WardrobeTag> me(this);
        clickHook = b->Clicked.Add([me] {
            if (WardrobeTag* t = me.Get()) t->NotifySelected();
        });
    }
    if (!selectMotion) {
        UiTagSelectMotion* m = self.GetComponent<UiTagSelectMotion>();
        if (!m) m = self.AddComponent<UiTagSelectMotion>();
        selectMotion = m;
    }
}

void WardrobeTag::OnDestroy() {
    if (Button* b = button.Get()) b->Clicked.Remove(clickHook);
}

void WardrobeTag::SetSelectedVisual(bool selected) {
    // Repeats the lookup from OnCreate(), so the look can be set before creation has filled
    // selectMotion.
    if (!selectMotion) {
        UiTagSelectMotion* m = GetObject().GetComponent<UiTagSelectMotion>();
        if (!m) m = GetObject().AddComponent<UiTagSelectMotion>();
        selectMotion = m;
    }
    selectMotion->SetSelected(selected);
}

} // namespace Velmora::Wardrobe
