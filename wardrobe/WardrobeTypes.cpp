#include "wardrobe/WardrobeTypes.h"

#include "platform/core/Engine.h"
#include "wardrobe/ClothingPlotView.h"
#include "wardrobe/WardrobeController.h"
#include "wardrobe/WardrobeTag.h"
#include "wardrobe/WardrobeTagNavigator.h"

namespace Velmora::Wardrobe {

void RegisterWardrobeTypes(Platform::Engine& engine) {
    engine.Components().Add<ClothingPlotView>("ClothingPlotView");
    engine.Components().Add<WardrobeController>("WardrobeController");
    engine.Components().Add<WardrobeTag>("WardrobeTag");
    engine.Components().Add<WardrobeTagNavigator>("WardrobeTagNavigator");
}

} // namespace Velmora::Wardrobe
