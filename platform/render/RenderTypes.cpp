#include "platform/render/RenderTypes.h"

#include "platform/core/Engine.h"
#include "platform/render/Material.h"
#include "platform/render/Shader.h"

namespace Velmora::Platform {

void RegisterRenderTypes(Engine&) {
    AssetLoaders::Register(typeid(Shader),
                           [](std::string_view path) -> Asset* { return Shader::LoadOrFind(path).Get(); });
    // Scene files name a material by its shader's resource path or name; one shared material each.
    AssetLoaders::Register(typeid(Material),
                           [](std::string_view path) -> Asset* { return Material::Shared(path).Get(); });
}

} // namespace Velmora::Platform
