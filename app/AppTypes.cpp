#include "app/AppTypes.h"

#include "app/ClickLogger.h"
#include "game/GameTypes.h"
#include "platform/core/Engine.h"
#include "platform/host/PlatformTypes.h"

namespace Velmora::App {

void RegisterAppTypes(Platform::Engine& engine) {
    engine.Components().Add<ClickLogger>("ClickLogger");
}

void RegisterAllTypes(Platform::Engine& engine) {
    Platform::RegisterPlatformTypes(engine);
    RegisterGameTypes(engine);
    RegisterAppTypes(engine);
}

} // namespace Velmora::App
