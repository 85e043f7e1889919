/*
 * Registers the tinting components with the engine by name.
 */
#include "tinting/TintingTypes.h"

#include "platform/core/Engine.h"
#include "tinting/ColorPlateSlot.h"
#include "tinting/HsvBarFill.h"
#include "tinting/LayerColorController.h"
#include "tinting/PinnedBarHandle.h"
#include "tinting/SpriteBrighten.h"

namespace Velmora::Tinting {

// Each string is the name its type is registered under; LiftMaterial is nested in SpriteBrighten
// but goes by its short name, and SpriteBrighten itself, not being a component, is absent.
void RegisterTintingTypes(Platform::Engine& engine) {
    engine.Components().Add<ColorPlateSlot>("ColorPlateSlot");
    engine.Components().Add<HsvBarFill>("HsvBarFill");
    engine.Components().Add<LayerColorController>("LayerColorController");
    engine.Components().Add<PinnedBarHandle>("PinnedBarHandle");
    engine.Components().Add<SpriteBrighten::LiftMaterial>("LiftMaterial");
}

} // namespace Velmora::Tinting
