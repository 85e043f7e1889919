/*
 * Arranges a group's children in equal cells, one axis at a time. The horizontal pass reports the
 * width wanted and sets only the children's widths. The vertical pass derives the number of rows,
 * in the flexible case from the width the rect has by then, and finally positions the children on
 * both axes. The horizontal pass must therefore come first.
 */
#include "platform/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "platform/core/ComponentRegistry.h"

namespace Velmora::Platform {

using LayoutUtility::At;

namespace {
int CeilDiv(int a, int b) {
    return b <= 0 ? a : a / b + (a % b != 0);
}
} // namespace

int GridLayoutGroup::CellsThatFit(int axis) const {
    float step = At(cellSize, axis) + At(spacing, axis);
    int count = static_cast<int>(LayoutChildren().size());
    if (step <= 0) return std::max(1, count);
    // Adds one spacing because n cells have n - 1 gaps: at width 320, cell 100 and spacing 10, 330
    // / 110 gives 3 cells, where 320 / 110 would give 2. The 0.001 keeps an exact fit from being
    // rounded down a cell.
    float available = At(GetObject().Rect().Size(), axis) - padding.Along(axis) + At(spacing, axis) + 0.001f;
    float fit = std::floor(available / step);
    // Written as a negation so that NaN also ends up as 1.
    if (!(fit >= 1)) return 1;
    // Limits the value while it is still a float, as a huge one would not fit an int.
    return static_cast<int>(std::min(fit, static_cast<float>(std::max(1, count))));
}

void GridLayoutGroup::CalculateLayout(int axis) {
    int count = static_cast<int>(LayoutChildren().size());
    int fixedCount = std::max(1, constraintCount);
    int minCells, preferredCells;
    if (axis == 0) {
        if (constraint == Constraint::FixedColumnCount) {
            minCells = preferredCells = fixedCount;
        } else if (constraint == Constraint::FixedRowCount) {
            minCells = preferredCells = CeilDiv(count, fixedCount);
        } else {
            minCells = 1;
            // Prefers a nearly square grid: 10 children ask for 4 columns.
            preferredCells = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
        }
    } else {
        if (constraint == Constraint::FixedColumnCount)
            minCells = CeilDiv(count, fixedCount);
        else if (constraint == Constraint::FixedRowCount)
            minCells = fixedCount;
        else
            minCells = CeilDiv(count, CellsThatFit(0)); // rows needed at the width layout gave us
        preferredCells = minCells;
    }
    auto space = [&](int cells) {
        // Takes off the spacing after the last cell: 3 cells of 100 with spacing 10 need 330 - 10
        // = 320, plus padding.
        return padding.Along(axis) + (At(cellSize, axis) + At(spacing, axis)) * cells - At(spacing, axis);
    };
    SetTotal(axis, space(minCells), space(preferredCells), 0);
}

void GridLayoutGroup::SetLayout(int axis) {
    auto children = LayoutChildren();
    int count = static_cast<int>(children.size());
    if (axis == 0) {
        // Widths now; every position waits for the vertical pass, when the rect's size is final.
        for (Object* c : children)
            SetChildAlongAxis(*c, 0, 0, cellSize.x);
        return;
    }
    // The clamps below need an upper bound of at least 1, which a count of 0 would not give.
    if (count == 0) return;

    int cellsX = 1, cellsY = 1;
    int fixedCount = std::max(1, constraintCount);
    if (constraint == Constraint::FixedColumnCount) {
        cellsX = fixedCount;
        cellsY = std::max(1, CeilDiv(count, cellsX));
    } else if (constraint == Constraint::FixedRowCount) {
        cellsY = fixedCount;
        cellsX = std::max(1, CeilDiv(count, cellsY));
    } else {
        cellsX = CellsThatFit(0);
        cellsY = CellsThatFit(1);
    }

    int corner = static_cast<int>(startCorner);
    if (corner < 0 || corner > 3) corner = 0;
    // Relies on the order of Corner: odd values are the right-hand corners, and 2 and 3 the lower
    // ones.
    int cornerX = corner % 2, cornerY = corner / 2;
    int perMainAxis, actualX, actualY;
    if (startAxis == Axis::Horizontal) {
        perMainAxis = cellsX;
        // Counts only the cells in use, so that alignment applies to the occupied block: 3
        // children with 4 fixed columns make a block 3 wide.
        actualX = std::clamp(cellsX, 1, count);
        actualY = std::clamp(cellsY, 1, CeilDiv(count, perMainAxis));
    } else {
        perMainAxis = cellsY;
        actualY = std::clamp(cellsY, 1, count);
        actualX = std::clamp(cellsX, 1, CeilDiv(count, perMainAxis));
    }
    Vector2 required{actualX * cellSize.x + (actualX - 1) * spacing.x,
                     actualY * cellSize.y + (actualY - 1) * spacing.y};
    Vector2 start{StartOffset(0, required.x), StartOffset(1, required.y)};

    for (int i = 0; i < count; ++i) {
        int x, y;
        if (startAxis == Axis::Horizontal) {
            // With 3 cells to a row, child 5 lands in column 2 of row 1.
            x = i % perMainAxis;
            y = i / perMainAxis;
        } else {
            x = i / perMainAxis;
            y = i % perMainAxis;
        }
        // Mirrors within the occupied block, so from a right-hand corner with 3 columns the first
        // child goes to column 2 and a short last row sits on the right.
        if (cornerX == 1) x = actualX - 1 - x;
        if (cornerY == 1) y = actualY - 1 - y;
        SetChildAlongAxis(*children[i], 0, start.x + (cellSize.x + spacing.x) * x, cellSize.x);
        SetChildAlongAxis(*children[i], 1, start.y + (cellSize.y + spacing.y) * y, cellSize.y);
    }
}

void GridLayoutGroup::AppendSignature(std::vector<float>& out) const {
    LayoutGroup::AppendSignature(out);
    out.insert(out.end(), {cellSize.x, cellSize.y, spacing.x, spacing.y, float(startCorner), float(startAxis),
                           float(constraint), float(constraintCount)});
}

} // namespace Velmora::Platform
