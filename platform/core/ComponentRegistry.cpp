#include "platform/core/ComponentRegistry.h"

#include <unordered_map>
#include <vector>

namespace Velmora::Platform {

namespace {
struct Registry {
    std::vector<std::unique_ptr<ComponentType>> types;
    std::unordered_map<std::string, ComponentType*> byName;
    std::unordered_map<std::type_index, ComponentType*> byType;
};
Registry& TheRegistry() {
    static Registry r;
    return r;
}
} // namespace

bool ComponentRegistry::Register(ComponentType type) {
    Registry& r = TheRegistry();
    auto owned = std::make_unique<ComponentType>(std::move(type));
    r.byName[owned->name] = owned.get();
    r.byType[owned->type] = owned.get();
    r.types.push_back(std::move(owned));
    return true;
}

const ComponentType* ComponentRegistry::Find(std::string_view name) {
    auto& m = TheRegistry().byName;
    auto it = m.find(std::string(name));
    return it == m.end() ? nullptr : it->second;
}

const ComponentType* ComponentRegistry::Find(std::type_index type) {
    auto& m = TheRegistry().byType;
    auto it = m.find(type);
    return it == m.end() ? nullptr : it->second;
}

std::string ComponentRegistry::NameOf(const Component& c) {
    if (const ComponentType* t = Find(std::type_index(typeid(c)))) return t->name;
    return typeid(c).name();
}

std::string ComponentTypeName(std::type_index type) {
    if (const ComponentType* t = ComponentRegistry::Find(type)) return t->name;
    return type.name();
}

} // namespace Velmora::Platform
