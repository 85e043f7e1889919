#include "audio/AudioTypes.h"

#include "platform/core/Engine.h"

namespace Velmora::Audio {

void RegisterAudioTypes(Platform::Engine&) {}

} // namespace Velmora::Audio
