/*
 * Finds sound files and holds their decoded samples. Load shares one clip per resource path
 * through a cache in the engine's state, while FromFile hands the clip to its caller. Making a
 * clip only stores its path; the audio device asks for the samples through Chunk and has them
 * freed through DropSamples.
 */
#include "platform/audio/AudioClip.h"

#include <SDL_mixer.h>

#include <map>
#include <memory>

#include "platform/audio/AudioDevice.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/io/Resources.h"

namespace Velmora::Platform {

namespace {

// Clips live as long as their engine.
struct ClipCache {
    std::map<std::string, std::unique_ptr<AudioClip>, std::less<>> clips;
};
std::map<std::string, std::unique_ptr<AudioClip>, std::less<>>& Cache() {
    return Engine::Get().State<ClipCache>().clips;
}

} // namespace

AudioClip::AudioClip(std::filesystem::path file) : file_(std::move(file)) {
    SetName(file_.stem().string());
}

AudioClip::~AudioClip() {
    AudioDevice::Forget(*this);
}

Handle<AudioClip> AudioClip::Load(std::string_view resourcePath) {
    auto& cache = Cache();
    if (auto it = cache.find(resourcePath); it != cache.end()) return it->second.get();
    auto file = Resources::Resolve(resourcePath, {".ogg", ".wav"});
    // A miss is not cached, so the same path is looked up again next time.
    if (!file) return {};
    auto clip = std::make_unique<AudioClip>(*file);
    auto slash = resourcePath.rfind('/');
    clip->SetName(
        std::string(slash == std::string_view::npos ? resourcePath : resourcePath.substr(slash + 1)));
    clip->SetResourcePath(std::string(resourcePath));
    // Taken before the move below, which leaves clip empty.
    Handle<AudioClip> h = clip.get();
    cache.emplace(std::string(resourcePath), std::move(clip));
    return h;
}

std::unique_ptr<AudioClip> AudioClip::FromFile(std::filesystem::path file) {
    return std::make_unique<AudioClip>(std::move(file));
}

void AudioClip::ClearCache() {
    Cache().clear();
}

Mix_Chunk* AudioClip::Chunk() {
    // A closed device is not a failure: a clip first asked for while muted still decodes once the
    // device is open. Only a real decoding error is remembered.
    if (chunk_ || failed_ || !AudioDevice::IsOpen()) return chunk_;
    chunk_ = Mix_LoadWAV(file_.c_str());
    if (!chunk_) {
        failed_ = true;
        Log::Warning("[Audio] cannot decode " + file_.string() + ": " + Mix_GetError());
    }
    return chunk_;
}

void AudioClip::DropSamples() {
    if (chunk_) Mix_FreeChunk(chunk_);
    chunk_ = nullptr;
}

} // namespace Velmora::Platform
