#include "wardrobe/WardrobeTypes.h"

#include "actions/AvatarSaveButton.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "tinting/LayerColorController.h"
#include "wardrobe/ClothingPlotView.h"
#include "wardrobe/WardrobeController.h"
#include "wardrobe/WardrobePanelController.h"
#include "wardrobe/WardrobeTag.h"
#include "wardrobe/WardrobeTagNavigator.h"

namespace Velmora::Wardrobe {

void RegisterWardrobeTypes(Platform::Engine& engine) {
    engine.Components().Add<WardrobePanelController>("WardrobePanelController");
    engine.AddAfterLoadHook("WardrobePanelController",
                            [](Platform::Scene& scene) { WardrobePanelController::EnsureInScene(scene); });
    engine.Components().Add<ClothingPlotView>("ClothingPlotView");
    engine.Components().Add<WardrobeController>("WardrobeController");
    engine.Components().Add<WardrobeTag>("WardrobeTag");
    engine.Components().Add<WardrobeTagNavigator>("WardrobeTagNavigator");
}

} // namespace Velmora::Wardrobe
