/*
 * Answers how big an object wants to be and gives layout groups the shared arithmetic for placing
 * children. SizeOf merges the wishes of an object's components, asking each through ContentSize.
 * The placement helpers turn an alignment and a needed size into an offset from the left or top
 * edge, and SetChildAlongAxis writes that offset into the child's anchors, size and position.
 * Groups join the rebuilder's list when enabled and leave it when disabled.
 */
#include "platform/ui/LayoutGroup.h"

#include <algorithm>

#include "platform/image/Sprite.h"
#include "platform/ui/ComponentCast.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/Text.h"

namespace Velmora::Platform {

using LayoutUtility::At;

namespace {
// Labels and images want their content's size; other contributors say so themselves.
bool ContentSize(Component& c, int axis, LayoutSize& out) {
    // A contributor's own answer wins; the text and image cases below are fallbacks that report no
    // minimum and no flexible share.
    if (auto* contributor = ComponentAs<LayoutContributor>(&c)) {
        out = contributor->GetLayoutSize(axis);
        return true;
    }
    if (auto* text = ComponentAs<Text>(&c)) {
        out = {0, axis == 0 ? text->PreferredWidth() : text->PreferredHeight(), 0};
        return true;
    }
    if (auto* image = ComponentAs<Image>(&c)) {
        Sprite* sprite = image->sprite.Get();
        out = {0, sprite ? At(sprite->TextureRect().Size(), axis) : 0, 0};
        return true;
    }
    return false;
}
} // namespace

LayoutSize LayoutUtility::SizeOf(const Object& object, int axis) {
    LayoutSize out;
    bool any = false;
    for (auto& c : object.Components()) {
        LayoutSize s;
        if (!c->Enabled() || c->IsDestroyPending() || !ContentSize(*c, axis, s)) continue;
        if (!any) {
            // The first answer replaces the initial zeros instead of being compared with them, so
            // a negative size is not lifted to zero at this point.
            out = s;
            any = true;
        } else {
            out.min = std::max(out.min, s.min);
            out.preferred = std::max(out.preferred, s.preferred);
            out.flexible = std::max(out.flexible, s.flexible);
        }
    }
    // Min and preferred may come from different components, so their order has to be restored
    // after merging. LinearLayoutGroup uses the pair as clamp bounds, which need min <= preferred.
    out.preferred = std::max(out.preferred, out.min);
    return out;
}

void LayoutGroup::OnEnable() {
    LayoutRebuilder::Register(*this);
}

void LayoutGroup::OnDisable() {
    LayoutRebuilder::Unregister(*this);
}

std::vector<Object*> LayoutGroup::LayoutChildren() const {
    std::vector<Object*> out;
    Object& o = GetObject();
    for (std::size_t i = 0; i < o.ChildCount(); ++i) {
        Object* c = o.Child(i);
        if (c->ActiveSelf() && !c->IsDestroyPending()) out.push_back(c);
    }
    return out;
}

void LayoutGroup::AppendSignature(std::vector<float>& out) const {
    out.insert(out.end(), {padding.left, padding.right, padding.top, padding.bottom,
                           static_cast<float>(childAlignment)});
}

float LayoutGroup::AlignmentOnAxis(int axis) const {
    // The enum's order matters, as the value is read as a cell in a 3x3 grid: MiddleRight is 5,
    // giving 5 % 3 = 2, so 1.0 across, and 5 / 3 = 1, so 0.5 down. Values outside the grid count
    // as UpperLeft.
    int a = static_cast<int>(childAlignment);
    if (a < 0 || a > 8) a = 0;
    // Columns run left to right; rows run top to bottom (0 is the top edge).
    return axis == 0 ? (a % 3) * 0.5f : (a / 3) * 0.5f;
}

float LayoutGroup::StartOffset(int axis, float requiredWithoutPadding) const {
    // For a 300-wide centred group with padding 10 on both sides and content of 100, the offset is
    // 10 + (300 - 120) * 0.5 = 100. Content that is too large makes the difference negative, so it
    // overflows according to the alignment.
    float required = requiredWithoutPadding + padding.Along(axis);
    float available = At(GetObject().Rect().Size(), axis);
    return padding.Start(axis) + (available - required) * AlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(Object& child, int axis, float position) {
    SetChildAlongAxis(child, axis, position, At(child.Rect().Size(), axis));
}

void LayoutGroup::SetChildAlongAxis(Object& child, int axis, float position, float size) {
    RectTransform& r = child.Rect();
    // Anchored at the left edge horizontally and at the top edge vertically.
    float edge = axis == 0 ? 0.f : 1.f;
    // With both anchors on the same edge the parent's size adds nothing, so sizeDelta is the
    // child's whole size.
    At(r.anchorMin, axis) = edge;
    At(r.anchorMax, axis) = edge;
    At(r.sizeDelta, axis) = size;
    float pivot = At(r.pivot, axis);
    // The position is measured to the pivot, and y grows upwards while offsets count downwards.
    // Offset 10, size 40 and pivot 0.25 give x = 10 + 10 = 20, but y = -10 - 30 = -40.
    At(r.anchoredPosition, axis) = axis == 0 ? position + size * pivot : -position - size * (1 - pivot);
}

} // namespace Velmora::Platform
