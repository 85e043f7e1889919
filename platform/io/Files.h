#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/FileRead.h"

namespace Velmora::Platform {

// Whole-file reads and writes, folders and guarded deletion. Failures carry the reason (callers
// log it). Every write is atomic: the bytes go
// to a temporary file in the same folder (".<name>.tmp-XXXXXX", never mistaken for a picture),
// are flushed and synced, then renamed over the target, so a crash leaves the old file or the new
// one, never a mix. Writes do not create missing folders. Nothing here throws.
class Files {
  public:
    using Path = std::filesystem::path;

    // Text files (scenes, scripts, records, settings) past this size are refused with a clear
    // error instead of filling memory.
    static constexpr std::size_t MaxTextBytes = FileRead::MaxTextBytes;
    static constexpr std::size_t NoLimit = FileRead::NoLimit;

    // Only regular files are read: a FIFO or a device is refused at once, never waited on. A
    // file larger than maxBytes fails.
    static Result<std::vector<std::uint8_t>> ReadBytes(const Path& file, std::size_t maxBytes = NoLimit);
    // UTF-8 text; a leading byte-order mark is dropped.
    static Result<std::string> ReadText(const Path& file, std::size_t maxBytes = MaxTextBytes);
    // ReadText split at CR, LF and CR LF; a final line break adds no empty line.
    static Result<std::vector<std::string>> ReadLines(const Path& file, std::size_t maxBytes = MaxTextBytes);

    static Result<void> WriteBytes(const Path& file, std::span<const std::uint8_t> bytes);
    // Like WriteBytes, but fails rather than replace a file of that name, even one that appears
    // while the bytes are written. Safe off the main thread.
    static Result<void> WriteNewBytes(const Path& file, std::span<const std::uint8_t> bytes);
    static Result<void> WriteText(const Path& file, std::string_view text);
    // Each line followed by "\n".
    static Result<void> WriteLines(const Path& file, std::span<const std::string> lines);
    // Copies a file's bytes to `to` (atomically, replacing it).
    static Result<void> Copy(const Path& from, const Path& to);

    static bool Exists(const Path& p);
    static bool IsFile(const Path& p);
    static bool IsFolder(const Path& p);
    // With any missing parents; an existing folder is success.
    static Result<void> CreateFolder(const Path& folder);
    // Names of the files (or folders) directly in `folder`, sorted by byte order; empty when the
    // folder is missing.
    static std::vector<std::string> ListFiles(const Path& folder);
    static std::vector<std::string> ListFolders(const Path& folder);
    // A missing file is success.
    static Result<void> DeleteFile(const Path& file);
    // Deletes a folder with everything in it; a missing folder is success. Symbolic links are
    // removed themselves, the folder's own name included, never what they point to. Refused
    // unless the folder, with ".." and the links above it resolved, lies strictly inside the data
    // or the cache folder.
    static Result<void> DeleteFolder(const Path& folder);

    // Whether a name read from a file may be joined to a folder: not empty, no "/" or "\", no NUL,
    // not "." or "..".
    static bool IsBareFileName(std::string_view name);
    // `name` with every character that some file system forbids in a name replaced by `with`:
    // control characters (NUL included), "/", "\\", ":", "*", "?", "\"", "<", ">" and "|". One set on
    // every build, so a name maps to the same file everywhere.
    static std::string ReplaceInvalidFileNameChars(std::string_view name, char with = '_');

    // Whether a file name is one the atomic write makes for its temporary files.
    static bool IsAtomicWriteTemporary(std::string_view name);
    // Removes the atomic write's temporary files (by name, regular files only, links never
    // followed, nothing when `folder` itself is a link) last changed before `olderThan` in `folder`, and in
    // its subfolders when `subfolders`: what a write cut off by a kill left behind. Returns how many went.
    static int RemoveStaleTemporaries(const Path& folder, std::filesystem::file_time_type olderThan,
                                      bool subfolders);
    // The same for any files whose names `match` accepts.
    static int RemoveStaleFiles(const Path& folder, std::filesystem::file_time_type olderThan,
                                bool subfolders, const std::function<bool(std::string_view)>& match);

    // Test hook: when set, the next atomic writes stop after the temporary file is complete, as if
    // the program died before the rename, and report failure.
    static void SimulateCrashBeforeRename(bool on);
    // Test hook: when set, atomic writes fail as on a full disk, leaving nothing behind.
    static void SimulateFullDisk(bool on);
    // Whether a failure these functions reported was a full disk, or a disk that takes no writes.
    static bool IsFullDisk(std::string_view error);
    static bool IsReadOnly(std::string_view error);
};

} // namespace Velmora::Platform
