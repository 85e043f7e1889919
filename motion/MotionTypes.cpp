#include "motion/MotionTypes.h"

#include "motion/AvatarWearPopMotion.h"
#include "platform/core/Engine.h"

namespace Velmora::Motion {

void RegisterMotionTypes(Platform::Engine& engine) {
    engine.Components().Add<AvatarWearPopMotion>("AvatarWearPopMotion");
}

} // namespace Velmora::Motion
