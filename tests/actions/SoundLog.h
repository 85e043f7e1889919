#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "audio/VelmoraAudio.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Scene.h"

// The game's sound service in a test scene, with every one-shot it plays recorded by clip path
// ("Audio/select"). The shipped clips are used, so the resource root must be the game's assets.
struct SoundLog {
    std::vector<std::string> played;

    explicit SoundLog(Velmora::Platform::Scene& scene) {
        using namespace Velmora::Platform;
        AudioDevice::SetOneShotListener([this](AudioClip& c, float) { played.push_back(c.ResourcePath()); });
        scene.CreateObject("VelmoraAudio")->AddComponent<Velmora::Audio::VelmoraAudio>();
    }
    ~SoundLog() {
        Velmora::Platform::AudioDevice::SetOneShotListener(nullptr);
        Velmora::Platform::AudioDevice::StopMusic();
    }
    long Count(const std::string& clip) const { return std::count(played.begin(), played.end(), clip); }
};
