/*
 * Registers the components of the actions folder with the engine's component registry, each under
 * a text name. The single function holds no state and makes one Add call per type, so a type left
 * out here is not registered by this function.
 */
#include "actions/ActionsTypes.h"

#include "actions/ActiveAvatarBinder.h"
#include "actions/AvatarClearButton.h"
#include "actions/AvatarExportButton.h"
#include "actions/AvatarRandomButton.h"
#include "actions/AvatarSaveButton.h"
#include "actions/PrivacyPanelKey.h"
#include "actions/RandomSettingsPanel.h"
#include "actions/SaveMaletaHistory.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "tinting/LayerColorController.h"
#include "wardrobe/WardrobeController.h"
#include "wardrobe/WardrobeTagNavigator.h"

namespace Velmora::Actions {

void RegisterActionsTypes(Platform::Engine& engine) {
    engine.Components().Add<AvatarClearButton>("AvatarClearButton");
    engine.Components().Add<SaveMaletaHistory>("SaveMaletaHistory");
    engine.Components().Add<SaveMaletaSlot>("SaveMaletaSlot");
    engine.Components().Add<SaveMaletaRunner>("SaveMaletaRunner");
    // This type lives in the Avatar namespace, hence the qualified name, while its registered name
    // carries no namespace.
    engine.Components().Add<Velmora::Avatar::ActiveAvatarBinder>("ActiveAvatarBinder");
    engine.Components().Add<AvatarExportButton>("AvatarExportButton");
    // A nested class is registered separately from its owner, with a dotted name.
    engine.Components().Add<AvatarExportButton::DimmerClickClose>("AvatarExportButton.DimmerClickClose");
    engine.Components().Add<AvatarRandomButton>("AvatarRandomButton");
    engine.Components().Add<AvatarSaveButton>("AvatarSaveButton");
    engine.Components().Add<PrivacyPanelKey>("PrivacyPanelKey");
    engine.Components().Add<RandomSettingsPanel>("RandomSettingsPanel");
}

} // namespace Velmora::Actions
