#include "avatar/AvatarTypes.h"

#include "avatar/BodyAvatar.h"
#include "avatar/BodyAvatarWearPop.h"
#include "data/ClothingCatalog.h"
#include "data/TagIconSet.h"
#include "platform/core/Engine.h"

namespace Velmora::Avatar {

void RegisterAvatarTypes(Platform::Engine& engine) {
    engine.Components().Add<BodyAvatar>("BodyAvatar");
    engine.Components().Add<BodyAvatarWearPop>("BodyAvatarWearPop");

    using Platform::Asset;
    Platform::AssetLoaders::Register(typeid(Data::ClothingCatalog), [](std::string_view p) -> Asset* {
        return Data::ClothingCatalog::Load(p).Get();
    });
    Platform::AssetLoaders::Register(typeid(Data::TagIconSet), [](std::string_view p) -> Asset* {
        return Data::TagIconSet::Load(p).Get();
    });
}

} // namespace Velmora::Avatar
