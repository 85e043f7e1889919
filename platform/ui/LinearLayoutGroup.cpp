/*
 * Measures and places children in a row or column with one set of code for both directions.
 * CalculateLayout adds up the children's sizes along the group's direction, or takes the largest
 * across it, and stores the result through SetTotal. SetLayout then shares out the actual rect
 * using those totals, so CalculateLayout has to run first for the same axis. Both take their
 * per-child figures from ChildSize.
 */
#include "platform/ui/LinearLayoutGroup.h"

#include <algorithm>

namespace Velmora::Platform {

using LayoutUtility::At;

LayoutSize LinearLayoutGroup::ChildSize(Object& child, int axis) const {
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    LayoutSize s;
    if (control) {
        s = LayoutUtility::SizeOf(child, axis);
    } else {
        // A child the group does not size counts with its current size as both min and preferred,
        // so its cell cannot shrink below it.
        s.min = s.preferred = At(child.Rect().Size(), axis);
    }
    if (expand) s.flexible = std::max(s.flexible, 1.f);
    return s;
}

void LinearLayoutGroup::CalculateLayout(int axis) {
    float pad = padding.Along(axis);
    // A column (vertical_ true) on axis 0 gives true != false, so it is measured across; on axis 1
    // it gives true != true and is measured along.
    bool across = vertical_ != (axis == 1); // this axis runs across the row or column
    float totalMin = pad, totalPreferred = pad, totalFlexible = 0;
    auto children = LayoutChildren();
    for (Object* c : children) {
        LayoutSize s = ChildSize(*c, axis);
        if (across) {
            totalMin = std::max(totalMin, s.min + pad);
            totalPreferred = std::max(totalPreferred, s.preferred + pad);
            totalFlexible = std::max(totalFlexible, s.flexible);
        } else {
            totalMin += s.min + spacing;
            totalPreferred += s.preferred + spacing;
            totalFlexible += s.flexible;
        }
    }
    if (!across && !children.empty()) {
        // The loop added one gap per child, one more than there are between them. Three children
        // of 50 with spacing 10 and total padding 10 come to 190, less 10 makes 180.
        totalMin -= spacing;
        totalPreferred -= spacing;
    }
    SetTotal(axis, totalMin, std::max(totalMin, totalPreferred), totalFlexible);
}

void LinearLayoutGroup::SetLayout(int axis) {
    float size = At(GetObject().Rect().Size(), axis);
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    float alignment = AlignmentOnAxis(axis);
    bool across = vertical_ != (axis == 1);
    auto children = LayoutChildren();

    if (across) {
        float inner = size - padding.Along(axis);
        for (Object* c : children) {
            LayoutSize s = ChildSize(*c, axis);
            // With inner 180, min 20 and preferred 60, a child gets 60, or the full 180 if it is
            // flexible. A min larger than inner wins and overflows the padding.
            float space = std::clamp(inner, s.min, s.flexible > 0 ? std::max(s.min, size) : s.preferred);
            float start = StartOffset(axis, space);
            if (control) {
                SetChildAlongAxis(*c, axis, start, space);
            } else {
                // An uncontrolled child keeps its size and is aligned within the space computed
                // for it.
                float inCell = (space - At(c->Rect().Size(), axis)) * alignment;
                SetChildAlongAxis(*c, axis, start + inCell);
            }
        }
        return;
    }

    const LayoutSize& total = total_[axis];
    float pos = padding.Start(axis);
    float flexibleShare = 0;
    float surplus = size - total.preferred;
    if (surplus > 0) {
        // Without flexible children the whole block is aligned in the surplus. Otherwise the
        // surplus is split by weight: 100 left over with weights 1 and 3 gives a share of 25, so
        // the children gain 25 and 75.
        if (total.flexible == 0)
            pos = StartOffset(axis, total.preferred - padding.Along(axis));
        else
            flexibleShare = surplus / total.flexible;
    }
    float minToPreferred = 0;
    // Below the preferred total the cells shrink evenly towards min: min 100, preferred 200 and
    // size 150 give 0.5. Equal totals are skipped to avoid dividing by zero, and a rect below the
    // min total leaves cells at min, overflowing.
    if (total.min != total.preferred)
        minToPreferred = std::clamp((size - total.min) / (total.preferred - total.min), 0.f, 1.f);

    for (Object* c : children) {
        LayoutSize s = ChildSize(*c, axis);
        float childSize = s.min + (s.preferred - s.min) * minToPreferred + s.flexible * flexibleShare;
        if (control) {
            SetChildAlongAxis(*c, axis, pos, childSize);
        } else {
            float inCell = (childSize - At(c->Rect().Size(), axis)) * alignment;
            SetChildAlongAxis(*c, axis, pos + inCell);
        }
        // Advances by the cell and not by the child's own size, so uncontrolled children stay
        // inside their cells.
        pos += childSize + spacing;
    }
}

void LinearLayoutGroup::AppendSignature(std::vector<float>& out) const {
    // vertical_ is set only by the constructor, so it needs no place in the signature.
    LayoutGroup::AppendSignature(out);
    out.insert(out.end(), {spacing, float(childControlWidth), float(childControlHeight),
                           float(childForceExpandWidth), float(childForceExpandHeight)});
}

} // namespace Velmora::Platform

#include "platform/core/ComponentRegistry.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/VerticalLayoutGroup.h"
