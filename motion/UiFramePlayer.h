#pragma once
#include <functional>
#include <optional>

#include "motion/FrameClip.h"
#include "platform/core/Component.h"
#include "platform/ui/Image.h"

namespace Velmora::Motion {

// Plays a frame clip on a UI image in unscaled time; a play that does not loop ends one frame
// length after its last frame appeared, leaving that frame shown, and then calls its callback.
class UiFramePlayer : public Platform::Component {
  public:
    Platform::Handle<Platform::Image> target;
    Platform::Handle<FrameClip> clip;

    template <class V> void VisitFields(V& v) {
        v("target", target);
        v("clip", clip);
    }

    // From the first frame. A given clip replaces the current one; the callback replaces any
    // pending one; a given loop overrides the clip's own for this play.
    void Play(FrameClip* next, std::function<void()> onFinished = {}, std::optional<bool> loop = {});
    // The pending callback is dropped without being called.
    void Stop(bool clearSprite);
    bool IsPlaying() const { return playing; }
    int Index() const { return index; }

  protected:
    void OnCreate() override;
    void OnUpdate() override;

  private:
    Platform::Image* Target();
    void Hide();
    void ShowFrame(int i);
    void Finish();
    bool Loops() const;

    std::function<void()> finished;
    int index = 0;
    float timer = 0;
    bool playing = false;
    bool loopOverride = false;
    bool useLoopOverride = false;
};

} // namespace Velmora::Motion
