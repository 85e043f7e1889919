#include "audio/AudioTypes.h"

#include <memory>

#include "audio/VelmoraAudio.h"
#include "data/Game.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

namespace Velmora::Audio {

void RegisterAudioTypes(Platform::Engine& engine) {
    engine.Components().Add<VelmoraAudio>("VelmoraAudio");
    AudioHold& hold = Data::Game::Get().Add(std::make_unique<AudioHold>());

    // Once the scene has loaded: the scene's own service, else a new one.
    engine.AddAfterLoadHook("VelmoraAudio", [&hold](Platform::Scene& scene) {
        if (hold.live) return;
        VelmoraAudio* audio = scene.FindComponent<VelmoraAudio>();
        if (!audio) audio = scene.CreateObject("VelmoraAudio")->AddComponent<VelmoraAudio>();
        hold.live = audio;
    });
}

} // namespace Velmora::Audio
