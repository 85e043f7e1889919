#pragma once
#include "platform/core/Math.h"
#include "platform/ui/LayoutGroup.h"

namespace Velmora::Platform {

// Children in cells of one size, filled row by row (or column by column) from a start corner.
class GridLayoutGroup : public LayoutGroup {
  public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal; // the direction cells are filled first
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    template <class V> void VisitFields(V& v) {
        LayoutGroup::VisitFields(v);
        v("cellSize", cellSize);
        v("spacing", spacing);
        v("startCorner", startCorner);
        v("startAxis", startAxis);
        v("constraint", constraint);
        v("constraintCount", constraintCount);
    }

    void CalculateLayout(int axis) override;
    void SetLayout(int axis) override;
    void AppendSignature(std::vector<float>& out) const override;

  private:
    int CellsThatFit(int axis) const;
};

} // namespace Velmora::Platform
