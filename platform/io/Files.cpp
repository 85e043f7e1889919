#include "platform/io/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/io/Folders.h"
#include "platform/io/Text.h"

namespace Velmora::Platform {

namespace fs = std::filesystem;

namespace {

bool crashBeforeRename = false;

std::string Describe(const char* what, const fs::path& p, int err) {
    return std::string(what) + " " + p.string() + ": " + std::strerror(err);
}

void SetError(std::string* out, std::string message) {
    if (out) *out = std::move(message);
}

// Closes a descriptor on every way out.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    int Release() {
        int f = fd;
        fd = -1;
        return f;
    }
};

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

FileResult AtomicWrite(const fs::path& file, std::span<const std::uint8_t> bytes) {
    std::string name = file.filename().string();
    if (name.empty() || name == "." || name == "..")
        return FileResult::Fail("not a file path: " + file.string());
    fs::path folder = file.parent_path();
    if (folder.empty()) folder = ".";
    // Dot first and no picture extension at the end: listings and picture sweeps pass it by.
    std::string tempName = "." + (name.size() > 200 ? std::string() : name) + ".tmp-XXXXXX";
    std::string temp = (folder / tempName).string();
    Fd out;
    out.fd = ::mkstemp(temp.data());
    if (out.fd < 0) return FileResult::Fail(Describe("cannot create a temporary file beside", file, errno));
    ::fchmod(out.fd, 0644);
    if (!WriteAll(out.fd, bytes.data(), bytes.size()) || ::fsync(out.fd) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        return FileResult::Fail(Describe("cannot write", file, err));
    }
    if (::close(out.Release()) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        return FileResult::Fail(Describe("cannot write", file, err));
    }
    if (crashBeforeRename) return FileResult::Fail("simulated crash before renaming " + temp);
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        return FileResult::Fail(Describe("cannot replace", file, err));
    }
    // Make the rename itself durable.
    Fd dir;
    dir.fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir.fd >= 0) ::fsync(dir.fd);
    return {};
}

std::vector<std::string> ListEntries(const fs::path& folder, bool folders) {
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code typeEc;
        bool match = folders ? it->is_directory(typeEc) : it->is_regular_file(typeEc);
        if (match) names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// True when `inner` lies below `outer` (both already canonical).
bool StrictlyInside(const fs::path& inner, const fs::path& outer) {
    auto i = inner.begin(), o = outer.begin();
    for (; o != outer.end(); ++o, ++i) {
        if (o->empty()) break; // a trailing separator
        if (i == inner.end() || *i != *o) return false;
    }
    for (; i != inner.end(); ++i)
        if (!i->empty()) return true;
    return false;
}

} // namespace

std::optional<std::vector<std::uint8_t>> Files::ReadBytes(const Path& file, std::string* error) {
    Fd in;
    // Non-blocking, so a FIFO or device given as a path cannot hang the game before the check.
    in.fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (in.fd < 0) {
        SetError(error, Describe("cannot open", file, errno));
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(in.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        SetError(error, "not a file: " + file.string());
        return std::nullopt;
    }
    std::vector<std::uint8_t> data;
    data.reserve(static_cast<std::size_t>(st.st_size));
    std::uint8_t buffer[65536];
    for (;;) {
        ssize_t n = ::read(in.fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            SetError(error, Describe("cannot read", file, errno));
            return std::nullopt;
        }
        if (n == 0) break;
        data.insert(data.end(), buffer, buffer + n);
    }
    return data;
}

std::optional<std::string> Files::ReadText(const Path& file, std::string* error) {
    std::optional<std::vector<std::uint8_t>> bytes = ReadBytes(file, error);
    if (!bytes) return std::nullopt;
    std::size_t skip =
        bytes->size() >= 3 && (*bytes)[0] == 0xEF && (*bytes)[1] == 0xBB && (*bytes)[2] == 0xBF ? 3 : 0;
    return std::string(bytes->begin() + static_cast<std::ptrdiff_t>(skip), bytes->end());
}

std::optional<std::vector<std::string>> Files::ReadLines(const Path& file, std::string* error) {
    std::optional<std::string> text = ReadText(file, error);
    if (!text) return std::nullopt;
    std::vector<std::string> lines;
    for (std::string_view line : Text::SplitLines(*text))
        lines.emplace_back(line);
    return lines;
}

FileResult Files::WriteBytes(const Path& file, std::span<const std::uint8_t> bytes) {
    return AtomicWrite(file, bytes);
}

FileResult Files::WriteText(const Path& file, std::string_view text) {
    return AtomicWrite(file, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

FileResult Files::WriteLines(const Path& file, std::span<const std::string> lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += '\n';
    }
    return WriteText(file, text);
}

FileResult Files::Copy(const Path& from, const Path& to) {
    std::string error;
    std::optional<std::vector<std::uint8_t>> bytes = ReadBytes(from, &error);
    if (!bytes) return FileResult::Fail(error);
    return WriteBytes(to, *bytes);
}

bool Files::Exists(const Path& p) {
    std::error_code ec;
    return fs::exists(p, ec);
}

bool Files::IsFile(const Path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

bool Files::IsFolder(const Path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

FileResult Files::CreateFolder(const Path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec && !IsFolder(folder))
        return FileResult::Fail("cannot create " + folder.string() + ": " + ec.message());
    if (!IsFolder(folder)) return FileResult::Fail("not a folder: " + folder.string());
    return {};
}

std::vector<std::string> Files::ListFiles(const Path& folder) {
    return ListEntries(folder, false);
}
std::vector<std::string> Files::ListFolders(const Path& folder) {
    return ListEntries(folder, true);
}

FileResult Files::DeleteFile(const Path& file) {
    if (::unlink(file.c_str()) != 0 && errno != ENOENT)
        return FileResult::Fail(Describe("cannot delete", file, errno));
    return {};
}

FileResult Files::DeleteFolder(const Path& folder) {
    std::error_code ec;
    fs::path target = fs::weakly_canonical(fs::absolute(folder, ec), ec);
    if (ec || folder.empty()) return FileResult::Fail("cannot resolve " + folder.string());
    bool allowed = false;
    for (const fs::path& root : {Folders::Data(), Folders::Cache()}) {
        std::error_code rootEc;
        fs::path r = fs::weakly_canonical(root, rootEc);
        if (!rootEc && StrictlyInside(target, r)) allowed = true;
    }
    if (!allowed)
        return FileResult::Fail("refusing to delete outside the data and cache folders: " + folder.string());
    // What was checked is what goes: the resolved path, never a link's other end.
    fs::remove_all(target, ec);
    if (ec) return FileResult::Fail("cannot delete " + folder.string() + ": " + ec.message());
    return {};
}

bool Files::IsBareFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::string Files::ReplaceInvalidFileNameChars(std::string_view name, char with) {
    std::string out(name);
    for (char& c : out)
        if (c == '/' || c == '\0') c = with;
    return out;
}

void Files::SimulateCrashBeforeRename(bool on) {
    crashBeforeRename = on;
}

} // namespace Velmora::Platform
