#include "platform/ui/LayoutRebuilder.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/ScrollView.h"

namespace Velmora::Platform {

namespace {

struct LayoutState : SceneExtension {
    std::unordered_map<std::uint64_t, std::vector<float>> signatures; // by layout root id
};

bool Usable(const Component& c) {
    return c.Enabled() && !c.IsDestroyPending();
}

bool HasGroup(const Object& o) {
    for (auto& c : o.Components())
        if (dynamic_cast<LayoutGroup*>(c.get()) && Usable(*c)) return true;
    return false;
}

void Calculate(Object& o, int axis) {
    if (!HasGroup(o)) return;
    for (std::size_t i = 0; i < o.ChildCount(); ++i) {
        Object* child = o.Child(i);
        if (child->ActiveSelf()) Calculate(*child, axis);
    }
    for (auto& c : o.Components())
        if (auto* l = dynamic_cast<LayoutContributor*>(c.get()); l && Usable(*c)) l->CalculateLayout(axis);
}

void Control(Object& o, int axis) {
    bool any = false;
    // Fitters size their own rect before groups place children inside it.
    for (auto& c : o.Components())
        if (auto* f = dynamic_cast<ContentSizeFitter*>(c.get()); f && Usable(*c)) {
            f->SetLayout(axis);
            any = true;
        }
    for (auto& c : o.Components())
        if (auto* g = dynamic_cast<LayoutGroup*>(c.get()); g && Usable(*c)) {
            g->SetLayout(axis);
            any = true;
        }
    if (!any) return;
    for (std::size_t i = 0; i < o.ChildCount(); ++i) {
        Object* child = o.Child(i);
        if (child->ActiveSelf()) Control(*child, axis);
    }
}

void Rebuild(Object& root) {
    for (int axis = 0; axis < 2; ++axis) {
        Scene::Guard("layout", &root, nullptr, [&] {
            Calculate(root, axis);
            Control(root, axis);
        });
    }
}

void PushId(std::vector<float>& out, std::uint64_t id) {
    out.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(id)));
    out.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(id >> 32)));
}

void AppendInputs(const Object& o, std::vector<float>& out) {
    PushId(out, o.Id());
    const RectTransform& r = o.Rect();
    out.insert(out.end(), {float(o.ActiveSelf()), r.anchorMin.x, r.anchorMin.y, r.anchorMax.x, r.anchorMax.y,
                           r.pivot.x, r.pivot.y, r.sizeDelta.x, r.sizeDelta.y});
    if (!o.ActiveSelf()) return;
    bool group = false;
    for (auto& c : o.Components()) {
        if (!Usable(*c)) continue;
        if (auto* g = dynamic_cast<LayoutGroup*>(c.get())) {
            g->AppendSignature(out);
            group = true;
        } else if (auto* f = dynamic_cast<ContentSizeFitter*>(c.get())) {
            f->AppendSignature(out);
        }
    }
    if (!group) {
        // What the object's content wants (labels, images); a group's own totals are outputs.
        for (int axis = 0; axis < 2; ++axis) {
            LayoutSize s = LayoutUtility::SizeOf(o, axis);
            out.insert(out.end(), {s.min, s.preferred, s.flexible});
        }
        return;
    }
    for (std::size_t i = 0; i < o.ChildCount(); ++i)
        AppendInputs(*o.Child(i), out);
}

std::vector<float> Signature(const Object& root) {
    std::vector<float> out;
    Vector2 parent = root.Parent() ? root.Parent()->Rect().Size() : Vector2{};
    out.insert(out.end(), {parent.x, parent.y});
    AppendInputs(root, out);
    return out;
}

bool SameBits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

bool IsController(const Component& c) {
    return (dynamic_cast<const LayoutGroup*>(&c) || dynamic_cast<const ContentSizeFitter*>(&c)) && Usable(c);
}

// Layout roots in tree order, so an outer layout runs before an inner root it may resize.
std::vector<Object*> LayoutRoots(Scene& scene) {
    std::vector<Object*> roots;
    std::unordered_set<std::uint64_t> seen;
    for (auto& top : scene.Roots()) {
        top->Walk(
            [&](Object& o) {
                bool controlled = std::any_of(o.Components().begin(), o.Components().end(),
                                              [](auto& c) { return IsController(*c); });
                if (!controlled) return;
                Object* root = &o;
                while (root->Parent() && HasGroup(*root->Parent()))
                    root = root->Parent();
                if (seen.insert(root->Id()).second) roots.push_back(root);
            },
            Inactive::Skip);
    }
    return roots;
}

} // namespace

void LayoutRebuilder::ForceRebuild(Object& rect) {
    if (!rect.ActiveInHierarchy()) return;
    Rebuild(rect);
}

void LayoutRebuilder::UpdateAll(Scene& scene) {
    std::vector<Object*> roots = LayoutRoots(scene);
    auto& state = scene.Extension<LayoutState>();
    std::unordered_map<std::uint64_t, std::vector<float>> next;
    for (Object* root : roots) {
        if (root->IsDestroyPending()) continue;
        std::vector<float> sig = Signature(*root);
        auto it = state.signatures.find(root->Id());
        if (it == state.signatures.end() || !SameBits(it->second, sig)) {
            Rebuild(*root);
            sig = Signature(*root);
        }
        next.emplace(root->Id(), std::move(sig));
    }
    state.signatures = std::move(next);
}

namespace {
// Canvas updates (each frame's layout phase, and forced ones) size the root canvases, then run
// this, then rebuild meshes.
[[maybe_unused]] const bool layoutPass = [] {
    Canvas::AddLayoutPass([](Scene& scene) {
        LayoutRebuilder::UpdateAll(scene);
        ScrollView::UpdateAll(scene);
    });
    return true;
}();
} // namespace

} // namespace Velmora::Platform
