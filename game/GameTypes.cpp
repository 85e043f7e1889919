#include "game/GameTypes.h"

#include <memory>

#include "actions/ActionsTypes.h"
#include "actions/ActiveAvatarBinder.h"
#include "audio/AudioTypes.h"
#include "avatar/ActiveCharacter.h"
#include "avatar/AvatarTypes.h"
#include "data/Game.h"
#include "import/ImportTypes.h"
#include "import/layered/LayeredTypes.h"
#include "motion/MotionTypes.h"
#include "pad/PadTypes.h"
#include "platform/core/Engine.h"
#include "tinting/TintingTypes.h"
#include "wardrobe/WardrobeTypes.h"

namespace Velmora {

// After-load and phase hooks run in registration order: this order is part of the game.
void RegisterGameTypes(Platform::Engine& engine) {
    // The game object first, with its models in this order: the tint style and the random rules
    // (its members), the active character, the store of imported clothing. The folders below
    // find them made, and add their own as they register (the sound service's hold, the
    // wardrobe's grids).
    Data::Game& game = Data::Game::Make(engine);
    game.Add(std::make_unique<Avatar::ActiveCharacter>());
    Import::AddStore(game);
    // A scene's character templates are the game's before any other hook runs, so the store
    // maps its layer names with the catalog in use when it loads.
    engine.AddAfterLoadHook("ActiveCharacter", Avatar::ActiveAvatarBinder::HandOver);

    Avatar::RegisterAvatarTypes(engine);
    Motion::RegisterMotionTypes(engine);
    Audio::RegisterAudioTypes(engine);
    Pad::RegisterPadTypes(engine);
    Tinting::RegisterTintingTypes(engine);
    Wardrobe::RegisterWardrobeTypes(engine);
    Import::RegisterImportTypes(engine);
    Import::RegisterLayeredTypes(engine);
    Actions::RegisterActionsTypes(engine);
}

} // namespace Velmora
