#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Velmora::Platform {

// One entry of a chooser's type list: "PSD 或 PNG" for "*.psd" and "*.png".
struct FileFilter {
    std::string name;
    std::vector<std::string> patterns;
};

struct ChooserAnswer {
    enum class Kind { Picked, Cancelled, Failed };
    Kind kind = Kind::Cancelled;
    std::string value; // the path when picked, the reason when failed

    static ChooserAnswer Picked(std::string path) { return {Kind::Picked, std::move(path)}; }
    static ChooserAnswer Cancelled() { return {Kind::Cancelled, {}}; }
    static ChooserAnswer Failed(std::string reason) { return {Kind::Failed, std::move(reason)}; }
    bool operator==(const ChooserAnswer&) const = default;
};

// The desktop's open-file dialog: zenity when it is on the PATH, else kdialog. The program is
// started directly with a fixed argument list (no shell); only the caller's constant title and
// filters reach it, never a file name or anything from the scene.
class FileChooser {
  public:
    // Answers a script gives; each pick takes the oldest one instead of asking. An answer that
    // comes while a scripted pick is waiting goes to that pick.
    static void QueueAnswer(ChooserAnswer answer);
    static std::optional<ChooserAnswer> TakeQueuedAnswer();
    static void ClearQueuedAnswers();
    // Scripted runs never start a chooser: a pick with no answer queued waits for the next one.
    static void SetScripted(bool scripted);
    static bool Scripted();
    // Hands the next answer to `then` (on the host's UI thread); false when not scripted.
    static bool WaitForScriptAnswer(std::function<void(const ChooserAnswer&)> then);

    // The chooser program that would run (a full path), or empty when there is none.
    static std::string FindProgram();
    // The argument list for `program` (zenity or kdialog, by file name).
    static std::vector<std::string> Arguments(const std::string& program, std::string_view title,
                                              const std::vector<FileFilter>& filters);

    // A queued answer, else the chooser, waiting for the player: call it off the main thread.
    static ChooserAnswer PickOne(std::string_view title, const std::vector<FileFilter>& filters);
    // Ends the chooser processes still open (shutdown); later picks fail.
    static void StopRunning();
    // Undoes StopRunning (tests).
    static void Restart();

    // A Windows-style filter ("PSD 或 PNG\0*.psd;*.png\0\0") as a list of filters.
    static std::vector<FileFilter> ParseWindowsFilter(std::string_view filter);
};

} // namespace Velmora::Platform
