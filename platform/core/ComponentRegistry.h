#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"

namespace Velmora::Platform {

// Component types by name, for scene files and clones. Each folder's registration function
// (RegisterUiTypes, RegisterAvatarTypes...) adds its types with Add<Type>("Name"); a type's
// fields are what its VisitFields lists.
struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> make;
    std::function<void(Component&, FieldReader&)> read;
    std::function<void(Component&, FieldWriter&)> write;
};

class ComponentRegistry {
  public:
    // A second type under a name already taken replaces it.
    void Add(ComponentType type);
    template <class T> void Add(std::string name);
    const ComponentType* ByName(std::string_view name) const;
    const ComponentType* ByType(std::type_index type) const;

    // The current engine's registry.
    static const ComponentType* Find(std::string_view name);
    static const ComponentType* Find(std::type_index type);
    static std::string NameOf(const Component& c);

  private:
    std::vector<std::unique_ptr<ComponentType>> types_;
    std::unordered_map<std::string, ComponentType*> byName_;
    std::unordered_map<std::type_index, ComponentType*> byType_;
};

template <class T> void ComponentRegistry::Add(std::string name) {
    ComponentType t;
    t.name = std::move(name);
    t.type = std::type_index(typeid(T));
    t.make = [] { return std::unique_ptr<Component>(new T()); };
    t.read = [](Component& c, FieldReader& r) {
        if constexpr (requires(T & x) { x.VisitFields(r); }) static_cast<T&>(c).VisitFields(r);
    };
    t.write = [](Component& c, FieldWriter& w) {
        if constexpr (requires(T & x) { x.VisitFields(w); }) static_cast<T&>(c).VisitFields(w);
    };
    Add(std::move(t));
}

} // namespace Velmora::Platform
