/*
 * Keeps one loader function per asset type in the engine's state and runs it on request. Load
 * gives null for a type without a loader; Has tells that case from a failed load.
 */
#include "platform/core/Asset.h"

#include <unordered_map>

#include "platform/core/Engine.h"

namespace Velmora::Platform {

namespace {
struct LoaderTable {
    std::unordered_map<std::type_index, AssetLoaders::LoadFn> byType;
};
std::unordered_map<std::type_index, AssetLoaders::LoadFn>& Loaders() {
    return Engine::Get().State<LoaderTable>().byType;
}
} // namespace

void AssetLoaders::Register(std::type_index type, LoadFn fn) {
    // Registering a type again replaces its loader.
    Loaders()[type] = std::move(fn);
}

Asset* AssetLoaders::Load(std::type_index type, std::string_view path) {
    auto it = Loaders().find(type);
    return it == Loaders().end() ? nullptr : it->second(path);
}

bool AssetLoaders::Has(std::type_index type) {
    return Loaders().count(type) != 0;
}

} // namespace Velmora::Platform
