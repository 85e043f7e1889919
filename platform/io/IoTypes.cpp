/*
 * Registers a loader for Texture and one for Sprite, keyed by type; each passes its path to
 * Resources and returns a plain Asset pointer.
 */
#include "platform/io/IoTypes.h"

#include "platform/core/Engine.h"
#include "platform/io/Resources.h"

namespace Velmora::Platform {

void RegisterIoTypes(Engine&) {
    AssetLoaders::Register(typeid(Texture),
                           [](std::string_view p) -> Asset* { return Resources::LoadTexture(p).Get(); });
    AssetLoaders::Register(typeid(Sprite),
                           [](std::string_view p) -> Asset* { return Resources::LoadSprite(p).Get(); });
}

} // namespace Velmora::Platform
