#include "platform/core/Asset.h"

#include <unordered_map>

namespace Velmora::Platform {

namespace {
std::unordered_map<std::type_index, AssetLoaders::LoadFn>& Loaders() {
    static std::unordered_map<std::type_index, AssetLoaders::LoadFn> m;
    return m;
}
} // namespace

void AssetLoaders::Register(std::type_index type, LoadFn fn) {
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
