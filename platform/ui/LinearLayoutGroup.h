#pragma once
#include "platform/ui/LayoutGroup.h"

namespace Velmora::Platform {

// Children in one row (horizontal) or one column (vertical), spaced, aligned and optionally
// sized by the group. Without child control a child keeps its own size.
class LinearLayoutGroup : public LayoutGroup {
  public:
    float spacing = 0;
    bool childControlWidth = false;
    bool childControlHeight = false;
    bool childForceExpandWidth = false; // hand leftover space to every child (at least flexible 1)
    bool childForceExpandHeight = false;

    template <class V> void VisitFields(V& v) {
        LayoutGroup::VisitFields(v);
        v("spacing", spacing);
        v("childControlWidth", childControlWidth);
        v("childControlHeight", childControlHeight);
        v("childForceExpandWidth", childForceExpandWidth);
        v("childForceExpandHeight", childForceExpandHeight);
    }

    void CalculateLayout(int axis) override;
    void SetLayout(int axis) override;
    void AppendSignature(std::vector<float>& out) const override;
    bool ReadsChildContent() const override { return childControlWidth || childControlHeight; }

  protected:
    explicit LinearLayoutGroup(bool vertical) : vertical_(vertical) {}

  private:
    LayoutSize ChildSize(Object& child, int axis) const;
    bool vertical_;
};

} // namespace Velmora::Platform
