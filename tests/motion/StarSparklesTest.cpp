/*
 * Checks the star decoration from its installation at scene load to its end, and what it costs to
 * draw. SparkleScene seeds the shared random source, loads a small canvas and finds the decoration
 * that the load installed; Run then steps it and reports the most stars busy at once. Stars come
 * from a fixed pool under an overlay object, and the tests read that pool directly. The last test
 * runs the main scene and compares partly redrawn frames with full ones.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "motion/StarSparkles.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/image/Png.h"
#include "platform/io/Random.h"
#include "platform/io/Resources.h"
#include "platform/ui/SceneRenderer.h"
#include "tests/platform/io/TempFolder.h"
#include "tests/support/MainSceneSandbox.h"
#include "tests/support/RenderTestSupport.h"

using namespace Velmora::Platform;
using Velmora::Motion::StarSparkles;

namespace {

// Has looks for this text in the captured log, so it must agree with the message the decoration
// writes.
constexpr const char* MissingClip =
    "[StarSparkles] 缺少帧动画 Resources/Velmora/StarSparkle，或 Art/SY/Mirelith*。";

// A scene with a "Canvas" holding the game and an inactive pad, loaded so the after-load hook
// installs the decoration.
struct SparkleScene {
    explicit SparkleScene(bool canvasActive = true) {
        // Seeding comes before the load so that no draw can happen from an unknown state; a second
        // Random with seed 7 can then repeat the stars' draws.
        Random::Shared().Seed(7);
        std::string text = R"({"objects": [{"name": "Canvas", "active": )" +
                           std::string(canvasActive ? "true" : "false") +
                           R"(, "children": [{"name": "Game"}, {"name": "Pad", "active": false}]}]})";
        // EXPECT is used because the fatal ASSERT macros need a function that returns void and do
        // not compile in a constructor.
        EXPECT_TRUE(scene.LoadText(text, "Sparkles.json").Ok());
        sparkles = scene.FindComponent<StarSparkles>(Inactive::Include);
    }
    // The most stars busy at once.
    int Run(float seconds) {
        int most = 0;
        for (float t = 0; t < seconds; t += 1.0f / 60) {
            scene.Step(1.0f / 60);
            // The check for null lets Run go on stepping the scene after a test has destroyed the
            // decoration and cleared the pointer.
            if (sparkles) most = std::max(most, sparkles->BusyCount());
        }
        return most;
    }
    Scene scene;
    StarSparkles* sparkles = nullptr;
};

TEST(StarSparkles, InstallsAnOverlayUnderTheCanvas) {
    SparkleScene s;
    ASSERT_NE(s.sparkles, nullptr);
    EXPECT_EQ(StarSparkles::Find(), s.sparkles);
    s.scene.Step(1.0f / 60); // start: Begin
    Object* canvas = s.scene.Find("Canvas");
    Object* root = s.sparkles->Root();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Parent(), canvas);
    // Game and Pad hold indexes 0 and 1, so 2 puts the overlay last, in front of both.
    EXPECT_EQ(root->SiblingIndex(), 2);
    EXPECT_EQ(root->Rect().sizeDelta, Vector2(1080, 1920));
    ASSERT_EQ(s.sparkles->Pool().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s.sparkles->Pool()[i].Go->Name(), "Star_" + std::to_string(i));
        EXPECT_EQ(s.sparkles->Pool()[i].Go->Parent(), root);
    }

    // Restarting while the pad is open keeps the stars behind it.
    s.scene.Find("Pad", Inactive::Include)->SetActive(true);
    StarSparkles::StartSparkles();
    EXPECT_LT(root->SiblingIndex(), s.scene.Find("Pad")->SiblingIndex());

    // A scene that already has one (even inactive) gets no second.
    Scene other;
    ASSERT_TRUE(other
                    .LoadText(R"({"objects": [{"name": "Deco", "active": false,
                                    "components": [{"type": "StarSparkles"}]}]})",
                              "Own.json")
                    .Ok());
    EXPECT_EQ(other.FindComponents<StarSparkles>(Inactive::Include).size(), 1u);
}

TEST(StarSparkles, SeededSpawnsRepeatAndStayInside) {
    SparkleScene s;
    s.scene.Step(1.0f / 60);
    // The same seed gives the first star's draws: want, then size, x, y and tint.
    Random twin(7);
    // The result is not needed, but the draw must be made: skipping it would shift every later
    // value by one. The calls below must keep this order for the same reason.
    twin.Range(2, 4);
    float size = twin.Range(StarSparkles::MinSize, StarSparkles::MaxSize);
    // The limits leave a margin inside the 1080 x 1920 overlay: 480 of the 540 units from centre
    // to side, and 860 of the 960 from centre to top.
    float x = twin.Range(-480.0f, 480.0f);
    float y = twin.Range(-860.0f, 860.0f);
    int tint = twin.Range(0, 2);
    const auto& first = s.sparkles->Pool()[0];
    ASSERT_TRUE(first.Busy);
    EXPECT_EQ(first.Go->Rect().sizeDelta, Vector2(size, size));
    EXPECT_EQ(first.Go->Rect().anchoredPosition, Vector2(x, y));
    EXPECT_EQ(first.Image->color, StarSparkles::StarTints[static_cast<std::size_t>(tint)]);

    int most = 0, seen = 0;
    // Twenty seconds of frames, long enough for many spawns and for all three stars to be busy
    // together.
    for (int frame = 0; frame < 60 * 20; ++frame) {
        s.scene.Step(1.0f / 60);
        most = std::max(most, s.sparkles->BusyCount());
        for (const auto& star : s.sparkles->Pool()) {
            if (!star.Busy) continue;
            ++seen;
            const auto& r = star.Go->Rect();
            EXPECT_LE(std::abs(r.anchoredPosition.x), 480.0f);
            EXPECT_LE(std::abs(r.anchoredPosition.y), 860.0f);
            EXPECT_GE(r.sizeDelta.x, StarSparkles::MinSize);
            EXPECT_LE(r.sizeDelta.x, StarSparkles::MaxSize);
            EXPECT_TRUE(star.Go->ActiveSelf());
        }
    }
    EXPECT_EQ(most, 3);
    // Guards the loop above, whose checks would all be skipped if no star were ever busy.
    EXPECT_GT(seen, 0);
}

TEST(StarSparkles, BeginTwiceKeepsPlayingStarsAndEndFreesThem) {
    SparkleScene s;
    s.Run(0.5f);
    int busy = s.sparkles->BusyCount();
    ASSERT_GT(busy, 0);
    // A second Begin must neither restart the playing stars nor build another pool, so the child
    // count remains 3.
    s.sparkles->Begin();
    EXPECT_EQ(s.sparkles->BusyCount(), busy);
    EXPECT_EQ(s.sparkles->Root()->ChildCount(), 3u);

    StarSparkles::StopSparkles();
    EXPECT_FALSE(s.sparkles->Running());
    // Stopping frees the stars at once and does not wait for their clips to finish.
    EXPECT_EQ(s.sparkles->BusyCount(), 0);
    for (const auto& star : s.sparkles->Pool()) {
        EXPECT_FALSE(star.Go->ActiveSelf());
        EXPECT_FALSE(star.Image->Enabled());
    }
    // Three more seconds show that no spawn was left pending. The overlay itself stays active;
    // only its stars are hidden.
    s.Run(3);
    EXPECT_EQ(s.sparkles->BusyCount(), 0);
    EXPECT_TRUE(s.sparkles->Root()->ActiveSelf());
}

TEST(StarSparkles, DestroyedDecorationIsNoLongerFound) {
    SparkleScene s;
    s.Run(0.2f);
    // Taken by value because the decoration that holds the pool is destroyed two lines further on,
    // while its stars are still checked at the end.
    auto pool = s.sparkles->Pool();
    ASSERT_GT(s.sparkles->BusyCount(), 0);
    s.scene.DestroyImmediate(&s.sparkles->GetObject());
    // Cleared so that Run does not ask a destroyed component for its count.
    s.sparkles = nullptr;
    EXPECT_EQ(StarSparkles::Find(), nullptr);
    // With no decoration to be found, both static calls must simply do nothing.
    StarSparkles::StartSparkles();
    StarSparkles::StopSparkles();
    // The stars under the canvas outlive it: they stop, and finish no play into a dead owner.
    s.Run(1);
    for (const auto& star : pool)
        EXPECT_FALSE(star.Go->ActiveSelf());
}

TEST(StarSparkles, MissingClipOrCanvas) {
    // The first three cases cannot produce a frame: no clip file, an empty frame list, and a frame
    // whose image does not exist. The last has a usable frame but an inactive canvas, so it plays
    // without the warning.
    struct Case {
        const char* clip; // null: no clip file at all
        bool canvasActive;
        bool warns;
    } cases[] = {
        {nullptr, true, true},
        {R"({"frames": [], "framesPerSecond": 10})", true, true},
        {R"({"frames": ["Velmora/Nowhere"], "framesPerSecond": 10})", true, true},
        {R"({"frames": ["Velmora/Dot"], "framesPerSecond": 10})", false, false},
    };
    for (const Case& c : cases) {
        TempFolder assets;
        // A 1 x 1 PNG frame.
        Color32 pixel{255, 255, 255, 255};
        auto png = Png::Encode(std::span<const Color32>(&pixel, 1), 1, 1).Value();
        assets.Write("Resources/Velmora/Dot.png", std::string(png.begin(), png.end()));
        if (c.clip) assets.Write("Resources/Velmora/StarSparkle.json", c.clip);
        // The resource root is shared by the whole process, so it is kept here and put back after
        // the case. The cache is cleared after both changes, or a clip loaded under one root would
        // be served under the other.
        auto oldRoot = Resources::Root();
        Resources::SetRoot(assets.Path());
        Resources::ClearCache();
        {
            // The capture starts before the scene is made, so it also hears what is logged during
            // loading. The block ends both before the root changes back.
            LogCapture log;
            SparkleScene s(c.canvasActive);
            int most = s.Run(2);
            EXPECT_EQ(log.Has(LogLevel::Warning, MissingClip), c.warns) << (c.clip ? c.clip : "none");
            if (c.warns) {
                EXPECT_EQ(s.sparkles->Root(), nullptr);
                EXPECT_FALSE(s.sparkles->Running());
            } else {
                // Without an active canvas the overlay hangs under the decoration's own object.
                ASSERT_NE(s.sparkles->Root(), nullptr);
                EXPECT_EQ(s.sparkles->Root()->Parent(), &s.sparkles->GetObject());
                EXPECT_GT(most, 0);
            }
        }
        Resources::SetRoot(oldRoot);
        Resources::ClearCache();
    }
}

} // namespace

// The shipped scene left alone: only the stars move, so a frame redraws their areas alone (or
// nothing), and the kept picture is byte for byte what a whole new drawing of that frame gives.
TEST(StarSparkles, IdleMainSceneRedrawsOnlyTheStarsWithTheFullRedrawsPixels) {
    VELMORA_REQUIRE_GPU();
    Random::Shared().Seed(3);
    Log::SetQuiet(true);
    Velmora::Testing::MainSceneSandbox main;
    ASSERT_TRUE(main.loaded.Ok()) << main.loaded.Error();
    constexpr int W = 270, H = 480;
    SceneRenderer::SetScreenOutput(main.scene, W, H, Rect{0, 0, W, H}, Color::Black(), false);
    main.Run(60); // the launch's own motions settle
    ASSERT_TRUE(StarSparkles::Find() && StarSparkles::Find()->Running());
    // This copy is the baseline for the counts below; redraws made while the scene was settling
    // are not held against the idle frames.
    const auto settled = SceneRenderer::ScreenFrameCounts(main.scene);
    int compared = 0;
    for (int frame = 0; frame < 120; ++frame) {
        main.Run(1);
        if (frame % 3) continue; // every third frame is enough to catch a stale area
        // The kept picture is read before the full drawing is made, so the two come from the same
        // moment of the scene. Of the 120 frames, 40 are compared.
        auto kept = SceneRenderer::ScreenPicture(main.scene)->ReadPixels();
        Handle<Texture> whole = SceneRenderer::RenderScreen(main.scene, W, H, Color::Black());
        ASSERT_TRUE(kept && whole);
        // Equal sizes must be certain first, because std::equal takes its length from the first
        // range alone.
        ASSERT_EQ(kept->size(), whole->Pixels().size());
        EXPECT_TRUE(std::equal(kept->begin(), kept->end(), whole->Pixels().begin())) << "frame " << frame;
        // Each RenderScreen call hands back a texture that has to be destroyed here, or 40 of them
        // would pile up.
        Texture::Destroy(whole);
        ++compared;
    }
    const auto& frames = SceneRenderer::ScreenFrameCounts(main.scene);
    // The comparison drawings must not raise this count either, since they happen between the two
    // readings.
    EXPECT_EQ(frames.full, settled.full) << "an idle frame redrew the whole screen";
    EXPECT_GT(frames.partial, settled.partial) << "the stars were not drawn";
    EXPECT_GT(compared, 0);

    StarSparkles::StopSparkles();
    // Two frames let the areas where the stars stood be drawn over; after that, each of the next
    // 30 frames must count as unchanged.
    main.Run(2);
    const auto stopped = SceneRenderer::ScreenFrameCounts(main.scene);
    main.Run(30);
    EXPECT_EQ(SceneRenderer::ScreenFrameCounts(main.scene).unchanged, stopped.unchanged + 30)
        << "with nothing moving, frames were drawn";
    Log::SetQuiet(false);
}
