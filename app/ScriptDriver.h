#pragma once
// The velmora line script (--script FILE): one command a line; blank lines and lines that start
// with "#" are skipped; words are separated by spaces. Points are in screen reference units:
// the 1080 x 1920 screen, origin at the bottom-left corner, y up. A scripted run advances the
// clock by exactly 1/60 s a frame, so the same script gives the same run.
//
//   tap PATH                  press and release on the centre of the scene object at PATH
//                             ("Canvas/Panel/Button"); two numbers are a point instead
//   tap @NAME                 the same on the first active object named NAME, in tree order
//                             ("tap @Plot_YF_2", "tap @头发")
//   tap X Y                   press and release at a point (one frame down)
//   hold PATH SECONDS         press, keep it down for SECONDS, release
//   hold X Y SECONDS
//   hold @NAME SECONDS
//   drag X1 Y1 X2 Y2 SECONDS  press at the first point, move to the second over SECONDS, release
//   wait SECONDS              let SECONDS of frames pass (60 a second)
//   wait N frames             let N frames pass
//   pick FILE                 the next file pick answers with FILE (copied like a chosen file);
//                             no desktop chooser opens in a scripted run: a pick the game opens
//                             with no answer given yet waits for the next pick line
//   pick cancel               the next file pick is cancelled
//   pick error REASON         the next file pick fails with REASON
//   save NAME                 the next gallery save stores the picture under NAME (give it
//                             before the save happens; without one, the save uses its own name)
//   save cancel               the next gallery save is cancelled
//   save error REASON         the next gallery save fails with REASON
//   screenshot FILE           writes what the screen shows now as a PNG picture
//   outfit FILE               writes the active avatar's outfit (the outfit snapshot record:
//                             worn items and layer colours) as JSON
//   focus lost                the application loses focus (delivered with the next frame)
//   focus gained              and gains it again
//   quit                      ends the run (so does the end of the script)
//
// A line that does not parse is an error naming the file and the line; so is a tap or hold on a
// path that names no object on screen when the script reaches it.
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Result.h"

namespace Velmora::Platform {
class Object;
class Scene;
} // namespace Velmora::Platform

namespace Velmora::App {

struct ScriptCommand {
    enum class Kind {
        TapPath,
        TapPoint,
        TapName,
        HoldPath,
        HoldName,
        HoldPoint,
        Drag,
        WaitSeconds,
        WaitFrames,
        Pick,
        PickCancel,
        PickError,
        Save,
        SaveCancel,
        SaveError,
        Screenshot,
        Outfit,
        FocusLost,
        FocusGained,
        Quit,
    };
    Kind kind = Kind::Quit;
    int line = 0;
    std::string text; // path, object name, file, name or reason
    Platform::Vector2 from, to;
    float seconds = 0;
    long frames = 0;
};

// One line; nullopt for a blank or comment line, a failure saying why when it does not parse.
Platform::Result<std::optional<ScriptCommand>> ParseScriptLine(std::string_view line, int number);
// The commands, or a failure "file:line: what" naming the first line that does not parse.
Platform::Result<std::vector<ScriptCommand>> ParseScript(std::string_view text, std::string_view sourceName);

// Where scripted presses go: the UI's pointer input, or a test's recorder.
struct PointerSink {
    std::function<void(Platform::Scene&, Platform::Vector2)> down, move, up;
    // An object's centre on screen; empty when it is not on a screen canvas.
    std::function<std::optional<Platform::Vector2>(const Platform::Object&)> position;
    static PointerSink Ui();
};

// Feeds a parsed script to a scene frame by frame.
class ScriptDriver {
  public:
    enum class Status { Running, Finished, Failed };
    // Writes the current screen to a PNG file.
    using ScreenshotFn = std::function<Platform::Result<void>(const std::string& file)>;
    // Writes the active avatar's outfit to a JSON file.
    using OutfitFn = std::function<Platform::Result<void>(Platform::Scene& scene, const std::string& file)>;

    ScriptDriver(std::vector<ScriptCommand> commands, std::string sourceName, ScreenshotFn screenshot,
                 PointerSink pointer = PointerSink::Ui(), OutfitFn outfit = nullptr);
    ScriptDriver(const ScriptDriver&) = delete; // queued frames point back at it
    ScriptDriver& operator=(const ScriptDriver&) = delete;

    // Runs what is due before the next frame: the commands that take no time, up to the next one
    // that needs frames. Finished when the script is done; Failed with Error() and ExitStatus().
    Status BeforeFrame(Platform::Scene& scene);

    const std::string& Error() const { return error_; }
    int ExitStatus() const { return exitStatus_; }

  private:
    using FrameAction = std::function<void(Platform::Scene&)>;
    bool Start(const ScriptCommand& c, Platform::Scene& scene); // false on failure
    bool Fail(const ScriptCommand& c, const std::string& what, int status);
    void Press(Platform::Vector2 at, long heldFrames);

    std::vector<ScriptCommand> commands_;
    std::string source_;
    ScreenshotFn screenshot_;
    PointerSink pointer_;
    OutfitFn outfit_;
    std::size_t next_ = 0;
    std::deque<FrameAction> frames_; // one entry per frame still to run for the current command
    bool quit_ = false;
    std::string error_;
    int exitStatus_ = 0;
};

// Frames for a length of time at 60 a second, rounded to the nearest frame.
long FramesFor(float seconds);

} // namespace Velmora::App
