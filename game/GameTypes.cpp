#include "game/GameTypes.h"

#include "actions/ActionsTypes.h"
#include "audio/AudioTypes.h"
#include "avatar/AvatarTypes.h"
#include "import/ImportTypes.h"
#include "import/layered/LayeredTypes.h"
#include "motion/MotionTypes.h"
#include "tinting/TintingTypes.h"
#include "wardrobe/WardrobeTypes.h"

namespace Velmora {

void RegisterGameTypes(Platform::Engine& engine) {
    Tinting::RegisterTintingTypes(engine);
    Motion::RegisterMotionTypes(engine);
    Audio::RegisterAudioTypes(engine);
    Avatar::RegisterAvatarTypes(engine);
    Import::RegisterImportTypes(engine);
    Import::RegisterLayeredTypes(engine);
    Wardrobe::RegisterWardrobeTypes(engine);
    Actions::RegisterActionsTypes(engine);
}

} // namespace Velmora
