/*
 * Registers the audio source component and a loader that turns a resource path into a cached clip,
 * or null when none is found.
 */
#include "platform/audio/AudioTypes.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"

namespace Velmora::Platform {

void RegisterAudioTypes(Engine& engine) {
    engine.Components().Add<AudioSource>("AudioSource");
    AssetLoaders::Register(typeid(AudioClip),
                           [](std::string_view path) -> Asset* { return AudioClip::Load(path).Get(); });
}

} // namespace Velmora::Platform
