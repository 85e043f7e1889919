#include "app/AppTypes.h"

#include "app/ClickLogger.h"
#include "game/GameTypes.h"
#include "platform/core/Engine.h"
#include "platform/host/PlatformTypes.h"
#include "platform/io/Resources.h"

namespace Velmora::App {

void RegisterAppTypes(Platform::Engine& engine) {
    engine.Components().Add<ClickLogger>("ClickLogger");
    // The UI kit and its icons on shared pages: keys and icons of a screen draw together.
    engine.AddAfterLoadHook("UiAtlas",
                            [](Platform::Scene&) { Platform::Resources::PackSprites("Velmora/UI/"); });
}

void RegisterAllTypes(Platform::Engine& engine) {
    Platform::RegisterPlatformTypes(engine);
    RegisterGameTypes(engine);
    RegisterAppTypes(engine);
}

} // namespace Velmora::App
