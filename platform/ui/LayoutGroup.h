#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/LayoutContributor.h"

namespace Velmora::Platform {

// Where children sit inside a group's padded rect when they do not fill it.
enum class ChildAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

struct LayoutPadding {
    float left = 0, right = 0, top = 0, bottom = 0;
    template <class V> void VisitFields(V& v) {
        v("left", left);
        v("right", right);
        v("top", top);
        v("bottom", bottom);
    }
    float Along(int axis) const { return axis == 0 ? left + right : top + bottom; }
    float Start(int axis) const { return axis == 0 ? left : top; }
};

// Base of the layout groups: places the object's active children inside its rect. Layout runs
// in the scene's layout phase whenever a group's inputs changed (its settings, its rect size,
// its children's sizes and active flags), and at once through LayoutRebuilder::ForceRebuild.
// Children's positions are outputs: moving a laid-out child by hand lasts until the next
// rebuild.
class LayoutGroup : public Component, public LayoutContributor {
  public:
    LayoutPadding padding;
    ChildAlignment childAlignment = ChildAlignment::UpperLeft;

    template <class V> void VisitFields(V& v) {
        v("padding", padding);
        v("childAlignment", childAlignment);
    }

    LayoutSize GetLayoutSize(int axis) const override { return total_[axis]; }
    // Places the children along one axis; the rebuilder calls it parents first, horizontal
    // before vertical.
    virtual void SetLayout(int axis) = 0;
    // The settings, appended for change detection.
    virtual void AppendSignature(std::vector<float>& out) const;
    // Whether the children's content sizes (labels, sprites) matter, not just their rects.
    virtual bool ReadsChildContent() const { return false; }

    // The children layout places: active, in sibling order.
    std::vector<Object*> LayoutChildren() const;

  protected:
    void OnEnable() override;
    void OnDisable() override;
    float AlignmentOnAxis(int axis) const;
    // Offset from the rect's start edge (left, or top) of content needing this much space.
    float StartOffset(int axis, float requiredWithoutPadding) const;
    // Places a child along one axis from the left or top edge, optionally with a new size.
    static void SetChildAlongAxis(Object& child, int axis, float position);
    static void SetChildAlongAxis(Object& child, int axis, float position, float size);
    void SetTotal(int axis, float min, float preferred, float flexible) {
        total_[axis] = {min, preferred, flexible};
    }

    LayoutSize total_[2];
};

} // namespace Velmora::Platform
