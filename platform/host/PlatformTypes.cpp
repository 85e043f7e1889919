/*
 * Fills an engine by calling each platform folder's own registration function in a fixed order:
 * io, render, ui, audio and then host.
 */
#include "platform/host/PlatformTypes.h"

#include "platform/audio/AudioTypes.h"
#include "platform/host/HostTypes.h"
#include "platform/io/IoTypes.h"
#include "platform/render/RenderTypes.h"
#include "platform/ui/UiTypes.h"

namespace Velmora::Platform {

void RegisterPlatformTypes(Engine& engine) {
    RegisterIoTypes(engine);
    RegisterRenderTypes(engine);
    RegisterUiTypes(engine);
    RegisterAudioTypes(engine);
    RegisterHostTypes(engine);
}

} // namespace Velmora::Platform
