/*
 * Implements the object tree: activity, parenting, sibling order, lookups and attaching
 * components. A parent owns its children, while roots and template roots sit in lists held by the
 * scene. Changes to the tree's shape, an object's own active flag or its components are reported
 * through TreeChanged, and OnActiveChanged follows only when the object's effective state differs
 * before and after the change.
 */
#include "platform/core/Object.h"

#include <algorithm>

#include "platform/core/Ascii.h"
#include "platform/core/Scene.h"

namespace Velmora::Platform {

namespace {
char LowerAscii(char c) {
    return AsciiLower(c);
}
} // namespace

bool NamesEqual(std::string_view a, std::string_view b, NameMatch match) {
    if (match == NameMatch::Exact) return a == b;
    // Folding works character by character, so lengths must match; this check also keeps b[i] in
    // range below.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

Object::Object(Scene* scene, std::string name) : scene_(scene), name_(std::move(name)) {}

Object::~Object() {
    // Components go first: their destructors may still look at children.
    components_.clear();
    children_.clear();
}

// An object is active only if it and all its ancestors have their own flag set and none of them is
// a template root.
bool Object::ActiveInHierarchy() const {
    for (const Object* o = this; o; o = o->parent_) {
        if (!o->activeSelf_ || o->templateRoot_) return false;
    }
    return true;
}

bool Object::Dying() const {
    for (const Object* o = this; o; o = o->parent_)
        if (o->dying_) return true;
    return false;
}

bool Object::IsTemplate() const {
    const Object* o = this;
    while (o->parent_)
        o = o->parent_;
    return o->templateRoot_;
}

void Object::SetActive(bool active) {
    if (activeSelf_ == active) return;
    // Under an inactive parent the own flag can change while the effective state stays false;
    // comparing the two samples keeps the scene from being told of a change that did not happen.
    bool was = ActiveInHierarchy();
    activeSelf_ = active;
    scene_->TreeChanged();
    bool now = ActiveInHierarchy();
    if (was != now) scene_->OnActiveChanged(this, now);
}

void Object::SetParent(Object* parent) {
    if (parent == parent_) return;
    // IsDescendantOf is true for the object itself, so this also refuses making an object its own
    // parent. A cycle would leave the upward walks over parent_ without an end.
    if (parent && parent->IsDescendantOf(this)) {
        Log::Warning("[Scene] cannot move an object under its own descendant", this);
        return;
    }
    bool was = ActiveInHierarchy();
    // Detach hands over ownership, which keeps the object alive between leaving its old list and
    // joining the new one. The new place is at the end of the siblings.
    std::unique_ptr<Object> self = scene_->Detach(this);
    if (parent) {
        parent_ = parent;
        parent->children_.push_back(std::move(self));
        scene_->TreeChanged();
    } else {
        parent_ = nullptr;
        scene_->AttachRoot(std::move(self));
    }
    bool now = ActiveInHierarchy();
    if (was != now) scene_->OnActiveChanged(this, now);
}

std::vector<Object*> Object::Children() const {
    std::vector<Object*> out;
    out.reserve(children_.size());
    for (auto& c : children_)
        out.push_back(c.get());
    return out;
}

int Object::SiblingIndex() const {
    // The list an object sits in depends on its kind: its parent's children, the scene's templates
    // or the scene's roots. SetSiblingIndex must pick the same one.
    const auto& list = parent_ ? parent_->children_ : (templateRoot_ ? scene_->templates_ : scene_->roots_);
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return int(i);
    return 0;
}

void Object::SetSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : (templateRoot_ ? scene_->templates_ : scene_->roots_);
    int from = SiblingIndex();
    // Out-of-range values clamp to the ends, which is how SetAsLastSibling can pass a huge index.
    int to = std::clamp(index, 0, int(list.size()) - 1);
    if (from == to) return;
    auto self = std::move(list[from]);
    list.erase(list.begin() + from);
    // The index counts in the finished order: moving A to 2 in A B C D leaves B C D after the
    // erase, then gives B C A D.
    list.insert(list.begin() + to, std::move(self));
    scene_->TreeChanged();
}

bool Object::IsDescendantOf(const Object* ancestor) const {
    for (const Object* o = this; o; o = o->parent_)
        if (o == ancestor) return true;
    return false;
}

std::string Object::Path() const {
    std::string p = name_;
    for (const Object* o = parent_; o; o = o->parent_)
        p = o->name_ + "/" + p;
    return p;
}

Object* Object::FindChild(std::string_view name, NameMatch match) const {
    for (auto& c : children_)
        if (NamesEqual(c->name_, name, match)) return c.get();
    return nullptr;
}

// Below an inactive object (or in a template) nothing is active.
Object* Object::FindDescendant(std::string_view name, Inactive inactive, NameMatch match) const {
    // Ancestors are checked once here, so FindBelow needs to look only at each child's own flag on
    // the way down.
    if (inactive == Inactive::Skip && !ActiveInHierarchy()) return nullptr;
    return FindBelow(name, inactive, match);
}

Object* Object::FindBelow(std::string_view name, Inactive inactive, NameMatch match) const {
    for (auto& c : children_) {
        // Skipping an inactive child skips its whole subtree too.
        if (inactive == Inactive::Skip && !c->activeSelf_) continue;
        if (NamesEqual(c->name_, name, match)) return c.get();
        if (Object* f = c->FindBelow(name, inactive, match)) return f;
    }
    return nullptr;
}

// Takes one path part per turn and stops at the first part without a match. An empty path gives
// this object, and a trailing slash is ignored. Among children of the same name the first is
// followed, with no return to try the others.
Object* Object::FindPath(std::string_view path) const {
    const Object* o = this;
    while (o && !path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        o = o->FindChild(part);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Object*>(o);
}

Component* Object::AddComponent(std::unique_ptr<Component> component) {
    Component* c = component.get();
    // The back link and the list entry are set before the scene hears of the component, so
    // AddedComponent sees it attached.
    c->object_ = this;
    components_.push_back(std::move(component));
    scene_->TreeChanged();
    scene_->AddedComponent(c);
    return c;
}

} // namespace Velmora::Platform
