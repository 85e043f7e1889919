/*
 * Drives SDL_mixer from one state per engine. One-shots decode their clip on first use and take a
 * free channel; music is streamed from the clip's file. The wanted music is stored apart from what
 * SDL plays, and StartMusic brings the output in line with it after each change, so music asked
 * for while closed starts on Open. A dying clip passes through Forget, which stops its sound
 * before its samples go.
 */
#include "platform/audio/AudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace Velmora::Platform {

// The device as one engine has it (a friend of AudioClip, whose samples it frees).
struct AudioDeviceState {
    bool open = false;
    bool warned = false;
    std::vector<Handle<AudioClip>> decoded; // clips holding samples, freed on close
    Handle<AudioClip> musicClip;
    float musicVolume = 1;
    bool musicPlaying = false;
    Mix_Music* music = nullptr;
    std::function<void(AudioClip&, float)> oneShotListener;

    // Playback halts before music and samples are freed, and both are freed before the mixer
    // closes. The music clip and the wish to play it stay, so a later Open starts it again.
    void CloseDevice() {
        if (!open) return;
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        if (music) Mix_FreeMusic(music);
        music = nullptr;
        for (auto& h : decoded)
            if (AudioClip* c = h.Get()) c->DropSamples();
        decoded.clear();
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        open = false;
    }
    ~AudioDeviceState() { CloseDevice(); }
};

namespace {

using State = AudioDeviceState;

State& S() {
    return Engine::Get().State<State>();
}

// Without making it: clips freed while the engine is torn down find no device once it has gone.
State* Found() {
    Engine* e = Engine::Current();
    return e ? e->FindState<State>() : nullptr;
}

// Scales 0 to 1 onto SDL's 0 to 128: 0.5 gives 64, 0.3 gives 38 (38.4 rounded), and 1.5 is capped
// to 128.
int MixVolume(float volume) {
    if (!(volume > 0)) return 0; // NaN too
    return static_cast<int>(std::lround(std::min(volume, 1.0f) * MIX_MAX_VOLUME));
}

void Muted(const std::string& why) {
    if (S().warned) return;
    S().warned = true;
    Log::Warning("[Audio] no sound output (" + why + "): the game runs muted");
}

// Stops and frees the current music first, then starts again only with an open device, a wish to
// play and a living clip. Each call therefore restarts the music from its beginning.
void StartMusic() {
    State& s = S();
    Mix_HaltMusic();
    if (s.music) Mix_FreeMusic(s.music);
    s.music = nullptr;
    AudioClip* clip = s.musicClip.Get();
    if (!s.open || !s.musicPlaying || !clip) return;
    s.music = Mix_LoadMUS(clip->File().c_str());
    if (!s.music) {
        Log::Warning("[Audio] cannot decode " + clip->File().string() + ": " + Mix_GetError());
        return;
    }
    Mix_VolumeMusic(MixVolume(s.musicVolume));
    Mix_PlayMusic(s.music, -1);
}

} // namespace

Result<void> AudioDevice::Open() {
    State& s = S();
    if (s.open) return {};
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::string why = SDL_GetError();
        Muted(why);
        return Fail(why);
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        // The reason is copied before the shutdown calls below, which could change SDL's error
        // text.
        std::string why = Mix_GetError();
        Muted(why);
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return Fail(why);
    }
    Mix_AllocateChannels(16);
    s.open = true;
    StartMusic();
    return {};
}

void AudioDevice::Close() {
    if (State* s = Found()) s->CloseDevice();
}

bool AudioDevice::IsOpen() {
    return S().open;
}

void AudioDevice::SetOneShotListener(std::function<void(AudioClip&, float)> listener) {
    S().oneShotListener = std::move(listener);
}

void AudioDevice::PlayOneShot(AudioClip& clip, float volume) {
    // Called before the open check, so muted one-shots are reported too.
    if (S().oneShotListener) S().oneShotListener(clip, volume);
    if (!S().open) return;
    // Read before Chunk decodes, so a clip enters the decoded list only when it gains samples, not
    // on each play.
    bool fresh = clip.chunk_ == nullptr;
    Mix_Chunk* chunk = clip.Chunk();
    if (!chunk) return;
    if (fresh) S().decoded.emplace_back(&clip);
    int channel = Mix_GroupAvailable(-1);
    if (channel < 0) {
        int count = Mix_AllocateChannels(-1);
        if (count >= 64) return; // that many overlapping effects: drop this one
        // With all 16 channels busy, count is 16: the mixer grows to 32 and channel 16, the first
        // new one, is used. The next steps go to 64, where growth ends.
        Mix_AllocateChannels(count * 2);
        channel = count;
    }
    // The volume is set before the channel starts, so the first samples are already right.
    Mix_Volume(channel, MixVolume(volume));
    Mix_PlayChannel(channel, chunk, 0);
}

void AudioDevice::PlayMusic(AudioClip& clip, float volume) {
    State& s = S();
    s.musicClip = &clip;
    s.musicVolume = volume;
    s.musicPlaying = true;
    StartMusic();
}

void AudioDevice::StopMusic() {
    State& s = S();
    s.musicPlaying = false;
    StartMusic();
}

void AudioDevice::SetMusicVolume(float volume) {
    S().musicVolume = volume;
    if (S().open) Mix_VolumeMusic(MixVolume(volume));
}

// Tells what was asked for, not what is heard: it can be true on a closed device.
bool AudioDevice::MusicPlaying() {
    return S().musicPlaying && S().musicClip;
}

Handle<AudioClip> AudioDevice::MusicClip() {
    return S().musicClip;
}

void AudioDevice::Forget(AudioClip& clip) {
    State* found = Found();
    if (!found) {
        clip.DropSamples();
        return;
    }
    State& s = *found;
    // Music is checked apart from the samples, because it plays from the file and its clip may
    // have none. With the clip cleared, StartMusic only halts and frees.
    if (s.musicClip.Get() == &clip) {
        s.musicClip = nullptr;
        s.musicPlaying = false;
        StartMusic();
    }
    if (!clip.chunk_) return;
    if (s.open) {
        // Several channels may share these samples, so the search goes through them all before the
        // samples are freed.
        for (int i = 0, n = Mix_AllocateChannels(-1); i < n; ++i)
            if (Mix_GetChunk(i) == clip.chunk_) Mix_HaltChannel(i);
    }
    clip.DropSamples();
    std::erase_if(s.decoded, [&](const Handle<AudioClip>& h) { return h.Get() == &clip || !h; });
}

} // namespace Velmora::Platform
