#pragma once
#include "platform/core/Component.h"
#include "platform/core/Fields.h"

namespace Velmora::Platform {

class Object;

// Alpha and interactivity for a subtree. Alphas multiply down the tree; a group with
// ignoreParentGroups stops the walk up at itself.
class CanvasGroup : public Component {
  public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // Product of the active groups' alphas from the object up (itself included).
    static float EffectiveAlpha(const Object& object);
    // Whether every group up the tree allows interaction / hit testing.
    static bool AllowsInteraction(const Object& object);
    static bool AllowsRaycasts(const Object& object);

    template <class V> void VisitFields(V& v) {
        v("alpha", alpha);
        v("interactable", interactable);
        v("blocksRaycasts", blocksRaycasts);
        v("ignoreParentGroups", ignoreParentGroups);
    }
};

} // namespace Velmora::Platform
