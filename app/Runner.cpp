#include "app/Runner.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include "actions/AvatarTransparentExporter.h"
#include "app/ScriptDriver.h"
#include "app/Window.h"
#include "avatar/ActiveCharacter.h"
#include "data/Game.h"
#include "import/ImportedSave.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Scene.h"
#include "platform/host/FileChooser.h"
#include "platform/host/Host.h"
#include "platform/host/PickActivity.h"
#include "platform/host/WorkerJob.h"
#include "platform/io/Files.h"
#include "platform/io/Folders.h"
#include "platform/io/JsonRecord.h"
#include "platform/io/Random.h"
#include "platform/io/Settings.h"
#include "platform/render/RenderDevice.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/SceneRenderer.h"
#include "platform/ui/Screenshot.h"

namespace Velmora::App {

using namespace Velmora::Platform;

namespace {

constexpr float FrameTime = 1.0f / 60.0f;

// Headless runs end in order on Ctrl-C or a polite kill too (SDL does this for the window).
volatile std::sig_atomic_t stopRequested = 0;
extern "C" void RequestStop(int) {
    stopRequested = 1;
}

struct StopSignals {
    struct sigaction oldInt {
    }, oldTerm{};
    StopSignals() {
        stopRequested = 0;
        struct sigaction a {};
        a.sa_handler = RequestStop;
        sigemptyset(&a.sa_mask);
        sigaction(SIGINT, &a, &oldInt);
        sigaction(SIGTERM, &a, &oldTerm);
    }
    ~StopSignals() {
        sigaction(SIGINT, &oldInt, nullptr);
        sigaction(SIGTERM, &oldTerm, nullptr);
    }
};

Result<void> WriteScreenshot(Scene& scene, int width, int height, const std::string& file) {
    if (!RenderDevice::Available()) return Fail("no GL device: " + RenderDevice::FailureReason());
    return Screenshot::SavePng(scene, file, width, height);
}

// The game goes away as on a phone: focus lost (pending saves are written at the next frame),
// choosers closed and host work finished, then the scene shuts down and the settings are saved.
void OrderlyShutdown(Scene& scene, bool fixedClock) {
    // Nothing these frames draw is shown (the window closes after them): they only let the game
    // answer the focus loss, so the screen picture is not drawn, nor pictures decoded for it.
    SceneRenderer::ClearScreenOutput(scene);
    scene.PostFocus(false);
    for (int i = 0; i < 2; ++i)
        fixedClock ? scene.Step(FrameTime) : scene.RunFrame();
    Host::Shutdown();
    scene.Shutdown();
    (void)Settings::Save();
    AudioDevice::Close();
}

} // namespace

int RunGame(const AppOptions& o) {
    if (!o.dataDir.empty()) Folders::SetData(o.dataDir);
    if (!o.cacheDir.empty()) Folders::SetCache(o.cacheDir);
    if (!o.galleryDir.empty()) Folders::SetGallery(o.galleryDir);
    // Writes cut off by a kill leave their temporary files behind: only the atomic write's own,
    // and only those from before this run (another run may be writing now).
    const auto runStart = std::filesystem::file_time_type::clock::now();
    const int stale = Files::RemoveStaleTemporaries(Folders::Data(), runStart, true) +
                      Files::RemoveStaleTemporaries(Folders::Cache(), runStart, true) +
                      Files::RemoveStaleTemporaries(Folders::Gallery(), runStart, false);
    if (stale > 0)
        Log::Info("[Velmora] removed " + std::to_string(stale) +
                  " temporary files left by interrupted writes");
    // Picked copies and exported pictures in the cache are used once: those from before this run
    // are what a kill, or an answer that came too late, left behind.
    const int copies = Files::RemoveStaleFiles(Folders::Cache(), runStart, false, [](std::string_view name) {
        return PickActivity::IsCopyName(name) || Actions::AvatarTransparentExporter::IsExportName(name);
    });
    if (copies > 0) Log::Info("[Velmora] removed " + std::to_string(copies) + " copies left in the cache");
    Settings::Reload();
    if (o.seed >= 0) Random::Shared().Seed(static_cast<std::uint64_t>(o.seed));

    std::optional<std::vector<ScriptCommand>> script;
    if (!o.script.empty()) {
        auto text = Files::ReadText(o.script);
        if (!text) {
            std::fprintf(stderr, "velmora: cannot read the script %s: %s\n", o.script.c_str(),
                         text.Error().c_str());
            return 2;
        }
        Result<std::vector<ScriptCommand>> parsed = ParseScript(text.Value(), o.script);
        if (!parsed) {
            std::fprintf(stderr, "velmora: %s\n", parsed.Error().c_str());
            return 2;
        }
        script = std::move(parsed).Value();
    }

    std::string scenePath = o.scene;
    if (scenePath.empty()) {
        const char* assets = std::getenv("VELMORA_ASSETS");
        scenePath = std::string(assets ? assets : VELMORA_SOURCE_DIR "/assets") + "/Scenes/Main.json";
    }

    Scene scene;
    scene.FocusChanged.Add([](bool focus) {
        if (!focus) (void)Settings::Save();
    });
    scene.ShuttingDown.Add([] { (void)Settings::Save(); });

    Window window;
    const WindowSize screen = ChooseWindowSize({o.width, o.height}, {});
    if (o.headless) {
        if (Result<void> started = RenderDevice::InitHeadless(); !started)
            Log::Warning("[Velmora] headless drawing is off: " + started.Error());
        Canvas::SetScreenSize(scene, screen.width, screen.height);
    } else if (Result<void> opened = window.Open({o.width, o.height}, scene); !opened) {
        std::fprintf(stderr,
                     "velmora: %s\n"
                     "Without a display, run it headless (velmora --headless) or under a virtual display:\n"
                     "  xvfb-run -s '-screen 0 1080x1920x24' velmora\n",
                     opened.Error().c_str());
        return 1;
    }
    // Headless runs (tests, scripts) stay silent unless SDL_AUDIODRIVER names an output. A window
    // opens the sound once its first frame is shown: finding an output can take a tenth of a
    // second, and nothing sounds before the player touches the game (the music, asked for
    // meanwhile, starts when the output opens).
    if (o.headless && std::getenv("SDL_AUDIODRIVER"))
        (void)AudioDevice::Open(); // a failure is warned about once; the game runs muted
    else if (o.headless)
        Log::Info("[Velmora] headless: no sound (set SDL_AUDIODRIVER to choose an output)");

    Result<void> loaded = scene.LoadFile(scenePath);
    if (!loaded.Ok()) {
        std::fprintf(stderr, "velmora: %s\n", loaded.Error().c_str());
        Host::Shutdown();
        AudioDevice::Close();
        return 2;
    }

    // Screenshots show the screen as the player sees it: the headless size, or the window's
    // letterboxed picture.
    auto screenshot = [&](const std::string& file) {
        int w = screen.width, h = screen.height;
        if (!o.headless) {
            Rect box = Letterbox(window.Width(), window.Height());
            w = static_cast<int>(box.width);
            h = static_cast<int>(box.height);
        }
        return WriteScreenshot(scene, w, h, file);
    };
    // The avatar in use: the binder's, else any in the scene.
    auto outfit = [](Scene& s, const std::string& file) -> Result<void> {
        Avatar::BodyAvatar* avatar = nullptr;
        if (auto* c = Velmora::Data::Game::Get().Find<Avatar::ActiveCharacter>(); c && c->Bound())
            avatar = c->ActiveAvatar();
        if (!avatar) avatar = s.FindComponent<Avatar::BodyAvatar>();
        if (!avatar) return Fail("no avatar in the scene");
        return Files::WriteText(file,
                                JsonRecord::Write(avatar->CaptureOutfit(), JsonRecord::Style::Indented));
    };
    std::unique_ptr<ScriptDriver> driver;
    if (script)
        driver = std::make_unique<ScriptDriver>(std::move(*script), o.script, screenshot, PointerSink::Ui(),
                                                outfit);
    FileChooser::SetScripted(driver != nullptr);
    int status = 0;

    std::optional<StopSignals> signals;
    if (o.headless) signals.emplace();
    bool fixedClock = driver || o.headless;
    WorkerJob::SetInline(fixedClock);
    long frames = o.frames >= 0 ? o.frames : (o.headless && !driver ? 60 : -1);
    for (long frame = 0; frames < 0 || frame < frames; ++frame) {
        if (o.headless ? stopRequested != 0 : !window.PumpEvents(scene)) break;
        if (driver) {
            auto s = driver->BeforeFrame(scene);
            if (s == ScriptDriver::Status::Finished) break;
            if (s == ScriptDriver::Status::Failed) {
                std::fprintf(stderr, "velmora: %s\n", driver->Error().c_str());
                status = driver->ExitStatus();
                break;
            }
        }
        fixedClock ? scene.Step(FrameTime) : scene.RunFrame();
        if (!o.headless) {
            window.Present(scene);
            if (frame == 0) (void)AudioDevice::Open();
        }
    }
    signals.reset(); // a second Ctrl-C ends the process at once
    if (status == 0 && !o.screenshot.empty()) {
        if (Result<void> shot = screenshot(o.screenshot); !shot) {
            std::fprintf(stderr, "velmora: screenshot %s: %s\n", o.screenshot.c_str(), shot.Error().c_str());
            status = 1;
        }
    }
    OrderlyShutdown(scene, fixedClock);
    FileChooser::SetScripted(false);
    WorkerJob::SetInline(false);
    // The GL device, the window and SDL stay up until the process ends: tearing them down would
    // unload Mesa's driver and SDL's D-Bus link, which leave their own start-up allocations behind.
    window.Hide();
    return status;
}

} // namespace Velmora::App
