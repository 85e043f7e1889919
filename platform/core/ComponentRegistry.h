#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"

namespace Velmora::Platform {

// Component types by name, for scene files and clones. A component registers itself once in
// its .cpp with VELMORA_COMPONENT(Type, "Name"); its fields are what its VisitFields lists.
struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> make;
    std::function<void(Component&, FieldReader&)> read;
    std::function<void(Component&, FieldWriter&)> write;
};

class ComponentRegistry {
  public:
    static bool Register(ComponentType type);
    static const ComponentType* Find(std::string_view name);
    static const ComponentType* Find(std::type_index type);
    static std::string NameOf(const Component& c);
};

template <class T> bool RegisterComponent(std::string name) {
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
    return ComponentRegistry::Register(std::move(t));
}

} // namespace Velmora::Platform

#define VELMORA_CAT2(a, b) a##b
#define VELMORA_CAT(a, b) VELMORA_CAT2(a, b)
#define VELMORA_COMPONENT(Type, Name)                                                                        \
    namespace {                                                                                              \
    [[maybe_unused]] const bool VELMORA_CAT(velmoraRegistered,                                               \
                                            __LINE__) = ::Velmora::Platform::RegisterComponent<Type>(Name);  \
    }
