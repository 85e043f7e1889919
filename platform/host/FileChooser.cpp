/*
 * Asks the player for a file by running zenity or kdialog as a child process and reading the
 * chosen path from its output. In scripted mode answers come from a queue instead, and an answer
 * and the request for it may arrive in either order. The state shared between threads sits in the
 * host's ChooserState behind one mutex. Stopping ends the running choosers and also blocks new
 * ones until Restart is called.
 */
#include "platform/host/FileChooser.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/host/Host.h"
#include "platform/host/HostState.h"

extern char** environ;

namespace Velmora::Platform {

namespace {

ChooserState& S() {
    return ThisHost().chooser;
}

// Gives the first regular, executable file of that name in PATH order, or an empty string. Empty
// entries are passed over, so "/usr/bin::/bin" tries two folders and not the current one.
std::string FindOnPath(std::string_view name) {
    const char* path = std::getenv("PATH");
    if (!path) return {};
    std::string_view rest = path;
    while (true) {
        auto colon = rest.find(':');
        std::string_view dir = rest.substr(0, colon);
        if (!dir.empty()) {
            std::string candidate = std::string(dir) + "/" + std::string(name);
            std::error_code ec;
            if (std::filesystem::is_regular_file(candidate, ec) && access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        if (colon == std::string_view::npos) return {};
        rest.remove_prefix(colon + 1);
    }
}

std::string Join(const std::vector<std::string>& parts, std::string_view sep) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) out += sep;
        out += parts[i];
    }
    return out;
}

// Runs `argv` with its standard output read back; standard input and errors go to /dev/null.
ChooserAnswer Run(const std::vector<std::string>& argv) {
    ChooserState& chooser = S();
    int out[2];
    // Close-on-exec keeps both pipe ends out of other programs started meanwhile. The copy made as
    // the child's descriptor 1 does not inherit that flag and stays open.
    if (pipe2(out, O_CLOEXEC) != 0) return ChooserAnswer::Failed("无法启动文件选择器");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // The pointers lead into argv's strings, so argv must live until the spawn is done. The list
    // has to end in a null pointer.
    std::vector<char*> args;
    for (auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    pid_t pid = -1;
    int spawned;
    {
        // Registered under the lock, so StopRunning never misses a chooser that just started.
        std::lock_guard lock(chooser.mutex);
        // ECANCELED is non-zero, so a stopped chooser takes the same way out below as a failed
        // spawn, with no child to wait for.
        spawned =
            chooser.stopped ? ECANCELED : posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
        if (spawned == 0) chooser.running.insert(pid);
    }
    posix_spawn_file_actions_destroy(&actions);
    // The parent must close its own write end, or the read below would not see the end of the
    // output after the child exits.
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return ChooserAnswer::Failed("无法启动文件选择器");
    }

    std::string text;
    char buffer[4096];
    while (true) {
        ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n > 0) {
            // Beyond about 1 MiB the output is still read but dropped, since a child facing a full
            // pipe would block and not exit.
            if (text.size() < (1u << 20)) text.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    close(out[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    bool stopped;
    {
        std::lock_guard lock(chooser.mutex);
        chooser.running.erase(pid);
        stopped = chooser.stopped;
    }

    // Strips the line end printed after the path. A line break that remains means the answer is
    // not one plain path, and it is refused below.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && !text.empty()) {
        if (text.find('\n') != std::string::npos || text.find('\0') != std::string::npos)
            return ChooserAnswer::Failed("文件选择器的回答无效");
        return ChooserAnswer::Picked(text);
    }
    // Both choosers exit with 1 when the player closes them without a choice.
    if (WIFEXITED(status) && (WEXITSTATUS(status) == 1 || WEXITSTATUS(status) == 0))
        return ChooserAnswer::Cancelled();
    // Death by a signal after a stop counts as a cancel; without a stop it is reported as an
    // error.
    if (WIFSIGNALED(status) && stopped) return ChooserAnswer::Cancelled();
    return ChooserAnswer::Failed("文件选择器出错");
}

} // namespace

// Hands the answer to the longest waiting request, or keeps it for a later one. The waiter is
// posted after the lock is released, so it can call back into this class.
void FileChooser::QueueAnswer(ChooserAnswer answer) {
    std::function<void(const ChooserAnswer&)> waiter;
    {
        std::lock_guard lock(S().mutex);
        if (S().waiting.empty()) {
            S().queued.push_back(std::move(answer));
            return;
        }
        waiter = std::move(S().waiting.front());
        S().waiting.pop_front();
    }
    Host::RunOnUiThread([waiter = std::move(waiter), answer = std::move(answer)] { waiter(answer); });
}

void FileChooser::SetScripted(bool scripted) {
    std::lock_guard lock(S().mutex);
    S().scripted = scripted;
    // Requests still waiting are dropped without a call. Queued answers stay until they are taken
    // or cleared.
    if (!scripted) S().waiting.clear();
}

bool FileChooser::Scripted() {
    std::lock_guard lock(S().mutex);
    return S().scripted;
}

// False means that scripted mode is off and the callback was not kept, so the caller has to ask in
// another way. True means the callback was posted or waits for QueueAnswer.
bool FileChooser::WaitForScriptAnswer(std::function<void(const ChooserAnswer&)> then) {
    std::optional<ChooserAnswer> ready;
    {
        std::lock_guard lock(S().mutex);
        if (!S().scripted) return false;
        if (S().queued.empty()) {
            S().waiting.push_back(std::move(then));
            return true;
        }
        ready = std::move(S().queued.front());
        S().queued.pop_front();
    }
    Host::RunOnUiThread([then = std::move(then), answer = std::move(*ready)] { then(answer); });
    return true;
}

std::optional<ChooserAnswer> FileChooser::TakeQueuedAnswer() {
    std::lock_guard lock(S().mutex);
    if (S().queued.empty()) return std::nullopt;
    ChooserAnswer a = std::move(S().queued.front());
    S().queued.pop_front();
    return a;
}

void FileChooser::ClearQueuedAnswers() {
    std::lock_guard lock(S().mutex);
    S().queued.clear();
    S().waiting.clear();
}

std::string FileChooser::FindProgram() {
    std::string found = FindOnPath("zenity");
    return found.empty() ? FindOnPath("kdialog") : found;
}

std::vector<std::string> FileChooser::Arguments(const std::string& program, std::string_view title,
                                                const std::vector<FileFilter>& filters) {
    std::vector<std::string> argv{program};
    if (std::filesystem::path(program).filename() == "kdialog") {
        std::vector<std::string> kinds;
        for (auto& f : filters)
            kinds.push_back(Join(f.patterns, " ") + "|" + f.name);
        const char* home = std::getenv("HOME");
        argv.insert(argv.end(), {"--title", std::string(title), "--getopenfilename",
                                 home && *home ? home : "/", Join(kinds, "\n")});
    } else {
        argv.insert(argv.end(), {"--file-selection", "--title=" + std::string(title)});
        for (auto& f : filters)
            argv.push_back("--file-filter=" + f.name + " | " + Join(f.patterns, " "));
    }
    return argv;
}

// A queued answer wins even outside scripted mode. With scripts on and nothing queued it fails at
// once instead of opening a window. Otherwise it blocks the calling thread until the chooser
// exits.
ChooserAnswer FileChooser::PickOne(std::string_view title, const std::vector<FileFilter>& filters) {
    if (auto queued = TakeQueuedAnswer()) return *queued;
    if (Scripted()) return ChooserAnswer::Failed("脚本没有给出文件");
    std::string program = FindProgram();
    if (program.empty()) return ChooserAnswer::Failed("没有可用的文件选择器");
    return Run(Arguments(program, title, filters));
}

void StopChoosers(ChooserState& chooser) {
    std::lock_guard lock(chooser.mutex);
    chooser.stopped = true;
    for (pid_t pid : chooser.running)
        kill(pid, SIGTERM);
}

void FileChooser::StopRunning() {
    StopChoosers(S());
}

void FileChooser::Restart() {
    std::lock_guard lock(S().mutex);
    S().stopped = false;
}

// Reads name and pattern pairs separated by NUL characters, up to an empty part or the end:
// "Images\0*.png;*.jpg\0" gives one filter with two patterns. The view's length must cover the
// inner NULs. A last name without patterns is left out.
std::vector<FileFilter> FileChooser::ParseWindowsFilter(std::string_view filter) {
    std::vector<std::string> parts;
    while (!filter.empty()) {
        auto nul = filter.find('\0');
        std::string_view part = filter.substr(0, nul);
        if (part.empty()) break;
        parts.emplace_back(part);
        if (nul == std::string_view::npos) break;
        filter.remove_prefix(nul + 1);
    }
    std::vector<FileFilter> out;
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        FileFilter f{parts[i], {}};
        std::string_view patterns = parts[i + 1];
        while (!patterns.empty()) {
            auto semi = patterns.find(';');
            // Zero means an empty pattern, as in "*.png;;*.jpg", and is skipped. Without a further
            // semicolon the value is npos, which passes the test and takes the rest.
            if (semi) f.patterns.emplace_back(patterns.substr(0, semi));
            if (semi == std::string_view::npos) break;
            patterns.remove_prefix(semi + 1);
        }
        out.push_back(std::move(f));
    }
    return out;
}

} // namespace Velmora::Platform
