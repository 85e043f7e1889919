#include "game/GameTypes.h"

#include "actions/ActionsTypes.h"
#include "audio/AudioTypes.h"
#include "avatar/AvatarTypes.h"
#include "import/ImportTypes.h"
#include "import/layered/LayeredTypes.h"
#include "motion/MotionTypes.h"
#include "pad/PadTypes.h"
#include "tinting/TintingTypes.h"
#include "wardrobe/WardrobeTypes.h"

namespace Velmora {

// After-load and phase hooks run in registration order: this order is part of the game.
void RegisterGameTypes(Platform::Engine& engine) {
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
