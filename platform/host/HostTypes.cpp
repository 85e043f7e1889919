/*
 * Connects the host to an engine: the UI queue is drained after each frame, the toast, save and
 * pick classes register their host calls, and failed settings saves are routed to SaveTrouble.
 */
#include "platform/host/HostTypes.h"

#include "platform/core/Engine.h"
#include "platform/host/Host.h"
#include "platform/host/PickActivity.h"
#include "platform/host/SaveActivity.h"
#include "platform/host/SaveTrouble.h"
#include "platform/host/Toast.h"

namespace Velmora::Platform {

void RegisterHostTypes(Engine& engine) {
    // The UI thread runs between frames.
    engine.AddPhaseHook(FramePhase::AfterFrame, [](Scene&) { Host::DrainUiThread(); });
    Toast::RegisterHostCalls();
    SaveActivity::RegisterHostCalls();
    PickActivity::RegisterHostCalls();
    SaveTrouble::Register();
}

} // namespace Velmora::Platform
