/*
 * Checks the script language in two stages: the parser on its own, then the driver playing parsed
 * commands against a bare Scene. The parser tests feed single lines and whole scripts and compare
 * every field or the exact error text. The driver tests go through ScriptRun, which parses a
 * script, hands the driver a recording pointer sink and screenshot function, and alternates
 * BeforeFrame with a Step of 1/60 second. What is recorded carries frame numbers, so timing is
 * compared exactly. Chooser answers go through a queue shared by the whole process, which has to
 * be emptied before a test relies on it.
 */
#include <gtest/gtest.h>

#include "app/ScriptDriver.h"
#include "platform/core/Scene.h"
#include "platform/host/FileChooser.h"
#include "platform/host/PickActivity.h"

using namespace Velmora::App;
using namespace Velmora::Platform;
using Kind = ScriptCommand::Kind;

// Two numbers make a point and anything else a path, so "tap 540 Button" looks for an object named
// "540 Button". Outer spaces and a trailing \r are dropped, while spaces inside a path or file
// name stay.
TEST(ScriptParser, GoodLines) {
    struct Case {
        const char* line;
        Kind kind;
        std::string text;
        Vector2 from, to;
        float seconds;
        long frames;
    } cases[] = {
        {"tap Canvas/Panel/Button", Kind::TapPath, "Canvas/Panel/Button", {}, {}, 0, 0},
        {"  tap   Canvas/Save Button  ", Kind::TapPath, "Canvas/Save Button", {}, {}, 0, 0},
        {"tap 540 960.5", Kind::TapPoint, "", {540, 960.5f}, {}, 0, 0},
        {"tap 540 Button", Kind::TapPath, "540 Button", {}, {}, 0, 0},
        {"hold Canvas/Plot 1.5", Kind::HoldPath, "Canvas/Plot", {}, {}, 1.5f, 0},
        {"hold 10 20 0.25", Kind::HoldPoint, "", {10, 20}, {}, 0.25f, 0},
        {"tap @Plot_YF_2", Kind::TapName, "Plot_YF_2", {}, {}, 0, 0},
        {"tap @其它饰品", Kind::TapName, "其它饰品", {}, {}, 0, 0},
        {"hold @Plot_YF_2 1.6", Kind::HoldName, "Plot_YF_2", {}, {}, 1.6f, 0},
        {"outfit out/outfit.json", Kind::Outfit, "out/outfit.json", {}, {}, 0, 0},
        {"drag 0 0 1080 1920 0.5", Kind::Drag, "", {0, 0}, {1080, 1920}, 0.5f, 0},
        {"wait 2", Kind::WaitSeconds, "", {}, {}, 2, 0},
        {"wait 30 frames", Kind::WaitFrames, "", {}, {}, 0, 30},
        {"wait 1 frame", Kind::WaitFrames, "", {}, {}, 0, 1},
        {"pick /tmp/my coat.psd", Kind::Pick, "/tmp/my coat.psd", {}, {}, 0, 0},
        {"pick cancel", Kind::PickCancel, "", {}, {}, 0, 0},
        {"pick error 磁盘坏了", Kind::PickError, "磁盘坏了", {}, {}, 0, 0},
        {"save 20250101_101010.png", Kind::Save, "20250101_101010.png", {}, {}, 0, 0},
        {"save cancel", Kind::SaveCancel, "", {}, {}, 0, 0},
        {"save error no room", Kind::SaveError, "no room", {}, {}, 0, 0},
        {"screenshot out/shot.png", Kind::Screenshot, "out/shot.png", {}, {}, 0, 0},
        {"focus lost", Kind::FocusLost, "", {}, {}, 0, 0},
        {"focus gained\r", Kind::FocusGained, "", {}, {}, 0, 0},
        {"quit", Kind::Quit, "", {}, {}, 0, 0},
    };
    // The parser's result has two levels: an error, or a success that may hold no command. Both
    // must be tested before the command is read. The 7 passed in is an arbitrary line number that
    // has to come back in the command.
    for (auto& c : cases) {
        auto result = ParseScriptLine(c.line, 7);
        ASSERT_TRUE(result && result.Value()) << c.line << ": " << (result ? "skipped" : result.Error());
        const auto& parsed = result.Value();
        EXPECT_EQ(parsed->kind, c.kind) << c.line;
        EXPECT_EQ(parsed->text, c.text) << c.line;
        EXPECT_EQ(parsed->from, c.from) << c.line;
        EXPECT_EQ(parsed->to, c.to) << c.line;
        EXPECT_EQ(parsed->seconds, c.seconds) << c.line;
        EXPECT_EQ(parsed->frames, c.frames) << c.line;
        EXPECT_EQ(parsed->line, 7);
    }
    // Blank lines and comments succeed with an empty value; they are not errors. The # counts as a
    // comment mark after leading spaces too.
    for (const char* skipped : {"", "   ", "# a comment", "  #tap 1 2"}) {
        auto parsed = ParseScriptLine(skipped, 1);
        ASSERT_TRUE(parsed) << skipped << ": " << parsed.Error();
        EXPECT_FALSE(parsed.Value()) << skipped;
    }
}

