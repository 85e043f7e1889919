/*
 * Runs the velmora program from start to exit and checks what it leaves behind: replies, files,
 * log lines and exit status. Two tests call RunGame inside the test process, where a component
 * registered by name and placed in a small JSON scene can act as the game and report through
 * globals. The other two start the executable through the shell, because exit codes and printed
 * messages are what they check. Each test works in its own temporary folder, and probe components
 * must be registered before the scene that names them is loaded.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <sys/stat.h>
#include <sys/wait.h>

#include "app/Runner.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Scene.h"
#include "platform/host/Host.h"
#include "platform/io/Files.h"
#include "platform/io/Folders.h"
#include "platform/io/Settings.h"
#include "tests/platform/io/TempFolder.h"

using namespace Velmora::Platform;
namespace fs = std::filesystem;

namespace {

// One answer from the host, stamped with the scene's frame count when the handler ran, so that the
// test can check its timing as well as its content.
struct Reply {
    std::string operation, text;
    std::uint64_t frame;
};
// The engine creates the probe from its registered name, so the test holds no pointer to it;
// results go through these globals, and the replies and flags must be reset before a run.
std::vector<Reply> g_replies;
std::uint64_t g_pickCalledIn = 0;
bool g_lostFocus = false, g_settingsOnDiskAfterFocusLoss = false;

// Stands in for the game's import and export buttons: picks a file at its start, saves the
// picked file to the gallery when the reply comes, and records every reply.
struct HostProbe : Component {
    // Handlers are registered here, before OnStart asks for the pick. The save is requested only
    // from inside the pick's reply, which fixes the order: the pick is entry 0 and the save entry
    // 1.
    void OnCreate() override {
        AnswerMessage("OnAndroidFilePicked", [this](const std::string& text) {
            g_replies.push_back({"OnAndroidFilePicked", text, GetScene().FrameCount()});
            auto activity = Host::CurrentActivity();
            activity->RunOnUiThread([activity, text] {
                // The text handed on is the path that the pick replied with, so the gallery file
                // proves that this path was readable. The last argument is only a proposed name;
                // the script's own name replaces it.
                Host::CallStatic("com.kemb.velmora.VelmoraSaveActivity", "saveToGallery",
                                 {std::shared_ptr<HostObject>(activity), std::string("Probe"),
                                  std::string("OnAndroidImageSaved"), text,
                                  std::string("20250101_101010.png")});
            });
        });
        AnswerMessage("OnAndroidImageSaved", [this](const std::string& text) {
            g_replies.push_back({"OnAndroidImageSaved", text, GetScene().FrameCount()});
        });
    }
    // Latches: once focus has been lost the flag stays true, even if focus returns before the next
    // update.
    void OnFocusChanged(bool focus) override { g_lostFocus = g_lostFocus || !focus; }
    // Looks for the settings file while the run is still going. A check after the run could not
    // tell the save on focus loss from the one at shutdown.
    void OnUpdate() override {
        if (g_lostFocus && !g_settingsOnDiskAfterFocusLoss)
            g_settingsOnDiskAfterFocusLoss = Files::Exists(Settings::FilePath());
    }
    void OnStart() override {
        g_pickCalledIn = GetScene().FrameCount();
        Settings::SetInt("Probe.Started", 1);
        // No object has this name, so the message must be dropped with a log line and must not
        // show up among the recorded replies.
        Host::SendMessage("Nobody", "OnAndroidFilePicked", "lost");
        auto activity = Host::CurrentActivity();
        activity->RunOnUiThread([activity] {
            Host::CallStatic("com.kemb.velmora.VelmoraPickActivity", "open",
                             {std::shared_ptr<HostObject>(activity), std::string("Probe"),
                              std::string("OnAndroidFilePicked"), true});
        });
    }
};

// The env text goes in front of the command as a shell assignment and holds for that one run. A
// process ended by a signal gives -1, which no expected status matches.
int Exec(const std::string& args, const std::string& env = "") {
    int status = std::system((env + " " + VELMORA_EXE + " " + args + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Changes a setting, so that the run has something to save.
struct SettingsToucher : Component {
    void OnStart() override { Settings::SetInt("Toucher.Started", 1); }
};

struct RunOutput {
    int status;
    std::string output; // stdout and stderr
};

// Bounded in time: a read that blocks or never ends shows up as a failure, not a hung suite.
RunOutput ExecOutput(const std::string& args) {
    TempFolder out;
    std::string file = (out / "out.txt").string();
    // When the limit is reached, timeout exits with 124, a status that no case expects. The
    // redirection order sends stderr into the same file as stdout.
    int status =
        std::system(("timeout 60 " + std::string(VELMORA_EXE) + " " + args + " >" + file + " 2>&1").c_str());
    // The output is read while the return value is built, before the temporary folder is
    // destroyed.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Files::ReadText(file).ValueOr("")};
}

} // namespace

TEST(Program, ScriptedHeadlessRunAnswersAPickAndASaveTheFrameAfter) {
    Engine::Get().Components().Add<HostProbe>("HostProbe");
    TempFolder t;
    // The content is not a real PSD. It only has to reach the gallery byte for byte, so nothing on
    // the way may depend on decoding it.
    fs::path picked = t.Write("in/coat.psd", "psd-bytes");
    fs::path scene =
        t.Write("scene.json", R"({"objects": [{"name": "Probe", "components": [{"type": "HostProbe"}]}]})");
    // The probe opens the pick in frame 1; the script answers it before frame 4.
    fs::path script = t.Write("run.txt", "wait 3 frames\npick " + picked.string() +
                                             "\nsave mine.png\nwait 5 frames\nquit\n");
    Velmora::App::AppOptions o;
    o.headless = true;
    o.scene = scene.string();
    o.script = script.string();
    o.dataDir = (t / "data").string();
    o.cacheDir = (t / "cache").string();
    o.galleryDir = (t / "gallery").string();
    fs::create_directories(t / "data");
    g_replies.clear();
    g_lostFocus = g_settingsOnDiskAfterFocusLoss = false;
    LogCapture log;
    EXPECT_EQ(Velmora::App::RunGame(o), 0);
    Folders::Reset();

    ASSERT_EQ(g_replies.size(), 2u);
    EXPECT_EQ(g_replies[0].operation, "OnAndroidFilePicked");
    EXPECT_EQ(g_pickCalledIn, 1u);
    // The pick is requested in frame 1, held by the script's three-frame wait, and its reply is
    // handled in frame 5. The save requested by that reply is answered in frame 6, one frame
    // later.
    EXPECT_EQ(g_replies[0].frame, 5u);
    // The game receives a path directly inside the cache folder, not the path of the file that was
    // picked.
    EXPECT_EQ(fs::path(g_replies[0].text).parent_path(), fs::absolute(t / "cache"));
    EXPECT_EQ(g_replies[1].text, "mine.png");
    EXPECT_EQ(g_replies[1].frame, 6u);
    EXPECT_EQ(Files::ReadText(t / "gallery/mine.png").Value(), "psd-bytes");
    EXPECT_TRUE(log.Contains("dropped: no active object \"Nobody\""));
    // Settings are saved when focus goes, and again at the orderly shutdown.
    EXPECT_TRUE(g_settingsOnDiskAfterFocusLoss);
    EXPECT_NE(Files::ReadText(t / "data/settings.json").ValueOr("").find("Probe.Started"), std::string::npos);
}

TEST(Program, ExitStatusForArgumentsAndScripts) {
    TempFolder t;
    fs::path scene = t.Write("scene.json", R"({"objects": [{"name": "Canvas"}]})");
    t.Write("good.txt", "wait 3 frames\nscreenshot " + (t / "shot.png").string() + "\n");
    t.Write("bad.txt", "wait 3 frames\nfly away\n");
    // The scene holds a bare Canvas, so this tap has no target; a step that fails must end the run
    // with 2, just like an unknown command.
    t.Write("missing.txt", "tap Canvas/Nothing\n");
    std::string common = "--headless --scene " + scene.string() + " --data-dir " + (t / "d").string() +
                         " --cache-dir " + (t / "c").string() + " --gallery-dir " + (t / "g").string();
    struct Case {
        std::string args;
        int status;
    } cases[] = {
        {"--help", 0},
        {common + " --frames 2", 0},
        {common + " --script " + (t / "good.txt").string(), 0},
        {common + " --script " + (t / "bad.txt").string(), 2},
        {common + " --script " + (t / "missing.txt").string(), 2},
        {common + " --script " + (t / "absent.txt").string(), 2},
        {common + " --width 0", 2},
        {common + " --frames", 2},
        {common + " --bogus", 2},
        {"--headless --scene " + (t / "nope.json").string(), 2},
    };
    for (auto& c : cases)
        EXPECT_EQ(Exec(c.args), c.status) << c.args;
    // Status 0 alone would not show that the script got past its wait; the picture does.
    EXPECT_TRUE(Files::Exists(t / "shot.png"));

    // No sound output: the music plays into nothing and the run goes on.
    fs::path music = t.Write("music.json", R"({"objects": [{"name": "Music", "components": [
        {"type": "AudioSource", "clip": "Audio/Lofi1", "loop": true, "playOnAwake": true}]}]})");
    // SDL takes its audio driver from this variable, and a name that matches no driver makes
    // opening the sound output fail.
    EXPECT_EQ(Exec("--headless --frames 5 --scene " + music.string() + " --data-dir " + (t / "d").string(),
                   "SDL_AUDIODRIVER=no-such-output"),
              0);
}

// Bad values are reported under their option; unreadable inputs say why, and what is not a regular
// file (a FIFO that would block, a device that never ends) is refused at once.
TEST(Program, MessagesNameTheOptionAndTheReason) {
    TempFolder t;
    // Nothing ever writes to this pipe, so a plain open for reading would block until the time
    // limit.
    ASSERT_EQ(::mkfifo((t / "pipe").c_str(), 0600), 0);
    fs::path scene = t.Write("scene.json", R"({"objects": [{"name": "Canvas"}]})");
    std::string common = "--headless --data-dir " + (t / "d").string() + " --cache-dir " +
                         (t / "c").string() + " --gallery-dir " + (t / "g").string();
    struct Case {
        std::string args;
        int status;
        // A fragment to find in the output, not the whole of it. Path cases can start at the file
        // name, and the newline after "needs a value" checks that the message ends there.
        std::string says;
    } cases[] = {
        {"--frames -1", 2, "velmora: --frames needs a valid value, not \"-1\""},
        {"--width 0", 2, "velmora: --width needs a valid value, not \"0\""},
        {"--height", 2, "velmora: --height needs a value\n"},
        {"--help", 0, "Settings that could not be saved"},
        {common + " --scene " + (t / "pipe").string(), 2,
         "pipe: cannot read the scene file (not a regular file"},
        {common + " --scene /dev/zero", 2, "zero: cannot read the scene file (not a regular file"},
        {common + " --scene " + scene.string() + " --script " + (t / "pipe").string(), 2,
         "cannot read the script " + (t / "pipe").string() + ": not a regular file"},
        {common + " --scene " + scene.string() + " --script /dev/zero", 2,
         "cannot read the script /dev/zero: not a regular file"},
    };
    for (const Case& c : cases) {
        RunOutput r = ExecOutput(c.args);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << "\n" << r.output;
    }
}

// At start, temporaries that interrupted writes left are cleared from the data and cache folders
// (and the gallery's top); settings that cannot be saved are an error in the log, and the run
// still ends 0, as --help says.
TEST(Program, StartClearsStaleTemporariesAndReportsUnsavedSettings) {
    Engine::Get().Components().Add<SettingsToucher>("SettingsToucher");
    TempFolder t;
    const auto past = fs::file_time_type::clock::now() - std::chrono::hours(1);
    // Writes a file and sets its time back an hour, so that it clearly predates the run; age
    // matters as well as name.
    auto old = [&](const std::string& rel) {
        fs::path p = t.Write(rel, "cut off");
        fs::last_write_time(p, past);
        return p;
    };
    fs::path settings = old("data/.settings.json.tmp-k1LL3d");
    fs::path cached = old("cache/picked/.coat.psd.tmp-k1LL3d");
    fs::path shot = old("gallery/.Velmora_1.png.tmp-k1LL3d");
    fs::path deeper = old("gallery/mine/.a.png.tmp-k1LL3d"); // not the game's folder
    fs::path kept = old("data/notes.txt");
    // Picked copies and exported pictures of earlier runs; the player's own files stay.
    fs::path picked = old("cache/velmora-import-k1LL3d.psd");
    // Named by date and time like an exported picture, so it goes; holiday.png beside it is just
    // as old but lacks that form and stays.
    fs::path exported = old("cache/20250101_101010.png");
    fs::path keptPicture = old("cache/holiday.png");
    fs::path fresh = t.Write("cache/velmora-import-n0w.png", "another run's, being read now");
    // The name fits a picked copy, but a time later than the start of the run must protect it.
    fs::last_write_time(fresh, fs::file_time_type::clock::now() + std::chrono::hours(1));
    // The link has a picked copy's name and points at a picture that must stay; both the link and
    // its target have to survive.
    fs::create_symlink(keptPicture, t / "cache" / "velmora-import-link.png");
    fs::path scene =
        t.Write("scene.json", R"({"objects": [{"name": "T", "components": [{"type": "SettingsToucher"}]}]})");
    Velmora::App::AppOptions o;
    o.headless = true;
    o.frames = 3;
    o.scene = scene.string();
    o.dataDir = (t / "data").string();
    o.cacheDir = (t / "cache").string();
    o.galleryDir = (t / "gallery").string();
    {
        // Scoped to the first run, so the second capture starts without its entries. The count of
        // 3 is the settings, cached and shot temporaries; picked copies and exports are not part
        // of it.
        LogCapture log;
        EXPECT_EQ(Velmora::App::RunGame(o), 0);
        EXPECT_TRUE(log.Contains("removed 3 temporary files left by interrupted writes"));
    }
    for (const fs::path& p : {settings, cached, shot, picked, exported})
        EXPECT_FALSE(fs::exists(p)) << p;
    // symlink_status looks at the link itself, whereas a plain exists would follow it and report
    // on holiday.png.
    for (const fs::path& p : {deeper, kept, keptPicture, fresh, t / "cache" / "velmora-import-link.png"})
        EXPECT_TRUE(fs::exists(fs::symlink_status(p))) << p;

    // notes.txt survived the first run as a regular file, so no folder can be created beneath it
    // and the write is bound to fail, whatever the user's permissions.
    o.dataDir = (t / "data/notes.txt/inside").string(); // under a file: nothing can be saved
    LogCapture log;
    EXPECT_EQ(Velmora::App::RunGame(o), 0);
    Folders::Reset();
    bool logged = false;
    // Level and text are matched on the same entry, so a mere warning with these words would not
    // pass.
    for (const auto& e : log.Entries())
        logged =
            logged || (e.level == LogLevel::Error && e.text.starts_with("[Settings] cannot save settings"));
    EXPECT_TRUE(logged);
}
