/*
 * Keeps the registered component types and looks them up by name or by C++ type. Add fills one
 * owning list and two indexes of raw pointers into it; the static lookups go through the current
 * engine's registry and give null when there is no engine.
 */
#include "platform/core/ComponentRegistry.h"

#include "platform/core/Engine.h"

namespace Velmora::Platform {

void ComponentRegistry::Add(ComponentType type) {
    auto owned = std::make_unique<ComponentType>(std::move(type));
    // A reused name only repoints this index: the earlier entry stays in types_, so pointers
    // already handed out remain valid and its own C++ type still finds it.
    byName_[owned->name] = owned.get();
    byType_[owned->type] = owned.get();
    types_.push_back(std::move(owned));
}

const ComponentType* ComponentRegistry::ByName(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

const ComponentType* ComponentRegistry::ByType(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

const ComponentType* ComponentRegistry::Find(std::string_view name) {
    Engine* e = Engine::Current();
    return e ? e->Components().ByName(name) : nullptr;
}

const ComponentType* ComponentRegistry::Find(std::type_index type) {
    Engine* e = Engine::Current();
    return e ? e->Components().ByType(type) : nullptr;
}

std::string ComponentRegistry::NameOf(const Component& c) {
    // typeid on the reference gives the object's dynamic type, so a derived component is named as
    // itself.
    if (const ComponentType* t = Find(std::type_index(typeid(c)))) return t->name;
    return typeid(c).name();
}

std::string ComponentTypeName(std::type_index type) {
    if (const ComponentType* t = ComponentRegistry::Find(type)) return t->name;
    return type.name();
}

} // namespace Velmora::Platform
