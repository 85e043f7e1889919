#include "audio/AudioTypes.h"

#include "audio/VelmoraAudio.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

namespace Velmora::Audio {

void RegisterAudioTypes(Platform::Engine& engine) {
    engine.Components().Add<VelmoraAudio>("VelmoraAudio");

    // Once the scene has loaded: the scene's own service, else a new one.
    engine.AddAfterLoadHook("VelmoraAudio", [](Platform::Scene& scene) {
        if (VelmoraAudio::Instance()) return;
        VelmoraAudio* audio = scene.FindComponent<VelmoraAudio>();
        if (!audio) audio = scene.CreateObject("VelmoraAudio")->AddComponent<VelmoraAudio>();
        VelmoraAudio::Instance() = audio;
    });
}

} // namespace Velmora::Audio
