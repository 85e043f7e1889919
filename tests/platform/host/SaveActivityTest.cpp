/*
 * Checks how a picture is copied into the gallery under a free name, and how the outcome travels
 * back to the game. The first two tests call the naming and copying functions directly. The last
 * two go through Host::CallStatic as the game would: the call is posted with RunOnUiThread, runs
 * while the scene steps, and its reply reaches the fixture's receiver as text. Scripted answers
 * put in by QueueAnswer are used up in order, so they must be queued before the step that runs the
 * call.
 */
#include <gtest/gtest.h>

#include "platform/host/SaveActivity.h"
#include "platform/io/Files.h"
#include "tests/platform/host/HostTestSupport.h"

using namespace Velmora::Platform;
namespace fs = std::filesystem;

// The number goes in front of the last dot only, so "a.b.png" with 12 gives "a.b (12).png". Zero
// leaves the name alone, and a name with no dot gets the number at its end.
TEST(SaveActivity, NumberedNames) {
    struct Case {
        const char* name;
        int n;
        const char* expected;
    } cases[] = {
        {"20250101_101010.png", 0, "20250101_101010.png"},
        {"20250101_101010.png", 1, "20250101_101010 (1).png"},
        {"a.b.png", 12, "a.b (12).png"},
        {"noext", 2, "noext (2)"},
    };
    for (auto& c : cases)
        EXPECT_EQ(SaveActivity::NumberedName(c.name, c.n), c.expected);
}

TEST(SaveActivity, NeverOverwritesAndRefusesNamesThatAreNotPlainFileNames) {
    HostFixture f;
    fs::path png = f.temp.Write("cache/20250101_101010.png", "new-picture");
    f.temp.Write("gallery/20250101_101010.png", "old-picture");
    // The plain name is taken by the file written above, so the first save moves on to (1) and the
    // second, finding that taken too, to (2).
    EXPECT_EQ(SaveActivity::SaveToGallery(png, "20250101_101010.png"), "20250101_101010 (1).png");
    EXPECT_EQ(SaveActivity::SaveToGallery(png, "20250101_101010.png"), "20250101_101010 (2).png");
    EXPECT_EQ(Files::ReadText(f.temp / "gallery/20250101_101010.png").Value(), "old-picture");
    EXPECT_EQ(Files::ReadText(f.temp / "gallery/20250101_101010 (2).png").Value(), "new-picture");

    // The rule is stricter than Files::IsBareFileName, which accepts a leading dot: here
    // ".hidden.png" is refused as well.
    for (const char* bad : {"", ".", "..", "../escape.png", "a/b.png", ".hidden.png", "tab\there.png"})
        EXPECT_EQ(SaveActivity::SaveToGallery(png, bad), "error:文件名无效") << bad;
    EXPECT_EQ(SaveActivity::SaveToGallery(f.temp / "cache/missing.png", "x.png"), "error:无法读取图片");
    // The numbered names sort ahead of the plain one because a space comes before a dot in byte
    // order. The exact list also proves that the refused saves left nothing behind.
    EXPECT_EQ(Files::ListFiles(f.temp / "gallery"),
              (std::vector<std::string>{"20250101_101010 (1).png", "20250101_101010 (2).png",
                                        "20250101_101010.png"}));
    // This is where "../escape.png" would have landed, one level above the gallery folder.
    EXPECT_FALSE(Files::Exists(f.temp / "escape.png"));
}

TEST(SaveActivity, BothCallsAnswerTheNamedObjectTheFrameAfterWithScriptedAnswersFirst) {
    HostFixture f("OnAndroidImageSaved");
    fs::path png = f.temp.Write("cache/20250101_101010.png", "picture");
    SaveActivity::QueueAnswer({SaveActivity::Answer::Kind::Name, "mine.png"});
    SaveActivity::QueueAnswer({SaveActivity::Answer::Kind::Cancelled, ""});
    SaveActivity::QueueAnswer({SaveActivity::Answer::Kind::Failed, "满了"});
    // Three answers are queued for four calls. The fourth finds the queue empty and makes a real
    // save under the suggested name.
    std::vector<std::string> expected = {"mine.png", "", "error:满了", "20250101_101010.png"};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        auto activity = Host::CurrentActivity();
        const char* method = i % 2 ? "open" : "saveToGallery";
        // Captured by value because the lambda runs later, inside Step, and needs its own hold on
        // the activity and the path.
        activity->RunOnUiThread([=] {
            Host::CallStatic(SaveActivity::ClassName, method,
                             {std::shared_ptr<HostObject>(activity), std::string("Pad"),
                              std::string("OnAndroidImageSaved"), png.string(),
                              std::string("20250101_101010.png")});
        });
        // The posted call runs in the next frame and its answer must come exactly one frame later:
        // with the count at 4, the call runs in 5 and the reply is stamped 6.
        std::uint64_t calledIn = f.scene.FrameCount() + 1;
        f.scene.Step(1.0f / 60.0f);
        f.scene.Step(1.0f / 60.0f);
        ASSERT_EQ(f.receiver->replies.size(), i + 1);
        EXPECT_EQ(f.receiver->replies[i].text, expected[i]);
        EXPECT_EQ(f.receiver->replies[i].frame, calledIn + 1);
    }
    // A scripted Name answer still puts a file of that name in the gallery, while the cancelled
    // and failed calls add none.
    EXPECT_EQ(Files::ListFiles(f.temp / "gallery"),
              (std::vector<std::string>{"20250101_101010.png", "mine.png"}));
}

TEST(SaveActivity, TheGallerySaveTellsThePlayerHowItWentAndOpenStaysQuiet) {
    struct Case {
        const char* method;
        SaveActivity::Answer answer;
        const char* toast; // nullptr: none shown
    } cases[] = {
        {"saveToGallery", {SaveActivity::Answer::Kind::Name, "mine.png"}, "已存进相册"},
        {"saveToGallery", {SaveActivity::Answer::Kind::Failed, "满了"}, "图片没能存进相册"},
        {"saveToGallery", {SaveActivity::Answer::Kind::Cancelled, ""}, nullptr},
        {"open", {SaveActivity::Answer::Kind::Name, "other.png"}, nullptr},
    };
    for (const Case& c : cases) {
        // A new fixture for each case keeps the gallery and the replies of one case out of the
        // next.
        HostFixture f("OnAndroidImageSaved");
        fs::path png = f.temp.Write("cache/20250101_101010.png", "picture");
        SaveActivity::QueueAnswer(c.answer);
        LogCapture log;
        auto activity = Host::CurrentActivity();
        std::string method = c.method;
        activity->RunOnUiThread([=] {
            Host::CallStatic(SaveActivity::ClassName, method,
                             {std::shared_ptr<HostObject>(activity), std::string("Pad"),
                              std::string("OnAndroidImageSaved"), png.string(),
                              std::string("20250101_101010.png")});
        });
        f.scene.Step(1.0f / 60.0f);
        f.scene.Step(1.0f / 60.0f);
        // Toasts are observed through the log, where each is an Info entry starting with "[Toast]
        // ". The quiet cases look for the bare prefix, so a toast with any wording fails them.
        if (c.toast)
            EXPECT_TRUE(log.Has(LogLevel::Info, std::string("[Toast] ") + c.toast))
                << c.method << " " << c.toast;
        else
            EXPECT_FALSE(log.Contains("[Toast]")) << c.method;
    }
}
