/*
 * Turns the text of a line script into commands and plays them against a scene at 60 frames a
 * second. ParseScript cuts the text into lines and ParseScriptLine makes at most one command of
 * each, so a syntax error anywhere is found before anything runs. BeforeFrame, called once ahead
 * of each frame, starts commands through Start; a timed one fills frames_ with one action per
 * frame, and the others act on the spot. No new command starts until that queue is empty. The
 * first failure keeps its message and exit status, and later calls go on reporting it.
 */
#include "app/ScriptDriver.h"

#include <charconv>
#include <cmath>

#include "platform/core/Scene.h"
#include "platform/host/FileChooser.h"
#include "platform/host/SaveActivity.h"
#include "platform/ui/PointerInput.h"

namespace Velmora::App {

using namespace Velmora::Platform;
using Kind = ScriptCommand::Kind;

namespace {

// Scripted presses are a touch, as a finger on the phone would be.
constexpr int TouchId = 0;
// One day, which FramesFor turns into 5,184,000 frames, the same ceiling as "wait N frames". It
// bounds the queue, since each frame of a command is an entry of its own.
constexpr float MaxSeconds = 24 * 3600;

// The words are views into the caller's line, so they are valid only as long as its text is.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// The text after the first `skip` words, trimmed (paths and reasons may hold spaces).
std::string Rest(std::string_view line, std::size_t skip) {
    // Skips words by the same blanks that Words splits on, so the two agree on the count. Blanks
    // inside the remaining text are kept as typed: for "tap A  B" and a skip of 1 the result is "A
    // B". It is empty when the line has no more words.
    std::size_t i = 0;
    for (std::size_t w = 0; w < skip; ++w) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
    }
    std::string_view rest = line.substr(i);
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t'))
        rest.remove_prefix(1);
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t'))
        rest.remove_suffix(1);
    return std::string(rest);
}

// The whole word must be a finite number: "1.5x" stops short of the end, "+5" is not accepted by
// from_chars, and "inf" and "nan" parse but are turned down by isfinite.
std::optional<float> Number(std::string_view word) {
    float v = 0;
    auto [p, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    if (ec != std::errc() || p != word.data() + word.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<float> Seconds(std::string_view word) {
    auto v = Number(word);
    if (!v || *v < 0 || *v > MaxSeconds) return std::nullopt;
    return v;
}

// True when words at and at + 1 exist and are both numbers; callers rely on this to dereference
// Number on them without another test.
bool IsPoint(const std::vector<std::string_view>& w, std::size_t at) {
    return w.size() >= at + 2 && Number(w[at]) && Number(w[at + 1]);
}

} // namespace

long FramesFor(float seconds) {
    // 0.01 s is 0.6 of a frame and gives 1; 0.008 s is 0.48 and gives 0. Callers that need at
    // least one frame raise the result themselves.
    return std::lround(static_cast<double>(seconds) * 60.0);
}

Result<std::optional<ScriptCommand>> ParseScriptLine(std::string_view line, int number) {
    auto fail = [](std::string what) { return Platform::Fail(std::move(what)); };
    // With CR LF line ends the CR is still here, and as Words does not split on it, it would stick
    // to the last word: "quit" would not be recognised.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    auto w = Words(line);
    if (w.empty() || w[0].starts_with("#")) return std::optional<ScriptCommand>();

    ScriptCommand c;
    c.line = number;
    std::string_view cmd = w[0];
    if (cmd == "tap") {
        // The order of the tests decides: "@" means a name, exactly two numbers a point, anything
        // else a path. So "tap 540 960" is a point, while "tap Canvas/My Button" is a path with a
        // space in it.
        if (w.size() >= 2 && w[1].starts_with("@")) {
            c.kind = Kind::TapName;
            c.text = Rest(line, 1).substr(1);
            if (c.text.empty()) return fail("tap @ needs an object name");
        } else if (w.size() == 3 && IsPoint(w, 1)) {
            c.kind = Kind::TapPoint;
            c.from = {*Number(w[1]), *Number(w[2])};
        } else if (w.size() >= 2) {
            c.kind = Kind::TapPath;
            c.text = Rest(line, 1);
        } else {
            return fail("tap needs a scene path or a point");
        }
    } else if (cmd == "hold") {
        if (w.size() < 3) return fail("hold needs a scene path or a point, then seconds");
        // The seconds are the last word whatever comes before, because a path or name may itself
        // hold spaces.
        auto s = Seconds(w.back());
        if (!s) return fail("hold: bad seconds '" + std::string(w.back()) + "'");
        c.seconds = *s;
        // Four words, as in "hold 540 960 2", can be a point; "hold 540 2" has just one word
        // before the seconds and is the path "540".
        if (w.size() == 4 && IsPoint(w, 1)) {
            c.kind = Kind::HoldPoint;
            c.from = {*Number(w[1]), *Number(w[2])};
        } else {
            c.kind = w[1].starts_with("@") ? Kind::HoldName : Kind::HoldPath;
            std::string all = Rest(line, 1);
            // Rest has trimmed the end, so the text finishes with the seconds word and cutting its
            // length is exact: "Canvas/My Button 0.5" loses 3 characters, then the blank left
            // behind.
            c.text = all.substr(0, all.size() - w.back().size());
            while (!c.text.empty() && (c.text.back() == ' ' || c.text.back() == '\t'))
                c.text.pop_back();
            if (c.kind == Kind::HoldName) {
                c.text.erase(0, 1);
                if (c.text.empty()) return fail("hold @ needs an object name");
            }
        }
    } else if (cmd == "drag") {
        if (w.size() != 6) return fail("drag needs X1 Y1 X2 Y2 SECONDS");
        if (!IsPoint(w, 1) || !IsPoint(w, 3)) return fail("drag: bad point");
        auto s = Seconds(w[5]);
        if (!s) return fail("drag: bad seconds '" + std::string(w[5]) + "'");
        c.kind = Kind::Drag;
        c.from = {*Number(w[1]), *Number(w[2])};
        c.to = {*Number(w[3]), *Number(w[4])};
        c.seconds = *s;
    } else if (cmd == "wait") {
        if (w.size() == 2) {
            auto s = Seconds(w[1]);
            if (!s) return fail("wait: bad seconds '" + std::string(w[1]) + "'");
            c.kind = Kind::WaitSeconds;
            c.seconds = *s;
        } else if (w.size() == 3 && (w[2] == "frames" || w[2] == "frame")) {
            long n = 0;
            auto [p, ec] = std::from_chars(w[1].data(), w[1].data() + w[1].size(), n);
            // A fraction such as "1.5" stops at the dot and a number too large for long sets ec,
            // so both are refused along with negative counts.
            if (ec != std::errc() || p != w[1].data() + w[1].size() || n < 0 || n > 60L * 24 * 3600)
                return fail("wait: bad frame count '" + std::string(w[1]) + "'");
            c.kind = Kind::WaitFrames;
            c.frames = n;
        } else {
            return fail("wait needs SECONDS or N frames");
        }
    } else if (cmd == "pick" || cmd == "save") {
        bool pick = cmd == "pick";
        if (w.size() < 2)
            return fail(std::string(cmd) + " needs " + (pick ? "a file" : "a name") + ", cancel or error");
        // "cancel" counts only when it stands alone, so "pick cancel me.png" still names a file.
        // "error" is taken as the keyword whatever follows it.
        if (w[1] == "cancel" && w.size() == 2) {
            c.kind = pick ? Kind::PickCancel : Kind::SaveCancel;
        } else if (w[1] == "error") {
            c.kind = pick ? Kind::PickError : Kind::SaveError;
            c.text = Rest(line, 2);
            if (c.text.empty()) return fail(std::string(cmd) + " error needs a reason");
        } else {
            c.kind = pick ? Kind::Pick : Kind::Save;
            c.text = Rest(line, 1);
        }
    } else if (cmd == "screenshot") {
        if (w.size() < 2) return fail("screenshot needs a file");
        c.kind = Kind::Screenshot;
        c.text = Rest(line, 1);
    } else if (cmd == "outfit") {
        if (w.size() < 2) return fail("outfit needs a file");
        c.kind = Kind::Outfit;
        c.text = Rest(line, 1);
    } else if (cmd == "focus") {
        if (w.size() != 2 || (w[1] != "lost" && w[1] != "gained")) return fail("focus needs lost or gained");
        c.kind = w[1] == "lost" ? Kind::FocusLost : Kind::FocusGained;
    } else if (cmd == "quit") {
        if (w.size() != 1) return fail("quit takes nothing");
        c.kind = Kind::Quit;
    } else {
        return fail("unknown command '" + std::string(cmd) + "'");
    }
    return c;
}

Result<std::vector<ScriptCommand>> ParseScript(std::string_view text, std::string_view sourceName) {
    std::vector<ScriptCommand> commands;
    int number = 0;
    // The test is <= so that the empty piece after a final line feed, or an empty text, still
    // makes one pass; it parses as a blank line and the break below ends the loop.
    for (std::size_t pos = 0; pos <= text.size();) {
        ++number;
        auto lf = text.find('\n', pos);
        std::string_view line = text.substr(pos, lf == std::string_view::npos ? lf : lf - pos);
        // Tested ahead of the parser, so a NUL is refused in a comment line too.
        Result<std::optional<ScriptCommand>> c = line.find('\0') != std::string_view::npos
                                                     ? Platform::Fail("NUL character in the line")
                                                     : ParseScriptLine(line, number);
        if (!c)
            return Platform::Fail(std::string(sourceName) + ":" + std::to_string(number) + ": " + c.Error());
        if (c.Value()) commands.push_back(std::move(*c.Value()));
        if (lf == std::string_view::npos) break;
        pos = lf + 1;
    }
    return commands;
}

// All presses share one touch id, so the UI sees a single finger going down, moving and lifting.
PointerSink PointerSink::Ui() {
    return {[](Scene& s, Vector2 p) { PointerInput::Down(s, TouchId, p); },
            [](Scene& s, Vector2 p) { PointerInput::Move(s, TouchId, p); },
            [](Scene& s, Vector2 p) { PointerInput::Up(s, TouchId, p); },
            [](const Object& o) { return PointerInput::ScreenPosition(o); }};
}

// The screenshot and outfit functions may be empty: their commands then fail when reached. The
// pointer functions are called without such a test.
ScriptDriver::ScriptDriver(std::vector<ScriptCommand> commands, std::string sourceName,
                           ScreenshotFn screenshot, PointerSink pointer, OutfitFn outfit)
    : commands_(std::move(commands)), source_(std::move(sourceName)), screenshot_(std::move(screenshot)),
      pointer_(std::move(pointer)), outfit_(std::move(outfit)) {}

// Returns false so that Start can pass the failure on in one statement. The status must not be 0,
// as BeforeFrame knows a failed run by it.
bool ScriptDriver::Fail(const ScriptCommand& c, const std::string& what, int status) {
    error_ = source_ + ":" + std::to_string(c.line) + ": " + what;
    exitStatus_ = status;
    return false;
}

// The release comes heldFrames frames after the press: 1 queues down then up, 3 queues down, two
// idle frames, then up.
void ScriptDriver::Press(Vector2 at, long heldFrames) {
    frames_.push_back([this, at](Scene& s) { pointer_.down(s, at); });
    for (long i = 1; i < heldFrames; ++i)
        frames_.push_back([](Scene&) {});
    frames_.push_back([this, at](Scene& s) { pointer_.up(s, at); });
}

// Objects are looked up when their command starts, not when the script is parsed, so earlier
// commands can bring them on screen. The point found then serves for the whole press, even if the
// object moves.
bool ScriptDriver::Start(const ScriptCommand& c, Scene& scene) {
    auto objectPoint = [&](Vector2& out) {
        Object* o = scene.FindPath(c.text);
        if (!o) return Fail(c, "no scene object at '" + c.text + "'", 2);
        // An object that exists but is inactive is reported as not on screen, just like one
        // without a screen position.
        auto p = o->ActiveInHierarchy() ? pointer_.position(*o) : std::nullopt;
        if (!p) return Fail(c, "'" + c.text + "' is not on screen", 2);
        out = *p;
        return true;
    };
    // By name: the first active object of that name, in tree order (templates never count).
    auto namedPoint = [&](Vector2& out) {
        Object* o = scene.Find(c.text, Inactive::Skip);
        if (!o) return Fail(c, "no active scene object named '" + c.text + "'", 2);
        auto p = pointer_.position(*o);
        if (!p) return Fail(c, "'" + c.text + "' is not on screen", 2);
        out = *p;
        return true;
    };
    Vector2 at;
    switch (c.kind) {
    case Kind::TapPath:
        if (!objectPoint(at)) return false;
        Press(at, 1);
        break;
    case Kind::TapPoint:
        Press(c.from, 1);
        break;
    case Kind::TapName:
        if (!namedPoint(at)) return false;
        Press(at, 1);
        break;
    case Kind::HoldName:
        if (!namedPoint(at)) return false;
        // "hold @NAME 0" still holds for one frame, the same as a tap.
        Press(at, std::max(1L, FramesFor(c.seconds)));
        break;
    case Kind::HoldPath:
        if (!objectPoint(at)) return false;
        Press(at, std::max(1L, FramesFor(c.seconds)));
        break;
    case Kind::HoldPoint:
        Press(c.from, std::max(1L, FramesFor(c.seconds)));
        break;
    case Kind::Drag: {
        long n = std::max(1L, FramesFor(c.seconds));
        Vector2 from = c.from, to = c.to;
        frames_.push_back([this, from](Scene& s) { pointer_.down(s, from); });
        for (long i = 1; i <= n; ++i) {
            // Starting at 1 makes the last step t = 1: with n = 4 the moves are at 0.25, 0.5, 0.75
            // and 1. A half-second drag queues 30 moves, plus the press and the release: 32
            // frames.
            float t = static_cast<float>(i) / static_cast<float>(n);
            Vector2 p{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
            frames_.push_back([this, p](Scene& s) { pointer_.move(s, p); });
        }
        frames_.push_back([this, to](Scene& s) { pointer_.up(s, to); });
        break;
    }
    case Kind::WaitSeconds:
    case Kind::WaitFrames: {
        // A wait of no frames queues nothing, and BeforeFrame goes straight on to the next
        // command.
        long n = c.kind == Kind::WaitFrames ? c.frames : FramesFor(c.seconds);
        for (long i = 0; i < n; ++i)
            frames_.push_back([](Scene&) {});
        break;
    }
    case Kind::Pick:
        // Only leaves the answer for a later pick and takes no frame, so a tap on the next line
        // that opens the chooser finds it waiting.
        FileChooser::QueueAnswer(ChooserAnswer::Picked(c.text));
        break;
    case Kind::PickCancel:
        FileChooser::QueueAnswer(ChooserAnswer::Cancelled());
        break;
    case Kind::PickError:
        FileChooser::QueueAnswer(ChooserAnswer::Failed(c.text));
        break;
    case Kind::Save:
        SaveActivity::QueueAnswer({SaveActivity::Answer::Kind::Name, c.text});
        break;
    case Kind::SaveCancel:
        SaveActivity::QueueAnswer({SaveActivity::Answer::Kind::Cancelled, {}});
        break;
    case Kind::SaveError:
        SaveActivity::QueueAnswer({SaveActivity::Answer::Kind::Failed, c.text});
        break;
    case Kind::Screenshot: {
        // Qualified, because inside the class a plain Fail is the member that records the error.
        Result<void> shot = screenshot_ ? screenshot_(c.text) : Platform::Fail("no screen to take");
        // Status 1, as the script itself was good and the work failed; a missing object gives 2.
        if (!shot) return Fail(c, "screenshot failed: " + shot.Error(), 1);
        break;
    }
    case Kind::Outfit: {
        Result<void> written = outfit_ ? outfit_(scene, c.text) : Platform::Fail("no avatar to read");
        if (!written) return Fail(c, "outfit failed: " + written.Error(), 1);
        break;
    }
    case Kind::FocusLost:
        scene.PostFocus(false);
        break;
    case Kind::FocusGained:
        scene.PostFocus(true);
        break;
    case Kind::Quit:
        quit_ = true;
        break;
    }
    return true;
}

ScriptDriver::Status ScriptDriver::BeforeFrame(Scene& scene) {
    if (exitStatus_ != 0) return Status::Failed;
    // Loops because several commands in a row may need no frames; they all run in this one call.
    // After a tap, the next command waits until the frame that got the release has run.
    while (frames_.empty()) {
        // quit_ is looked at here, straight after the quit command has run, so the commands behind
        // it are never started.
        if (quit_ || next_ >= commands_.size()) return Status::Finished;
        if (!Start(commands_[next_++], scene)) return Status::Failed;
    }
    // The entry leaves the queue before it runs, and Running tells the caller to go on with the
    // frame.
    FrameAction action = std::move(frames_.front());
    frames_.pop_front();
    action(scene);
    return Status::Running;
}

} // namespace Velmora::App
