/*
 * Combines the canvas groups that affect an object, using one upward walk shared by the three
 * queries. Alphas multiply, so 0.5 under 0.5 gives 0.25, while a single refusal forbids
 * interaction or raycasts. Without groups the answers are 1 and true.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Object.h"

namespace Velmora::Platform {

namespace {
// Walks the enabled groups from the object up, stopping after one that ignores its parents.
template <class F> void ForEachGroup(const Object& object, F&& f) {
    for (const Object* o = &object; o; o = o->Parent()) {
        bool stop = false;
        for (auto* g : o->GetComponents<CanvasGroup>()) {
            // A disabled group neither counts nor stops the walk. The stop waits until the other
            // groups on the same object have counted.
            if (!g->Enabled()) continue;
            f(*g);
            stop = stop || g->ignoreParentGroups;
        }
        if (stop) return;
    }
}
} // namespace

float CanvasGroup::EffectiveAlpha(const Object& object) {
    float a = 1;
    ForEachGroup(object, [&](const CanvasGroup& g) { a *= g.alpha; });
    return a;
}

bool CanvasGroup::AllowsInteraction(const Object& object) {
    bool ok = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { ok = ok && g.interactable; });
    return ok;
}

bool CanvasGroup::AllowsRaycasts(const Object& object) {
    bool ok = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { ok = ok && g.blocksRaycasts; });
    return ok;
}

} // namespace Velmora::Platform
