/*
 * Reads, lists, writes and deletes files, reporting failures as results with a message, or as
 * false or an empty list. The writers all end in AtomicWrite, which fills a temporary file beside
 * the target, syncs it and only then gives it the target's name, so that name never shows
 * half-written content. A run that stops in between leaves the temporary behind; its name follows
 * a pattern that IsAtomicWriteTemporary recognises and RemoveStaleTemporaries sweeps up. Folder
 * deletion is confined to what lies below the data and cache folders.
 */
#include "platform/io/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/core/FileRead.h"
#include "platform/io/Folders.h"
#include "platform/io/Strings.h"

namespace Velmora::Platform {

namespace fs = std::filesystem;

namespace {

// Both switches affect every AtomicWrite until turned off. They are plain bools, so set them while
// no other thread is writing files.
bool crashBeforeRename = false;
bool fullDisk = false;

// The error text must stay last: IsFullDisk and IsReadOnly recognise the cause by the end of the
// message.
std::string Describe(const char* what, const fs::path& p, int err) {
    return std::string(what) + " " + p.string() + ": " + std::strerror(err);
}

// Closes a descriptor on every way out.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    // Hands the descriptor over so that the destructor does not close it a second time, when its
    // number may already belong to another file.
    int Release() {
        int f = fd;
        fd = -1;
        return f;
    }
};

// write may take fewer bytes than offered: if 4096 of 10000 go, the loop continues with the other
// 5904. A call interrupted by a signal is repeated. On false, errno holds the cause.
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

constexpr std::string_view TempMark = ".tmp-";
constexpr std::size_t TempSuffix = 6; // mkstemp's XXXXXX
// Keeps the temporary within the usual 255-byte name limit: 1 + 200 + 5 + 6 = 212 at most. A
// longer name is left out of it altogether, not shortened.
constexpr std::size_t MaxNameInTemp = 200;

Result<void> AtomicWrite(const fs::path& file, std::span<const std::uint8_t> bytes, bool replace = true) {
    std::string name = file.filename().string();
    if (name.empty() || name == "." || name == "..") return Fail("not a file path: " + file.string());
    // The temporary goes into the target's own folder because rename and link cannot cross file
    // systems. A bare file name has no parent, hence ".".
    fs::path folder = file.parent_path();
    if (folder.empty()) folder = ".";
    // Dot first and no picture extension at the end: listings and picture sweeps pass it by.
    std::string tempName =
        "." + (name.size() > MaxNameInTemp ? std::string() : name) + std::string(TempMark) + "XXXXXX";
    std::string temp = (folder / tempName).string();
    Fd out;
    // mkstemp writes the characters it chose into `temp` itself and creates the file for its owner
    // alone, so the mode is widened right after.
    out.fd = ::mkstemp(temp.data());
    if (out.fd < 0) return Fail(Describe("cannot create a temporary file beside", file, errno));
    ::fchmod(out.fd, 0644);
    if (fullDisk) {
        ::unlink(temp.c_str());
        return Fail(Describe("cannot write", file, ENOSPC));
    }
    // Synced before the rename; otherwise a power loss could leave the new name on data that never
    // reached the disk.
    if (!WriteAll(out.fd, bytes.data(), bytes.size()) || ::fsync(out.fd) != 0) {
        // Saved first, as unlink may overwrite errno.
        int err = errno;
        ::unlink(temp.c_str());
        return Fail(Describe("cannot write", file, err));
    }
    // Some file systems report a failed write only at close, so its result counts too.
    if (::close(out.Release()) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        return Fail(Describe("cannot write", file, err));
    }
    // Leaves the temporary in place, as a real crash would.
    if (crashBeforeRename) return Fail("simulated crash before renaming " + temp);
    if (replace) {
        if (::rename(temp.c_str(), file.c_str()) != 0) {
            int err = errno;
            ::unlink(temp.c_str());
            return Fail(Describe("cannot replace", file, err));
        }
    } else {
        // A link, unlike a rename, refuses a name that appeared meanwhile.
        int linked = ::link(temp.c_str(), file.c_str());
        int err = errno;
        ::unlink(temp.c_str());
        if (linked != 0) return Fail(Describe("cannot create", file, err));
    }
    // Make the rename itself durable.
    Fd dir;
    // The file already has its name by now, so failing to open or sync the folder is not reported
    // as a failed write.
    dir.fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir.fd >= 0) ::fsync(dir.fd);
    return {};
}

