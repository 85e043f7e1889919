/*
 * Finds the layout roots of a scene and lays out those whose inputs changed. UpdateAll gathers the
 * roots from the registered controllers, flattens what layout reads below each one into a list of
 * floats, and compares it with the list kept from the previous run. A difference triggers Rebuild,
 * which for each axis first runs Calculate from the children upwards and then Control from the
 * root downwards. The controller list and the signatures live in a scene extension, so scenes do
 * not share them.
 */
#include "platform/ui/LayoutRebuilder.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ComponentCast.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/ScrollView.h"

namespace Velmora::Platform {

namespace {

struct LayoutState : SceneExtension {
    std::vector<Handle<Component>> controllers;
    std::unordered_map<std::uint64_t, std::vector<float>> signatures; // by layout root id
};

bool Usable(const Component& c) {
    return c.Enabled() && !c.IsDestroyPending();
}

// Disabled groups do not count, so switching one off can split its subtree into separate layout
// roots.
bool HasGroup(const Object& o) {
    for (auto& c : o.Components())
        if (ComponentAs<LayoutGroup>(c.get()) && Usable(*c)) return true;
    return false;
}

void Calculate(Object& o, int axis) {
    // The descent stops at an object without a group. A group further down is not reached from
    // here and becomes a root of its own in LayoutRoots.
    if (!HasGroup(o)) return;
    for (std::size_t i = 0; i < o.ChildCount(); ++i) {
        Object* child = o.Child(i);
        if (child->ActiveSelf()) Calculate(*child, axis);
    }
    // Runs after the children because a group's totals are built from the sizes its children
    // report.
    for (auto& c : o.Components())
        if (auto* l = ComponentAs<LayoutContributor>(c.get()); l && Usable(*c)) l->CalculateLayout(axis);
}

void Control(Object& o, int axis) {
    bool any = false;
    // Fitters size their own rect before groups place children inside it.
    for (auto& c : o.Components())
        if (auto* f = ComponentAs<ContentSizeFitter>(c.get()); f && Usable(*c)) {
            f->SetLayout(axis);
            any = true;
        }
    for (auto& c : o.Components())
        if (auto* g = ComponentAs<LayoutGroup>(c.get()); g && Usable(*c)) {
            g->SetLayout(axis);
            any = true;
        }
    // Placement goes on below an object only if something on it controlled layout. The object's
    // own rect must be settled first, since its children are placed against that size.
    if (!any) return;
    for (std::size_t i = 0; i < o.ChildCount(); ++i) {
        Object* child = o.Child(i);
        if (child->ActiveSelf()) Control(*child, axis);
    }
}

void Rebuild(Object& root) {
    // The horizontal axis is finished, placement included, before the vertical one is calculated,
    // because heights may depend on final widths.
    for (int axis = 0; axis < 2; ++axis) {
        Scene::Guard("layout", &root, nullptr, [&] {
            Calculate(root, axis);
            Control(root, axis);
        });
    }
}

void PushId(std::vector<float>& out, std::uint64_t id) {
    // The id travels as two raw 32-bit halves. Converting it to a float by value would round large
    // ids, and two objects could then look the same.
    out.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(id)));
    out.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(id >> 32)));
}

// What layout reads below a root: rect settings, active flags, controller settings, and the
// content sizes of children whose group sizes them (or of a fitted root).
void AppendInputs(const Object& o, bool readContent, std::vector<float>& out) {
    PushId(out, o.Id());
    const RectTransform& r = o.Rect();
    out.insert(out.end(), {float(o.ActiveSelf()), r.anchorMin.x, r.anchorMin.y, r.anchorMax.x, r.anchorMax.y,
                           r.pivot.x, r.pivot.y, r.sizeDelta.x, r.sizeDelta.y});
    // What lies below an inactive object is left out. Activating it changes the flag already
    // written, which is enough to trigger a rebuild.
    if (!o.ActiveSelf()) return;
    const LayoutGroup* group = nullptr;
    for (auto& c : o.Components()) {
        if (!Usable(*c)) continue;
        if (auto* g = ComponentAs<LayoutGroup>(static_cast<const Component*>(c.get()))) {
            g->AppendSignature(out);
            group = g;
        } else if (auto* f = ComponentAs<ContentSizeFitter>(static_cast<const Component*>(c.get()))) {
            f->AppendSignature(out);
            // A fitter reads the content of its own object, whatever the parent's group asked for.
            readContent = true;
        }
    }
    if (!group) {
        // Content is read only at objects without a group; where there is a group, the recursion
        // below covers the inputs of its children instead.
        if (readContent)
            for (int axis = 0; axis < 2; ++axis) {
                LayoutSize s = LayoutUtility::SizeOf(o, axis);
                out.insert(out.end(), {s.min, s.preferred, s.flexible});
            }
        return;
    }
    bool childContent = group->ReadsChildContent();
    for (std::size_t i = 0; i < o.ChildCount(); ++i)
        AppendInputs(*o.Child(i), childContent, out);
}

