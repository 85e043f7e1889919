/*
 * Loads flip-book clips through RecordAssets and gives range-checked access to their frames.
 */
#include "motion/FrameClip.h"

#include "platform/io/RecordAssets.h"

namespace Velmora::Motion {

Platform::Handle<FrameClip> FrameClip::Load(std::string_view path) {
    return Platform::RecordAssets::Load<FrameClip>(path);
}

Platform::Sprite* FrameClip::GetFrame(int index) const {
    if (index < 0 || index >= FrameCount()) return nullptr;
    return frames[static_cast<std::size_t>(index)].Get();
}

void FrameClip::Sanitize() {
    // The frames that remain keep their order but close the gaps, so indices and FrameCount can
    // change.
    std::erase_if(frames, [](const Platform::Handle<Platform::Sprite>& f) { return !f; });
}

void FrameClip::AssignFrames(std::vector<Platform::Handle<Platform::Sprite>> sprites, float fps,
                             bool loopClip) {
    frames = std::move(sprites);
    loop = loopClip;
    // Zero, negative and NaN rates all become 0.01, one frame per 100 seconds.
    framesPerSecond = fps > 0.01f ? fps : 0.01f;
}

} // namespace Velmora::Motion
