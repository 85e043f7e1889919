#include "tinting/TintingTypes.h"

#include "platform/core/Engine.h"
#include "tinting/SpriteBrighten.h"

namespace Velmora::Tinting {

void RegisterTintingTypes(Platform::Engine& engine) {
    engine.Components().Add<SpriteBrighten::LiftMaterial>("LiftMaterial");
}

} // namespace Velmora::Tinting