std::vector<float> Signature(const Object& root) {
    std::vector<float> out;
    // A root with stretched anchors changes size with its parent although its own settings stay
    // the same, so the parent's size is part of the signature.
    Vector2 parent = root.Parent() ? root.Parent()->Rect().Size() : Vector2{};
    out.insert(out.end(), {parent.x, parent.y});
    AppendInputs(root, false, out);
    return out;
}

bool SameBits(const std::vector<float>& a, const std::vector<float>& b) {
    // Bits are compared because packed ids may form NaN, which never equals itself and would force
    // a rebuild each time. The size test must come first, as memcmp reads a.size() floats from
    // both lists.
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

int Depth(const Object& o) {
    int d = 0;
    for (const Object* p = o.Parent(); p; p = p->Parent())
        ++d;
    return d;
}

// Layout roots, outer ones first, so an outer layout runs before an inner root it may resize.
std::vector<Object*> LayoutRoots(LayoutState& state) {
    std::vector<std::pair<int, Object*>> roots;
    std::unordered_set<std::uint64_t> seen;
    for (auto& h : state.controllers) {
        Component* c = h.Get();
        if (!c || !c->IsActiveAndEnabled() || c->IsDestroyPending()) continue;
        // Climbs while the direct parent has a usable group. Several controllers can arrive at the
        // same root, and the seen set keeps it once.
        Object* root = &c->GetObject();
        while (root->Parent() && HasGroup(*root->Parent()))
            root = root->Parent();
        if (root->IsDestroyPending() || !seen.insert(root->Id()).second) continue;
        roots.emplace_back(Depth(*root), root);
    }
    // Only depth is compared; being stable, the sort keeps roots of equal depth in the order they
    // were found.
    std::stable_sort(roots.begin(), roots.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::vector<Object*> out;
    for (auto& r : roots)
        out.push_back(r.second);
    return out;
}

} // namespace

void LayoutRebuilder::ForceRebuild(Object& rect) {
    if (!rect.ActiveInHierarchy()) return;
    // The stored signature is not touched here. If this layout changed any recorded rects, the
    // next UpdateAll sees a difference and lays the root out once more.
    Rebuild(rect);
}

void LayoutRebuilder::UpdateAll(Scene& scene) {
    auto& state = scene.Extension<LayoutState>();
    std::vector<Object*> roots = LayoutRoots(state);
    std::unordered_map<std::uint64_t, std::vector<float>> next;
    for (Object* root : roots) {
        // Taken when the root's turn comes and not for all roots up front, because an outer root
        // handled earlier may just have resized this one.
        std::vector<float> sig = Signature(*root);
        auto it = state.signatures.find(root->Id());
        if (it == state.signatures.end() || !SameBits(it->second, sig)) {
            Rebuild(*root);
            // Layout writes anchors and sizes that are themselves inputs. Keeping the signature
            // from before the rebuild would make its own output look like a change next time.
            sig = Signature(*root);
        }
        next.emplace(root->Id(), std::move(sig));
    }
    // Replacing the whole map drops the entries of roots that no longer exist or are no longer
    // roots.
    state.signatures = std::move(next);
}

void LayoutRebuilder::Register(Component& controller) {
    auto& list = controller.GetScene().Extension<LayoutState>().controllers;
    Handle<Component> h(&controller);
    if (std::find(list.begin(), list.end(), h) == list.end()) list.push_back(h);
}

void LayoutRebuilder::Unregister(Component& controller) {
    auto& list = controller.GetScene().Extension<LayoutState>().controllers;
    Handle<Component> h(&controller);
    // Handles whose component is gone are swept out along with the one leaving.
    list.erase(std::remove_if(list.begin(), list.end(), [&](auto& x) { return x == h || !x; }), list.end());
}

} // namespace Velmora::Platform
