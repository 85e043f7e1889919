#pragma once
#include <string_view>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"

namespace Velmora::Audio {

// The game's one sound service: a one-shot channel for effects and a looping music channel.
// Callers go through Get and stay silent when there is none. A clip field left empty falls
// back to the shipped clip of its name; a clip still missing is silence.
class VelmoraAudio : public Platform::Component {
  public:
    Platform::Handle<Platform::AudioClip> selectClip;
    Platform::Handle<Platform::AudioClip> popupClip;
    Platform::Handle<Platform::AudioClip> errorClip;
    Platform::Handle<Platform::AudioClip> error2Clip;
    Platform::Handle<Platform::AudioClip> confirmClip;
    Platform::Handle<Platform::AudioClip> backClip;
    Platform::Handle<Platform::AudioClip> deleteClip;
    Platform::Handle<Platform::AudioClip> bgmClip;
    float bgmVolume = 0.35f;
    float sfxVolume = 1.0f;

    Platform::Handle<Platform::AudioSource> sfxSource;
    Platform::Handle<Platform::AudioSource> bgmSource;

    template <class V> void VisitFields(V& v) {
        v("selectClip", selectClip);
        v("popupClip", popupClip);
        v("errorClip", errorClip);
        v("error2Clip", error2Clip);
        v("confirmClip", confirmClip);
        v("backClip", backClip);
        v("deleteClip", deleteClip);
        v("bgmClip", bgmClip);
        v("bgmVolume", bgmVolume);
        v("sfxVolume", sfxVolume);
    }

    // The live service, or null.
    static VelmoraAudio* Get();
    // "Audio/" + name, else "Velmora/" + name, else the bare name; none for an empty name.
    static Platform::Handle<Platform::AudioClip> LoadClip(std::string_view resourcesName);

    void PlayBgm();
    void PlaySfx(Platform::AudioClip* clip);
    void PlaySelect() { PlaySfx(Resolved(selectClip)); }
    void PlayKey() { PlaySfx(Resolved(selectClip)); }
    void PlayConfirm() { PlaySfx(Resolved(selectClip)); }
    void PlayBack() { PlaySfx(Resolved(selectClip)); }
    void PlayPopup() { PlaySfx(Resolved(popupClip)); }
    void PlayError() { PlaySfx(Resolved(errorClip)); }
    void PlayError2() { PlaySfx(Resolved(error2Clip)); }
    void PlayClear() { PlaySfx(Resolved(errorClip)); }
    void PlayDelete();

  protected:
    void OnCreate() override;
    void OnStart() override;

  private:
    void EnsureSources();
    void ResolveClips();
    Platform::AudioClip* Resolved(Platform::Handle<Platform::AudioClip>& field) {
        ResolveClips();
        return field.Get();
    }
};

// The game object's hold on the live service; the audio registration adds it, the first service
// made takes it.
struct AudioHold {
    Platform::Handle<VelmoraAudio> live;
};

} // namespace Velmora::Audio
