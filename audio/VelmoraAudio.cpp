#include "audio/VelmoraAudio.h"

#include <string>

#include "data/Game.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Scene.h"

namespace Velmora::Audio {

using namespace Velmora::Platform;

namespace {

AudioHold* Hold() {
    return Data::Game::Get().Find<AudioHold>();
}

} // namespace

VelmoraAudio* VelmoraAudio::Get() {
    AudioHold* hold = Hold();
    return hold ? hold->live.Get() : nullptr;
}

Handle<AudioClip> VelmoraAudio::LoadClip(std::string_view name) {
    if (name.empty()) return {};
    std::string n(name);
    for (const std::string& path : {"Audio/" + n, "Velmora/" + n, n})
        if (Handle<AudioClip> clip = AudioClip::Load(path)) return clip;
    return {};
}

void VelmoraAudio::OnCreate() {
    if (VelmoraAudio* other = Get(); other && other != this) {
        GetScene().Destroy(&GetObject());
        return;
    }
    if (AudioHold* hold = Hold()) hold->live = this;
    EnsureSources();
    ResolveClips();
}

void VelmoraAudio::OnStart() {
    ResolveClips();
    PlayBgm();
}

void VelmoraAudio::EnsureSources() {
    if (!sfxSource) {
        AudioSource* s = GetObject().AddComponent<AudioSource>();
        s->playOnAwake = false;
        s->loop = false;
        sfxSource = s;
    }
    if (!bgmSource) {
        AudioSource* s = GetObject().AddComponent<AudioSource>();
        s->playOnAwake = false;
        s->loop = true;
        bgmSource = s;
    }
}

void VelmoraAudio::ResolveClips() {
    struct Default {
        Handle<AudioClip>* field;
        const char* name;
    };
    const Default defaults[] = {{&selectClip, "select"}, {&popupClip, "Popup"},    {&errorClip, "Error"},
                                {&error2Clip, "Error2"}, {&confirmClip, "select"}, {&backClip, "undo"},
                                {&deleteClip, "Error"},  {&bgmClip, "Lofi1"}};
    for (const Default& d : defaults)
        if (!*d.field) *d.field = LoadClip(d.name);
}

void VelmoraAudio::PlayBgm() {
    EnsureSources();
    ResolveClips();
    AudioSource* source = bgmSource.Get();
    if (!source || !bgmClip) return;
    if (source->clip == bgmClip && source->IsPlaying()) return;
    source->clip = bgmClip;
    source->volume = bgmVolume;
    source->loop = true;
    source->Play();
}

void VelmoraAudio::PlaySfx(AudioClip* clip) {
    ResolveClips();
    if (!clip) return;
    EnsureSources();
    if (AudioSource* source = sfxSource.Get()) {
        source->volume = 1;
        source->PlayOneShot(clip, sfxVolume);
    }
}

void VelmoraAudio::PlayDelete() {
    ResolveClips();
    PlaySfx(deleteClip ? deleteClip.Get() : errorClip.Get());
}

} // namespace Velmora::Audio
