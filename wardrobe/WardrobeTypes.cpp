#include "wardrobe/WardrobeTypes.h"

#include "import/ImportTargets.h"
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
    // After the canvases are laid out, so the plots' places are this frame's.
    engine.AddPhaseHook(Platform::FramePhase::Layout, WardrobeController::ShowWaitingPicturesIn);
    engine.Components().Add<WardrobeTag>("WardrobeTag");
    engine.Components().Add<WardrobeTagNavigator>("WardrobeTagNavigator");
    Import::ImportTargets::SetWardrobe(engine, {[](Platform::Scene& scene) -> const Data::ClothingCatalog* {
                                           auto* wardrobe = scene.FindComponent<WardrobeController>(
                                               Platform::Inactive::Include);
                                           return wardrobe ? wardrobe->Catalog() : nullptr;
                                       }});
}

} // namespace Velmora::Wardrobe
