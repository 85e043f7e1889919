#include "pad/PadTypes.h"

#include "pad/PadHost.h"
#include "pad/PagePlaces.h"
#include "platform/core/Engine.h"

namespace Velmora::Pad {

void RegisterPadTypes(Platform::Engine& engine) {
    engine.Components().Add<PadHost>("PadHost");
    engine.Components().Add<PagePlaces>("PagePlaces");
}

} // namespace Velmora::Pad
