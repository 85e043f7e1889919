/*
 * Takes part in layout while enabled and, for each axis, sets its rect to the minimum or preferred
 * size reported for its object. An unconstrained axis is left untouched.
 */
#include "platform/ui/ContentSizeFitter.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Object.h"
#include "platform/ui/LayoutContributor.h"
#include "platform/ui/LayoutRebuilder.h"

namespace Velmora::Platform {

using LayoutUtility::At;

void ContentSizeFitter::OnEnable() {
    LayoutRebuilder::Register(*this);
}

void ContentSizeFitter::OnDisable() {
    LayoutRebuilder::Unregister(*this);
}

void ContentSizeFitter::SetLayout(int axis) {
    FitMode fit = axis == 0 ? horizontalFit : verticalFit;
    if (fit != FitMode::MinSize && fit != FitMode::PreferredSize) return;
    Object& o = GetObject();
    LayoutSize s = LayoutUtility::SizeOf(o, axis);
    float size = fit == FitMode::MinSize ? s.min : s.preferred;
    RectTransform& r = o.Rect();
    // Keep the anchors: the size is what the anchors leave plus sizeDelta.
    float parentSize = o.Parent() ? At(o.Parent()->Rect().Size(), axis) : 0;
    // With a parent 400 wide, anchors at 0.25 and 0.75 and a wanted size of 300, the anchors
    // already give 200, so sizeDelta becomes 100. Where the anchors coincide it is the size
    // itself.
    At(r.sizeDelta, axis) = size - parentSize * (At(r.anchorMax, axis) - At(r.anchorMin, axis));
}

void ContentSizeFitter::AppendSignature(std::vector<float>& out) const {
    out.insert(out.end(), {float(horizontalFit), float(verticalFit)});
}

} // namespace Velmora::Platform
