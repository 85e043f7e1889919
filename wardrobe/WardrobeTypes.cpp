#include "wardrobe/WardrobeTypes.h"

#include <memory>

#include "avatar/ActiveCharacter.h"
#include "data/Game.h"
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
    Data::Game::Get().Add(std::make_unique<WardrobeGrids>());
    // After the canvases are laid out, so the plots' places are this frame's.
    engine.AddPhaseHook(Platform::FramePhase::Layout, WardrobeController::ShowWaitingPicturesIn);
    engine.Components().Add<WardrobeTag>("WardrobeTag");
    engine.Components().Add<WardrobeTagNavigator>("WardrobeTagNavigator");

    // The wardrobe shows the game's active character: it hears when the character is wired or its
    // outfit is reset. What the character can wear it hears from the store itself.
    Avatar::ActiveCharacter& character = *Data::Game::Get().Find<Avatar::ActiveCharacter>();
    auto shown = [&character]() -> WardrobeController* {
        Platform::Object* o = character.Wardrobe();
        return o ? o->GetComponent<WardrobeController>() : nullptr;
    };
    character.Wired.Add([&character, shown] {
        if (WardrobeController* w = shown()) {
            w->SetTargetAvatar(character.Avatar());
            if (const Data::ClothingCatalog* catalog = character.Catalog()) w->SetCatalog(catalog);
            w->SetColorController(character.ColorPanel());
        }
    });
    character.OutfitReset.Add([shown] {
        if (WardrobeController* w = shown()) {
            w->RefreshSelection();
            w->RefreshTagButtons();
        }
    });
}

} // namespace Velmora::Wardrobe
