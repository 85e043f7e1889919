/*
 * Steps through a clip's sprites by accumulated unscaled time. Play resets the position, shows
 * frame 0 and lets OnUpdate advance; ShowFrame hides the image when a frame has no sprite. The end
 * of a play that does not loop goes through Finish, while Stop ends one early.
 */
#include "motion/UiFramePlayer.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"

namespace Velmora::Motion {

using Platform::Image;

Image* UiFramePlayer::Target() {
    if (!target) target = GetObject().GetComponent<Image>();
    return target.Get();
}

void UiFramePlayer::OnCreate() {
    Hide();
}

// Alpha goes to 0 and back to 1 so the image's tint survives hiding and showing.
void UiFramePlayer::Hide() {
    Image* img = Target();
    if (!img) return;
    img->sprite = nullptr;
    img->color.a = 0;
    img->SetVerticesDirty();
    img->SetEnabled(false);
}

void UiFramePlayer::ShowFrame(int i) {
    Image* img = Target();
    if (!img || !clip) return;
    Platform::Sprite* frame = clip->GetFrame(i);
    if (!frame) {
        Hide();
        return;
    }
    img->sprite = frame;
    img->color.a = 1;
    img->SetVerticesDirty();
    img->SetEnabled(true);
}

void UiFramePlayer::Finish() {
    // Emptied before the call, so a callback that calls Play can set a new one without losing it.
    auto callback = std::move(finished);
    finished = nullptr;
    if (callback) callback();
}

bool UiFramePlayer::Loops() const {
    return useLoopOverride ? loopOverride : (clip && clip->Loop());
}

void UiFramePlayer::Play(FrameClip* next, std::function<void()> onFinished, std::optional<bool> loop) {
    if (next) clip = next;
    finished = std::move(onFinished);
    useLoopOverride = loop.has_value();
    loopOverride = loop.value_or(false);
    index = 0;
    timer = 0;
    playing = clip && clip->FrameCount() > 0;
    ShowFrame(0);
    // With no clip or an empty one the callback still runs, inside Play itself, so a caller
    // waiting on it is not left hanging.
    if (!playing) Finish();
}

void UiFramePlayer::Stop(bool clearSprite) {
    playing = false;
    finished = nullptr;
    if (clearSprite) Hide();
}

void UiFramePlayer::OnUpdate() {
    if (!playing || !clip) return;
    timer += Platform::Time::UnscaledDeltaTime();
    float frameLength = 1.0f / clip->FramesPerSecond();
    // Catches up after a slow frame and keeps the remainder: at 10 frames per second, 0.25 s moves
    // on two frames and leaves 0.05 s.
    while (playing && frameLength <= timer) {
        ++index;
        timer -= frameLength;
        int count = clip->FrameCount();
        if (index >= count) {
            if (Loops()) {
                index = 0;
            } else {
                index = count - 1;
                ShowFrame(index);
                playing = false;
                Finish();
                // The callback may have started a new play, which this loop must not advance with
                // the old frame length.
                return;
            }
        }
        ShowFrame(index);
    }
}

} // namespace Velmora::Motion
