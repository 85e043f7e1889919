/*
 * Registers three pad components under fixed text names, with the engine passed in rather than the
 * current one.
 */
#include "pad/PadTypes.h"

#include "pad/PadHost.h"
#include "pad/PageStates.h"
#include "pad/StandIn.h"
#include "platform/core/Engine.h"

namespace Velmora::Pad {

void RegisterPadTypes(Platform::Engine& engine) {
    engine.Components().Add<PadHost>("PadHost");
    engine.Components().Add<PageStates>("PageStates");
    engine.Components().Add<StandIn>("StandIn");
}

} // namespace Velmora::Pad