// Read straight from the directory: the entry's own type is enough but for links (which count as
// what they lead to) and file systems that give none. A store's folder holds thousands of names.
std::vector<std::string> ListEntries(const fs::path& folder, bool folders) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return names;
    while (const dirent* e = ::readdir(dir)) {
        unsigned char type = e->d_type;
        if (type == DT_LNK || type == DT_UNKNOWN) {
            struct stat st;
            // Flag 0 follows links, so a link to a folder lists as a folder; one that leads
            // nowhere fails here and is skipped.
            if (::fstatat(::dirfd(dir), e->d_name, &st, 0) != 0) continue;
            type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
        }
        if (type != (folders ? DT_DIR : DT_REG)) continue;
        if (folders && (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)) continue;
        names.emplace_back(e->d_name);
    }
    ::closedir(dir);
    // readdir promises no order, so sorting makes listings repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

// True when `inner` lies below `outer` (both already canonical).
bool StrictlyInside(const fs::path& inner, const fs::path& outer) {
    // Compares whole path components, not text: /a/data/x is inside /a/data, but /a/database is
    // not, and neither is /a/data itself.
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

Result<std::vector<std::uint8_t>> Files::ReadBytes(const Path& file, std::size_t maxBytes) {
    return FileRead::Whole(file, maxBytes);
}

Result<std::string> Files::ReadText(const Path& file, std::size_t maxBytes) {
    Result<std::string> read = FileRead::WholeText(file, maxBytes);
    if (!read) return read.Failed();
    std::string& text = read.Value();
    // Drops a UTF-8 byte order mark, which would otherwise stick to the first line. `text` refers
    // into `read`, so the result returned is the trimmed one.
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    return read;
}

Result<std::vector<std::string>> Files::ReadLines(const Path& file, std::size_t maxBytes) {
    Result<std::string> text = ReadText(file, maxBytes);
    if (!text) return text.Failed();
    std::vector<std::string> lines;
    for (std::string_view line : Strings::SplitLines(text.Value()))
        lines.emplace_back(line);
    return lines;
}

Result<void> Files::WriteBytes(const Path& file, std::span<const std::uint8_t> bytes) {
    return AtomicWrite(file, bytes);
}

Result<void> Files::WriteNewBytes(const Path& file, std::span<const std::uint8_t> bytes) {
    return AtomicWrite(file, bytes, false);
}

Result<void> Files::WriteText(const Path& file, std::string_view text) {
    return AtomicWrite(file, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// The last line gets its newline as well; no lines at all make an empty file.
Result<void> Files::WriteLines(const Path& file, std::span<const std::string> lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += '\n';
    }
    return WriteText(file, text);
}

// Passes through memory, so ReadBytes' default size limit applies and the target is replaced
// whole. The source's permissions are not carried over.
Result<void> Files::Copy(const Path& from, const Path& to) {
    Result<std::vector<std::uint8_t>> bytes = ReadBytes(from);
    if (!bytes) return bytes.Failed();
    return WriteBytes(to, bytes.Value());
}

bool Files::Exists(const Path& p) {
    // With an error code the query does not throw; a path that cannot be examined simply reads as
    // false, here and in the two tests below.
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

Result<void> Files::CreateFolder(const Path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    // The folder's presence decides, not the error alone: someone else may have created it
    // meanwhile.
    if (ec && !IsFolder(folder)) return Fail("cannot create " + folder.string() + ": " + ec.message());
    if (!IsFolder(folder)) return Fail("not a folder: " + folder.string());
    return {};
}

std::vector<std::string> Files::ListFiles(const Path& folder) {
    return ListEntries(folder, false);
}
std::vector<std::string> Files::ListFolders(const Path& folder) {
    return ListEntries(folder, true);
}

Result<void> Files::DeleteFile(const Path& file) {
    // A file that is already gone counts as deleted.
    if (::unlink(file.c_str()) != 0 && errno != ENOENT) return Fail(Describe("cannot delete", file, errno));
    return {};
}

// Resolves the path to what would really be removed, checks that against the data and cache
// folders, and deletes only that resolved path. With data at /d, and /d/link leading to /home,
// "/d/link/sub" resolves to /home/sub and is refused, while "/d/link" removes just the link.
Result<void> Files::DeleteFolder(const Path& folder) {
    std::error_code ec;
    fs::path named = fs::absolute(folder, ec);
    if (ec || folder.empty()) return Fail("cannot resolve " + folder.string());
    while (!named.has_filename() && named.has_relative_path())
        named = named.parent_path(); // a trailing separator
    // Only the folders above are resolved: a folder that is itself a link is the link, and goes
    // as one, never what it points to. A path ending in "." or ".." names where it leads.
    fs::path last = named.filename();
    fs::path target = last == "." || last == ".." || last.empty()
                          ? fs::weakly_canonical(named, ec)
                          : fs::weakly_canonical(named.parent_path(), ec) / last;
    if (ec) return Fail("cannot resolve " + folder.string());
    bool allowed = false;
    for (const fs::path& root : {Folders::Data(), Folders::Cache()}) {
        std::error_code rootEc;
        // The roots are resolved too, since a root reached through a link would not match a
        // resolved target. One that cannot be resolved permits nothing, and a root itself is never
        // deletable.
        fs::path r = fs::weakly_canonical(root, rootEc);
        if (!rootEc && StrictlyInside(target, r)) allowed = true;
    }
    if (!allowed) return Fail("refusing to delete outside the data and cache folders: " + folder.string());
    // What was checked is what goes. Links met on the way down are removed, never followed.
    fs::remove_all(target, ec);
    if (ec) return Fail("cannot delete " + folder.string() + ": " + ec.message());
    return {};
}

bool Files::IsBareFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    // The length is given because the set includes a NUL, which would otherwise end the literal.
    return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::string Files::ReplaceInvalidFileNameChars(std::string_view name, char with) {
    std::string out(name);
    for (char& c : out) {
        // Where char is signed, bytes from 0x80 up are negative and would pass for control
        // characters; unsigned, the parts of a UTF-8 letter are left alone. With '_', "a:b?"
        // becomes "a_b_".
        auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos)
            c = with;
    }
    return out;
}

bool Files::IsAtomicWriteTemporary(std::string_view name) {
    // 1 + 5 + 6 = 12 characters besides the file's name. ".save.json.tmp-a1B2c3" matches;
    // "save.json.tmp-a1B2c3" lacks the leading dot and does not.
    const std::size_t fixed = 1 + TempMark.size() + TempSuffix;
    if (name.size() < fixed || name.size() > fixed + MaxNameInTemp || name[0] != '.') return false;
    const std::string_view tail = name.substr(name.size() - TempSuffix);
    if (name.substr(name.size() - TempSuffix - TempMark.size(), TempMark.size()) != TempMark) return false;
    return std::all_of(tail.begin(), tail.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    });
}

int Files::RemoveStaleTemporaries(const Path& folder, fs::file_time_type olderThan, bool subfolders) {
    return RemoveStaleFiles(folder, olderThan, subfolders, IsAtomicWriteTemporary);
}

// Returns how many files went. An entry that cannot be examined or removed is passed over, but an
// error in the walk itself ends it with the count so far; a missing folder gives 0.
int Files::RemoveStaleFiles(const Path& folder, fs::file_time_type olderThan, bool subfolders,
                            const std::function<bool(std::string_view)>& match) {
    int removed = 0;
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(folder, ec))) return 0; // what a link leads to is not ours
    auto options = fs::directory_options::skip_permission_denied;
    fs::recursive_directory_iterator it(folder, options, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        // Needed for each entry, because advancing the iterator turns recursion back on.
        if (!subfolders) it.disable_recursion_pending();
        std::error_code entryEc;
        const fs::file_status status = it->symlink_status(entryEc);
        if (entryEc || !fs::is_regular_file(status)) continue; // folders are walked, links never
        if (!match(it->path().filename().string())) continue;
        const fs::file_time_type changed = it->last_write_time(entryEc);
        if (entryEc || changed >= olderThan) continue; // a write of this run, or of another one now
        if (::unlink(it->path().c_str()) == 0) ++removed;
    }
    return removed;
}

void Files::SimulateCrashBeforeRename(bool on) {
    crashBeforeRename = on;
}

void Files::SimulateFullDisk(bool on) {
    fullDisk = on;
}

namespace {
// Describe ends its messages with the system's text for the error.
bool EndsWithErrorOf(std::string_view error, std::initializer_list<int> errs) {
    for (int err : errs)
        if (error.ends_with(std::string(": ") + std::strerror(err))) return true;
    return false;
}
} // namespace

bool Files::IsFullDisk(std::string_view error) {
    // A used-up disk quota counts as a full disk.
    return EndsWithErrorOf(error, {ENOSPC, EDQUOT});
}

bool Files::IsReadOnly(std::string_view error) {
    // Denied permission counts as well, not only a file system mounted read-only.
    return EndsWithErrorOf(error, {EROFS, EACCES, EPERM});
}

} // namespace Velmora::Platform