// The messages are compared word for word, so rewording one in the parser means changing it here.
// Seconds must be finite, not negative and within a limit: "nan", "inf", "-1" and "1e9" are all
// refused although they read as numbers.
TEST(ScriptParser, BadLines) {
    struct Case {
        const char* line;
        const char* error;
    } cases[] = {
        {"tapp 1 2", "unknown command 'tapp'"},
        {"tap", "tap needs a scene path or a point"},
        {"tap @", "tap @ needs an object name"},
        {"hold @ 1", "hold @ needs an object name"},
        {"outfit", "outfit needs a file"},
        {"hold Canvas/X", "hold needs a scene path or a point, then seconds"},
        {"hold Canvas/X soon", "hold: bad seconds 'soon'"},
        {"hold 1 2 -1", "hold: bad seconds '-1'"},
        {"drag 0 0 10 10", "drag needs X1 Y1 X2 Y2 SECONDS"},
        {"drag 0 0 ten 10 1", "drag: bad point"},
        {"drag 0 0 10 10 nan", "drag: bad seconds 'nan'"},
        {"wait", "wait needs SECONDS or N frames"},
        {"wait inf", "wait: bad seconds 'inf'"},
        {"wait 1e9", "wait: bad seconds '1e9'"},
        {"wait 2.5 frames", "wait: bad frame count '2.5'"},
        {"wait -3 frames", "wait: bad frame count '-3'"},
        {"wait 3 seconds", "wait needs SECONDS or N frames"},
        {"pick", "pick needs a file, cancel or error"},
        {"pick error", "pick error needs a reason"},
        {"save", "save needs a name, cancel or error"},
        {"screenshot", "screenshot needs a file"},
        {"focus", "focus needs lost or gained"},
        {"focus off", "focus needs lost or gained"},
        {"quit now", "quit takes nothing"},
    };
    for (auto& c : cases) {
        auto parsed = ParseScriptLine(c.line, 1);
        ASSERT_FALSE(parsed) << c.line;
        EXPECT_EQ(parsed.Error(), c.error) << c.line;
    }
}

TEST(ScriptParser, WholeScriptNamesTheBadLine) {
    auto good = ParseScript("# demo\ntap 1 2\n\nwait 3 frames\nquit\n", "demo.txt");
    ASSERT_TRUE(good) << good.Error();
    ASSERT_EQ(good.Value().size(), 3u);
    EXPECT_EQ(good.Value()[1].line, 4);

    auto bad = ParseScript("tap 1 2\r\nwait 1\r\njump 3\r\n", "demo.txt");
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.Error(), "demo.txt:3: unknown command 'jump'");
    using std::string_literals::operator""s;
    EXPECT_EQ(ParseScript("tap 1 2\ntap\0 3\n"s, "s").Error(), "s:2: NUL character in the line");
}

namespace {

// One pointer event, with the frame it belongs to, counted from 1.
struct Recorded {
    std::string what;
    Vector2 at;
    std::uint64_t frame;
};

// A scene and a driver for one script. Use a new one for each script, since events, shots and the
// frame count carry on from one Drive to the next.
struct ScriptRun {
    Scene scene;
    std::vector<Recorded> events;
    std::vector<std::string> shots;

    // Runs until the driver stops or maxFrames have passed; a result of Running therefore means
    // the script did not end in time. A script that doesn't parse returns Failed before a driver
    // exists, so driver is still null then.
    ScriptDriver::Status Drive(const std::string& text, int maxFrames = 1000) {
        auto parsed = ParseScript(text, "t.txt");
        EXPECT_TRUE(parsed) << parsed.Error();
        if (!parsed) return ScriptDriver::Status::Failed;
        PointerSink sink{[this](Scene& s, Vector2 p) {
                             // The sink is called from BeforeFrame, before Step counts the frame,
                             // hence the + 1: an event sent while the count is 0 belongs to frame
                             // 1.
                             events.push_back({"down", p, s.FrameCount() + 1});
                         },
                         [this](Scene& s, Vector2 p) {
                             events.push_back({"move", p, s.FrameCount() + 1});
                         },
                         [this](Scene& s, Vector2 p) {
                             events.push_back({"up", p, s.FrameCount() + 1});
                         },
                         [](const Object& o) -> std::optional<Vector2> {
                             // Stands in for the lookup of an object's place on screen. Every
                             // object but "Offscreen" sits at 100, 200, even an inactive one, so a
                             // refusal of "Hidden" must come from the driver itself.
                             if (o.Name() == "Offscreen") return std::nullopt;
                             return Vector2{100, 200};
                         }};
        driver = std::make_unique<ScriptDriver>(
            std::move(parsed).Value(), "t.txt",
            [this](const std::string& file) -> Result<void> {
                // The number after the @ is the count of frames already stepped, without + 1,
                // because a screenshot shows the last finished frame.
                shots.push_back(file + "@" + std::to_string(scene.FrameCount()));
                if (file == "bad.png") return Fail("disk full");
                return {};
            },
            sink);
        for (int i = 0; i < maxFrames; ++i) {
            // A status other than Running returns before Step, so the call that ends the script
            // adds no frame.
            auto status = driver->BeforeFrame(scene);
            if (status != ScriptDriver::Status::Running) return status;
            scene.Step(1.0f / 60.0f);
        }
        return ScriptDriver::Status::Running;
    }
    // Kept after Drive returns so that tests can read Error and ExitStatus.
    std::unique_ptr<ScriptDriver> driver;
};

} // namespace

