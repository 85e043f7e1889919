/*
 * Plays a scene object's clip by handing it to the audio device, where loop chooses between the
 * music source and a one-shot.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioDevice.h"
#include "platform/core/ComponentRegistry.h"

namespace Velmora::Platform {

void AudioSource::Play() {
    AudioClip* c = clip.Get();
    if (!c) return;
    if (loop)
        AudioDevice::PlayMusic(*c, volume);
    else
        AudioDevice::PlayOneShot(*c, volume);
}

void AudioSource::Stop() {
    if (IsPlaying()) AudioDevice::StopMusic();
}

bool AudioSource::IsPlaying() const {
    // The music is matched by clip, not by source, so a source whose clip has lost the music
    // cannot stop its successor.
    return loop && clip && AudioDevice::MusicPlaying() && AudioDevice::MusicClip() == clip;
}

void AudioSource::PlayOneShot(AudioClip* other, float volumeScale) {
    if (other) AudioDevice::PlayOneShot(*other, volume * volumeScale);
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

} // namespace Velmora::Platform
