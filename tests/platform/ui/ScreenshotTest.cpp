/*
 * Loads one fixture scene and checks its components, the pixels it renders and what the file write
 * leaves on disk. A scene is loaded, stepped once so that layout gives the rects their sizes, then
 * handed to the screenshot writer, and shut down last. The two tests that render need a GPU, while
 * the first only reads components and rects.
 */
#include "platform/ui/Screenshot.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/resource.h>

#include "platform/core/Log.h"
#include "platform/image/Png.h"
#include "platform/io/Files.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tests/platform/io/TempFolder.h"
#include "tests/support/RenderTestSupport.h"

using namespace Velmora::Platform;
using namespace Velmora::Testing;

namespace {
const char* Fixture = VELMORA_SOURCE_DIR "/tests/platform/ui/fixtures/ScreenshotScene.json";

// Pixels are stored bottom row first, so the row is flipped: in a picture 960 high, y 10 from the
// top reads row 949. Nothing checks the range, so x must stay below the width and yFromTop below
// the height.
Color32 At(const PngImage& p, int x, int yFromTop) {
    return p.pixels[std::size_t((p.height - 1 - yFromTop) * p.width + x)];
}
} // namespace

TEST(Screenshot, FixtureSceneLoadsItsDrawingComponents) {
    Scene scene;
    ASSERT_TRUE(scene.LoadFile(Fixture).Ok());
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
    ASSERT_TRUE(scene.LoadFile(Fixture).Ok());
    scene.Step(1 / 60.0f);
    auto file =
        std::filesystem::temp_directory_path() / ("velmora-shot-" + std::to_string(::getpid()) + ".png");
    Result<void> saved = Screenshot::SavePng(scene, file.string(), 540, 960);
    ASSERT_TRUE(saved) << saved.Error();
    std::ifstream in(file, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Removed before the decoding checks, since a failed ASSERT returns at once and would leave
    // the file behind.
    std::filesystem::remove(file);
    auto png = Png::Decode(bytes);
    ASSERT_TRUE(png);
    ASSERT_EQ(png.Value().width, 540);
    ASSERT_EQ(png.Value().height, 960);
    // Half the reference size: everything at half scale, the picture upright.
    EXPECT_LE(ChannelDifference(At(png.Value(), 10, 10), Color32::From({0.97f, 0.93f, 0.95f, 1})), 1);
    EXPECT_LE(ChannelDifference(At(png.Value(), 150, 680), Color32::From({0.86f, 0.36f, 0.52f, 1})),
              1); // button
    // Text and sprite are judged by counts, not exact pixels: the title by one row of 420 samples,
    // the button label by 30 such rows.
    int ink = 0, white = 0, tinted = 0;
    for (int x = 60; x < 480; ++x) {
        if (At(png.Value(), x, 530).r < 120) ++ink; // title line
        for (int y = 665; y < 695; ++y)
            if (At(png.Value(), x, y).g > 240) ++white;                                      // button label
        if (Color32 p = At(png.Value(), x, 300); p.b > p.g + 40 && p.r > p.g + 20) ++tinted; // tinted sprite
    }
    EXPECT_GT(ink, 20);
    EXPECT_GT(white, 200);
    EXPECT_GT(tinted, 50);
    for (auto& e : log.Entries())
        EXPECT_FALSE(e.text.starts_with("[Text]")) << e.text;
    scene.Shutdown();
}

// The picture goes through the atomic write: files and links beside it are never touched, and a
// failed write leaves nothing behind and says why.
TEST(Screenshot, WritesAtomicallyAndSaysWhyItFailed) {
    VELMORA_REQUIRE_GPU();
    namespace fs = std::filesystem;
    TempFolder t;
    Scene scene;
    ASSERT_TRUE(scene.LoadFile(Fixture).Ok());
    scene.Step(1 / 60.0f);
    t.Write("shot.png.tmp", "a file of the player's");
    fs::path victim = t.Write("victim.txt", "not to be overwritten");
    // Writing through this link would overwrite the victim, so the picture's name plus .tmp must
    // not simply be opened and written.
    fs::create_symlink(victim, t / "linked.png.tmp");
    for (const char* name : {"shot.png", "linked.png"})
        ASSERT_TRUE(Screenshot::SavePng(scene, (t / name).string(), 54, 96).Ok());
    EXPECT_EQ(Files::ReadText(t / "shot.png.tmp").ValueOr(""), "a file of the player's");
    EXPECT_EQ(Files::ReadText(victim).ValueOr(""), "not to be overwritten");
    EXPECT_TRUE(Png::Decode(Files::ReadBytes(t / "linked.png").Value()));

    Result<void> missing = Screenshot::SavePng(scene, (t / "no/such/folder/x.png").string(), 54, 96);
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.Error().find("No such file or directory"), std::string::npos) << missing.Error();

    // A disk that fills up mid-write, as a file size limit makes it.
    const std::vector<std::string> before = Files::ListFiles(t.Path());
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Only the soft limit drops, so the old one can be put back without extra rights.
    rlimit small = old;
    small.rlim_cur = 64;
    // Going past the limit raises SIGXFSZ, which by default ends the process; ignored, the write
    // fails with an error that can be reported.
    auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    Result<void> saved = Screenshot::SavePng(scene, (t / "full.png").string(), 54, 96);
    // Limit and signal handling belong to the whole process, so both are restored before the next
    // ASSERT can return. The limit goes first, while the signal is still ignored.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);
    ASSERT_FALSE(saved);
    EXPECT_NE(saved.Error().find("File too large"), std::string::npos) << saved.Error();
    EXPECT_EQ(Files::ListFiles(t.Path()), before); // no partial temporary file
    scene.Shutdown();
}