// At 60 frames a second the hold of 0.5 s lasts 30 frames, from 3 to 33. The drag of 0.05 s takes
// 3 frames: down at 34, moves at 35 to 37, up at 38. Ten more frames bring the screenshot to 48,
// and 0.25 s adds 15 to make 63.
TEST(ScriptDriver, PressesAndWaitsTakeExactFrames) {
    ScriptRun r;
    Object* canvas = r.scene.CreateObject("Canvas");
    r.scene.CreateObject("Button", canvas);
    EXPECT_EQ(r.Drive("tap Canvas/Button\nhold 5 6 0.5\ndrag 0 0 30 60 0.05\nwait 10 frames\n"
                      "screenshot a.png\nwait 0.25\nquit\ntap 1 1\n"),
              ScriptDriver::Status::Finished);
    std::vector<std::pair<std::string, std::uint64_t>> got;
    for (auto& e : r.events)
        got.emplace_back(e.what, e.frame);
    std::vector<std::pair<std::string, std::uint64_t>> want = {{"down", 1},  {"up", 2},    {"down", 3},
                                                               {"up", 33},   {"down", 34}, {"move", 35},
                                                               {"move", 36}, {"move", 37}, {"up", 38}};
    EXPECT_EQ(got, want);
    EXPECT_EQ(r.events[0].at, (Vector2{100, 200}));
    // The drag moves in equal steps: after one of three frames it is a third of the way to 30, 60,
    // and the third move lands on the end point before the release.
    EXPECT_EQ(r.events[5].at, (Vector2{10, 20}));
    EXPECT_EQ(r.events[7].at, (Vector2{30, 60}));
    EXPECT_EQ(r.shots, (std::vector<std::string>{"a.png@48"}));
    EXPECT_EQ(r.scene.FrameCount(), 63u); // 48 frames, then a quarter second; quit stops the rest
}

// The exit status tells the kinds of failure apart: 2 when the target can't be found or pressed, 1
// when writing an outfit or a screenshot fails. A path finds an inactive object and then reports
// it as not on screen, while an @ name matches active objects only and so reports none.
TEST(ScriptDriver, RunTimeFailuresNameTheLine) {
    struct Case {
        const char* script;
        std::string error;
        int status;
    } cases[] = {
        {"wait 1 frames\ntap Canvas/Missing\n", "t.txt:2: no scene object at 'Canvas/Missing'", 2},
        {"hold Offscreen 1\n", "t.txt:1: 'Offscreen' is not on screen", 2},
        {"tap Hidden\n", "t.txt:1: 'Hidden' is not on screen", 2},
        {"tap @Hidden\n", "t.txt:1: no active scene object named 'Hidden'", 2},
        {"hold @Offscreen 1\n", "t.txt:1: 'Offscreen' is not on screen", 2},
        {"outfit o.json\n", "t.txt:1: outfit failed: no avatar to read", 1},
        {"screenshot bad.png\n", "t.txt:1: screenshot failed: disk full", 1},
    };
    for (auto& c : cases) {
        ScriptRun r;
        r.scene.CreateObject("Offscreen");
        r.scene.CreateObject("Hidden")->SetActive(false);
        EXPECT_EQ(r.Drive(c.script), ScriptDriver::Status::Failed) << c.script;
        EXPECT_EQ(r.driver->Error(), c.error);
        EXPECT_EQ(r.driver->ExitStatus(), c.status);
    }
}

TEST(ScriptDriver, FocusAndAnswersAreQueuedForTheGame) {
    // The queue is static, so answers left by an earlier test would be taken first.
    FileChooser::ClearQueuedAnswers();
    ScriptRun r;
    std::vector<bool> focus;
    r.scene.FocusChanged.Add([&](bool f) { focus.push_back(f); });
    EXPECT_EQ(r.Drive("pick /tmp/a.psd\npick cancel\npick error no\nfocus lost\nwait 1 frames\nfocus gained\n"
                      "wait 1 frames\n"),
              ScriptDriver::Status::Finished);
    EXPECT_EQ(focus, (std::vector<bool>{false, true}));
    // Nothing in this scene opens a chooser, so the answers are still queued after the run. They
    // come out in script order, and a fourth take finds nothing.
    EXPECT_EQ(FileChooser::TakeQueuedAnswer(), ChooserAnswer::Picked("/tmp/a.psd"));
    EXPECT_EQ(FileChooser::TakeQueuedAnswer(), ChooserAnswer::Cancelled());
    EXPECT_EQ(FileChooser::TakeQueuedAnswer(), ChooserAnswer::Failed("no"));
    EXPECT_FALSE(FileChooser::TakeQueuedAnswer());
}
