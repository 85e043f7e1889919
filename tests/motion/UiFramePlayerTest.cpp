#include <gtest/gtest.h>

#include <vector>

#include "motion/FrameClip.h"
#include "motion/UiFramePlayer.h"
#include "platform/core/Scene.h"
#include "platform/image/Sprite.h"
#include "platform/image/Texture.h"
#include "platform/ui/Image.h"

using namespace Velmora::Platform;
using Velmora::Motion::FrameClip;
using Velmora::Motion::UiFramePlayer;

namespace {

class UiFramePlayerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        texture_ = Texture::Create(4, 4, "frames");
        for (int i = 0; i < 4; ++i)
            sprites_.push_back(Sprite::CreateFull(texture_));
        clip_.AssignFrames(sprites_, 8, false);
        Object* o = scene_.CreateObject("Star");
        image_ = o->AddComponent<Image>();
        image_->color = {0, 0, 0, 1};
        player_ = o->AddComponent<UiFramePlayer>();
    }
    void TearDown() override {
        for (auto& s : sprites_)
            Sprite::Destroy(s);
        Texture::Destroy(texture_);
    }
    // The frame shown, -1 when hidden.
    int Shown() const {
        if (!image_->Enabled() || !image_->sprite) return -1;
        for (std::size_t i = 0; i < sprites_.size(); ++i)
            if (image_->sprite == sprites_[i]) return static_cast<int>(i);
        return -2;
    }

    Handle<Texture> texture_;
    std::vector<Handle<Sprite>> sprites_;
    FrameClip clip_;
    Scene scene_;
    Image* image_ = nullptr;
    UiFramePlayer* player_ = nullptr;
    int finished_ = 0;
};

TEST_F(UiFramePlayerTest, CreationHidesAndShowingKeepsTheTint) {
    EXPECT_EQ(Shown(), -1);
    EXPECT_EQ(image_->color, (Color{0, 0, 0, 0}));
    player_->Play(&clip_);
    EXPECT_EQ(Shown(), 0);
    EXPECT_EQ(image_->color, (Color{0, 0, 0, 1}));
    player_->Stop(false);
    EXPECT_EQ(Shown(), 0);
    player_->Stop(true);
    EXPECT_EQ(Shown(), -1);
    EXPECT_EQ(image_->color, (Color{0, 0, 0, 0}));
}

TEST_F(UiFramePlayerTest, FramesOverTime) {
    // 4 frames at 8 per second: each stays up 0.125 s; the play ends 0.5 s after it began.
    struct Case {
        float dt;
        int frame, finished;
        bool playing;
    } cases[] = {
        {0.1f, 0, 0, true},   {0.03f, 1, 0, true}, // 0.13 s
        {0.3f, 3, 0, true},                        // a long frame skips through two
        {0.06f, 3, 0, true},                       // 0.49 s
        {0.02f, 3, 1, false},                      // 0.51 s: last frame kept, callback once
        {1.0f, 3, 1, false},
    };
    player_->Play(&clip_, [this] { ++finished_; });
    for (const Case& c : cases) {
        scene_.Step(c.dt);
        EXPECT_EQ(Shown(), c.frame) << c.dt;
        EXPECT_EQ(finished_, c.finished) << c.dt;
        EXPECT_EQ(player_->IsPlaying(), c.playing) << c.dt;
    }
}

TEST_F(UiFramePlayerTest, LoopingAndItsOverride) {
    struct Case {
        bool clipLoops;
        std::optional<bool> loop;
        bool loops;
    } cases[] = {
        {false, {}, false},
        {true, {}, true},
        {true, false, false},
        {false, true, true},
    };
    for (const Case& c : cases) {
        clip_.loop = c.clipLoops;
        finished_ = 0;
        player_->Play(
            &clip_, [this] { ++finished_; }, c.loop);
        for (int i = 0; i < 5; ++i)
            scene_.Step(0.125f); // one step past the last frame
        EXPECT_EQ(player_->IsPlaying(), c.loops);
        EXPECT_EQ(finished_, c.loops ? 0 : 1);
        EXPECT_EQ(Shown(), c.loops ? 1 : 3);
    }
}

TEST_F(UiFramePlayerTest, PlaysThatEndAtOnceOrAreReplaced) {
    // No clip at all: the image stays as it was, the callback runs inside Play.
    auto* bare = scene_.CreateObject("Bare")->AddComponent<UiFramePlayer>();
    int calls = 0;
    bare->Play(nullptr, [&] { ++calls; });
    EXPECT_EQ(calls, 1);

    // A clip without frames hides the image and ends at once.
    player_->Play(&clip_);
    FrameClip empty;
    player_->Play(&empty, [&] { ++calls; });
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(Shown(), -1);

    // A new play replaces the pending callback without calling it; a callback may play again.
    player_->Play(&clip_, [&] { calls += 100; });
    player_->Play(&clip_, [&] {
        ++calls;
        player_->Play(nullptr, {}, true);
    });
    for (int i = 0; i < 4; ++i)
        scene_.Step(0.125f);
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(player_->IsPlaying());
    EXPECT_EQ(Shown(), 0);

    // Stop drops the callback.
    player_->Play(&clip_, [&] { ++calls; });
    player_->Stop(true);
    scene_.Step(1);
    EXPECT_EQ(calls, 3);
}

TEST_F(UiFramePlayerTest, RateIsFlooredAt100SecondsAFrame) {
    clip_.framesPerSecond = 0;
    EXPECT_FLOAT_EQ(clip_.FramesPerSecond(), 0.01f);
    player_->Play(&clip_);
    scene_.Step(99.9f);
    EXPECT_EQ(Shown(), 0);
    scene_.Step(0.2f);
    EXPECT_EQ(Shown(), 1);
    EXPECT_EQ(clip_.GetFrame(-1), nullptr);
    EXPECT_EQ(clip_.GetFrame(4), nullptr);
}

} // namespace
