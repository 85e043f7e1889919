#pragma once
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace Velmora::Platform {

// A sound source on a scene object. A looping source plays through the device's one music
// source (the last looping source played wins it); any other plays its clip as a one-shot.
class AudioSource : public Component {
  public:
    Handle<AudioClip> clip;
    float volume = 1;
    bool loop = false;
    bool playOnAwake = false;

    template <class V> void VisitFields(V& v) {
        v("clip", clip);
        v("volume", volume);
        v("loop", loop);
        v("playOnAwake", playOnAwake);
    }

    void Play();
    void Stop();
    bool IsPlaying() const; // looping sources only: one-shots are never tracked
    // `other` once at volume × volumeScale; overlaps whatever plays.
    void PlayOneShot(AudioClip* other, float volumeScale = 1);

  protected:
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace Velmora::Platform
