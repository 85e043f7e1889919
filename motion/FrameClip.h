#pragma once
#include <string_view>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/image/Sprite.h"

namespace Velmora::Motion {

// A flip-book: sprites shown one after another at a fixed rate. Shipped as a record asset
// ("Velmora/StarSparkle.json": frames as sprite paths, framesPerSecond, loop).
class FrameClip final : public Platform::Asset {
  public:
    std::vector<Platform::Handle<Platform::Sprite>> frames;
    float framesPerSecond = 8;
    bool loop = false;

    template <class V> void VisitFields(V& v) {
        v("frames", frames);
        v("framesPerSecond", framesPerSecond);
        v("loop", loop);
    }

    // A clip by resource path; none when missing or malformed.
    static Platform::Handle<FrameClip> Load(std::string_view path);

    const std::vector<Platform::Handle<Platform::Sprite>>& Frames() const { return frames; }
    bool Loop() const { return loop; }
    float FramesPerSecond() const { return framesPerSecond > 0.01f ? framesPerSecond : 0.01f; }
    int FrameCount() const { return static_cast<int>(frames.size()); }
    // None when index is out of range.
    Platform::Sprite* GetFrame(int index) const;

    void AssignFrames(std::vector<Platform::Handle<Platform::Sprite>> sprites, float fps, bool loopClip);

    // Frames whose picture could not be loaded are dropped, so a clip of broken paths counts as
    // a clip without frames.
    void Sanitize();

    bool HasDeadPictures() const {
        for (const auto& f : frames)
            if (f.Id() != 0 && !f.Get()) return true;
        return false;
    }
};

} // namespace Velmora::Motion
