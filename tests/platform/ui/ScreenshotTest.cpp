#include "platform/ui/Screenshot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/core/Log.h"
#include "platform/image/Png.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tests/support/RenderTestSupport.h"

using namespace Velmora::Platform;
using namespace Velmora::Testing;

namespace {
const char* Fixture = VELMORA_SOURCE_DIR "/tests/platform/ui/fixtures/ScreenshotScene.json";

Color32 At(const PngImage& p, int x, int yFromTop) {
    return p.pixels[std::size_t((p.height - 1 - yFromTop) * p.width + x)];
}
} // namespace

TEST(Screenshot, FixtureSceneLoadsItsDrawingComponents) {
    Scene scene;
    ASSERT_TRUE(scene.LoadFile(Fixture).ok);
    auto* picture = scene.FindPath("Canvas/Picture")->GetComponent<Image>();
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->sprite);
    EXPECT_TRUE(picture->preserveAspect);
    auto* title = scene.FindPath("Canvas/Title")->GetComponent<Text>();
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text, "选择 PSD 或 PNG");
    EXPECT_EQ(title->alignment, TextAlignment::Center);
    EXPECT_FALSE(title->raycastTarget);
    scene.Step(1 / 60.0f);
    // The layout phase sized the screen canvas to the reference size.
    EXPECT_EQ(scene.FindPath("Canvas")->Rect().Size(), (Vector2{1080, 1920}));
    scene.Shutdown();
}

TEST(Screenshot, FixtureSceneRendersToAPng) {
    VELMORA_REQUIRE_GPU();
    LogCapture log;
    Scene scene;
    ASSERT_TRUE(scene.LoadFile(Fixture).ok);
    scene.Step(1 / 60.0f);
    auto file =
        std::filesystem::temp_directory_path() / ("velmora-shot-" + std::to_string(::getpid()) + ".png");
    std::string error;
    ASSERT_TRUE(Screenshot::SavePng(scene, file.string(), 540, 960, &error)) << error;
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(file);
    auto png = Png::Decode(bytes);
    ASSERT_TRUE(png);
    ASSERT_EQ(png->width, 540);
    ASSERT_EQ(png->height, 960);
    // Half the reference size: everything at half scale, the picture upright.
    EXPECT_LE(ChannelDifference(At(*png, 10, 10), Color32::From({0.97f, 0.93f, 0.95f, 1})), 1);
    EXPECT_LE(ChannelDifference(At(*png, 150, 680), Color32::From({0.86f, 0.36f, 0.52f, 1})), 1); // button
    int ink = 0, white = 0, tinted = 0;
    for (int x = 60; x < 480; ++x) {
        if (At(*png, x, 530).r < 120) ++ink; // title line
        for (int y = 665; y < 695; ++y)
            if (At(*png, x, y).g > 240) ++white;                                      // button label
        if (Color32 p = At(*png, x, 300); p.b > p.g + 40 && p.r > p.g + 20) ++tinted; // tinted sprite
    }
    EXPECT_GT(ink, 20);
    EXPECT_GT(white, 200);
    EXPECT_GT(tinted, 50);
    for (auto& e : log.Entries())
        EXPECT_FALSE(e.text.starts_with("[Text]")) << e.text;
    scene.Shutdown();
}
