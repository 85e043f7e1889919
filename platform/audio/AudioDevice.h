#pragma once
#include <functional>

#include "platform/audio/AudioClip.h"
#include "platform/core/Handle.h"
#include "platform/core/Result.h"

namespace Velmora::Platform {

// The sound output on SDL2_mixer: one-shot effects that overlap freely, each at its own volume,
// and one looping music source. The output is the one SDL_AUDIODRIVER names, else SDL's default.
// Until Open succeeds everything is silent; the music source still keeps its state, so the
// game behaves the same with or without sound.
class AudioDevice {
  public:
    // With no usable output: one warning, and the run goes on muted; the failure says why.
    static Result<void> Open();
    static void Close();
    static bool IsOpen();

    static void PlayOneShot(AudioClip& clip, float volume);
    // Sees every one-shot asked for, played or muted (tests listen here); none to stop.
    static void SetOneShotListener(std::function<void(AudioClip& clip, float volume)> listener);

    static void PlayMusic(AudioClip& clip, float volume);
    static void StopMusic();
    static void SetMusicVolume(float volume);
    static bool MusicPlaying();
    static Handle<AudioClip> MusicClip();

    // Clips call this when destroyed, so nothing keeps playing freed samples.
    static void Forget(AudioClip& clip);
};

} // namespace Velmora::Platform
