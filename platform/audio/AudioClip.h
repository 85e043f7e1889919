#pragma once
#include <filesystem>
#include <string_view>

#include "platform/core/Asset.h"
#include "platform/core/Handle.h"

struct Mix_Chunk;

namespace Velmora::Platform {

// A sound file (.ogg or .wav). Its samples are decoded when it is first played on an open
// device; a file that does not decode plays as silence (with one warning).
class AudioClip : public Asset {
  public:
    explicit AudioClip(std::filesystem::path file);
    ~AudioClip() override;

    const std::filesystem::path& File() const { return file_; }

    // A shipped clip by resource path ("Audio/select"), cached for the run; none on a miss.
    static Handle<AudioClip> Load(std::string_view resourcePath);
    // A clip from any file (not cached; the caller owns it).
    static std::unique_ptr<AudioClip> FromFile(std::filesystem::path file);
    // Forgets the cache and destroys the cached clips.
    static void ClearCache();

  private:
    friend class AudioDevice;
    friend struct AudioDeviceState;
    Mix_Chunk* Chunk(); // decoded on first use; null when it does not decode
    void DropSamples();

    std::filesystem::path file_;
    Mix_Chunk* chunk_ = nullptr;
    bool failed_ = false;
};

} // namespace Velmora::Platform
