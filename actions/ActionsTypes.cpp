#include "actions/ActionsTypes.h"

#include "actions/PadHost.h"
#include "actions/RandomSettingsPanel.h"
#include "platform/core/Engine.h"

namespace Velmora::Actions {

void RegisterActionsTypes(Platform::Engine& engine) {
    engine.Components().Add<PadHost>("PadHost");
    engine.Components().Add<RandomSettingsPanel>("RandomSettingsPanel");
}

} // namespace Velmora::Actions
