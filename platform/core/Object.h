#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/RectTransform.h"

namespace Velmora::Platform {

class Component;
class Scene;

enum class NameMatch { Exact, IgnoreAsciiCase };
enum class Inactive { Skip, Include };

// A named scene object: ordered children (a later sibling draws on top), an active flag, a rect
// transform and components. Objects are made and destroyed by their Scene; keep a Handle<Object>
// across frames, never a raw pointer.
class Object final : public Tracked {
  public:
    ~Object() override;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    Scene& GetScene() const { return *scene_; }
    Handle<Object> GetHandle() const { return Handle<Object>(this); }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);
    bool IsTemplate() const; // part of an object template (invisible to scene-wide lookups)
    bool IsDestroyPending() const { return destroyPending_; }

    RectTransform& Rect() { return rect_; }
    const RectTransform& Rect() const { return rect_; }

    // Hierarchy. SetParent keeps the local placement; null makes it a root.
    Object* Parent() const { return parent_; }
    void SetParent(Object* parent);
    std::size_t ChildCount() const { return children_.size(); }
    Object* Child(std::size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    std::vector<Object*> Children() const;
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    bool IsDescendantOf(const Object* ancestor) const; // true for itself
    std::string Path() const;                          // "Root/Child/Grandchild"

    // Lookups below this object (depth-first, pre-order; never this object itself).
    Object* FindChild(std::string_view name, NameMatch match = NameMatch::Exact) const;
    Object* FindDescendant(std::string_view name, Inactive inactive = Inactive::Include,
                           NameMatch match = NameMatch::Exact) const;
    // A "/"-separated path of direct children ("Panel/Avatar").
    Object* FindPath(std::string_view path) const;

    // Components.
    template <class T> T* AddComponent();
    Component* AddComponent(std::unique_ptr<Component> component);
    template <class T> T* GetComponent() const;
    template <class T> bool HasComponent() const { return GetComponent<T>() != nullptr; }
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> T* GetComponentInChildren(Inactive inactive = Inactive::Skip) const; // self included
    template <class T> std::vector<T*> GetComponentsInChildren(Inactive inactive = Inactive::Skip) const;
    template <class T> T* GetComponentInParent() const; // self included
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // Visits this object and every descendant, depth-first pre-order.
    template <class F> void Walk(F&& f, Inactive inactive = Inactive::Include);

  private:
    friend class Scene;
    friend class Component;
    friend class SceneLoader;
    Object(Scene* scene, std::string name);
    bool Dying() const; // it or an ancestor is running its destruction steps
    Object* FindBelow(std::string_view name, Inactive inactive, NameMatch match) const;

    Scene* scene_;
    std::string name_;
    bool activeSelf_ = true;
    bool destroyPending_ = false;
    bool dying_ = false; // its destruction steps are running
    bool templateRoot_ = false;
    Object* parent_ = nullptr;
    std::vector<std::unique_ptr<Object>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    RectTransform rect_{this};
};

bool NamesEqual(std::string_view a, std::string_view b, NameMatch match);

} // namespace Velmora::Platform

#include "platform/core/Component.h"

namespace Velmora::Platform {

template <class T> T* Object::AddComponent() {
    return static_cast<T*>(AddComponent(std::make_unique<T>()));
}

template <class T> T* Object::GetComponent() const {
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T> std::vector<T*> Object::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class F> void Object::Walk(F&& f, Inactive inactive) {
    if (inactive == Inactive::Skip && !activeSelf_) return;
    f(*this);
    for (std::size_t i = 0; i < children_.size(); ++i)
        children_[i]->Walk(f, inactive);
}

template <class T> T* Object::GetComponentInChildren(Inactive inactive) const {
    if (inactive == Inactive::Skip && !ActiveInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto& c : children_) {
        if (inactive == Inactive::Skip && !c->activeSelf_) continue;
        if (auto* t = c->GetComponentInChildren<T>(inactive)) return t;
    }
    return nullptr;
}

template <class T> std::vector<T*> Object::GetComponentsInChildren(Inactive inactive) const {
    std::vector<T*> out;
    if (inactive == Inactive::Skip && !ActiveInHierarchy()) return out;
    const_cast<Object*>(this)->Walk(
        [&](Object& o) {
            for (auto& c : o.components_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        },
        inactive);
    return out;
}

template <class T> T* Object::GetComponentInParent() const {
    for (const Object* o = this; o; o = o->parent_)
        if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
}

} // namespace Velmora::Platform
