/*
 * Tests file and folder handling on a real temporary directory tree: whole-file reads and writes,
 * replacement through a temporary file and a rename, listing, deletion, file name rules and the
 * default folders. Failures come back as results that hold an error text, so most tests check the
 * result first and then what is left on disk. Data, cache and gallery locations are process-wide.
 * The fixture and EnvGuard therefore reset them after a test. Links, pipes and devices are made on
 * purpose, because reads, listings and deletions each have their own rule for them.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/io/Files.h"
#include "platform/io/Folders.h"
#include "tests/platform/io/TempFolder.h"

using namespace Velmora::Platform;
namespace fs = std::filesystem;

namespace {

// Points the data and cache folders at a fresh directory for each test. DeleteFolder works only
// beneath those two, so the deletion tests depend on this setup.
class FilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Folders::SetData(tmp_ / "data");
        Folders::SetCache(tmp_ / "cache");
        fs::create_directories(tmp_ / "data");
        fs::create_directories(tmp_ / "cache");
    }
    void TearDown() override {
        // Runs even when an ASSERT ended the test early, so the switch cannot stay on and fail the
        // writes of later tests.
        Files::SimulateCrashBeforeRename(false);
        Folders::Reset();
    }
    TempFolder tmp_;
};

} // namespace

TEST_F(FilesTest, WholeFilesRoundTripAsBytesTextAndLines) {
    fs::path f = tmp_ / "data/a.bin";
    std::vector<std::uint8_t> bytes = {0, 1, 2, 255};
    ASSERT_TRUE(Files::WriteBytes(f, bytes));
    EXPECT_EQ(Files::ReadBytes(f), bytes);

    std::vector<std::string> lines = {"一", "", "two"};
    ASSERT_TRUE(Files::WriteLines(f, lines));
    // Every line gets an ending, the last one included, and reading back does not turn that final
    // ending into an extra empty line.
    EXPECT_EQ(Files::ReadText(f), "一\n\ntwo\n");
    EXPECT_EQ(Files::ReadLines(f), lines);

    // The byte order mark is dropped, and CR LF as well as a lone CR ends a line. The last line
    // needs no ending.
    tmp_.Write("data/bom.txt", "\xEF\xBB\xBFid1\r\nid2\rid3");
    EXPECT_EQ(Files::ReadLines(tmp_ / "data/bom.txt"), (std::vector<std::string>{"id1", "id2", "id3"}));

    ASSERT_TRUE(Files::Copy(f, tmp_ / "cache/copy.txt"));
    EXPECT_EQ(Files::ReadText(tmp_ / "cache/copy.txt"), "一\n\ntwo\n");
    EXPECT_EQ(Files::ListFiles(tmp_ / "data"),
              (std::vector<std::string>{"a.bin", "bom.txt"})); // no temporaries
}

TEST_F(FilesTest, FailuresAreReportedNotThrown) {
    auto missing = Files::ReadBytes(tmp_ / "data/missing");
    ASSERT_FALSE(missing);
    // The error names the path that failed.
    EXPECT_NE(missing.Error().find("missing"), std::string::npos);
    EXPECT_FALSE(Files::ReadText(tmp_ / "data")); // a folder
    ASSERT_EQ(mkfifo((tmp_ / "data/fifo").c_str(), 0600), 0);
    EXPECT_FALSE(Files::ReadBytes(tmp_ / "data/fifo")); // refused at once, never waits for a writer
    // Missing parent folders are not created by a write.
    Result<void> r = Files::WriteText(tmp_ / "data/no/such/folder/x.txt", "x");
    EXPECT_FALSE(r);
    EXPECT_FALSE(r.Error().empty());
    EXPECT_FALSE(Files::WriteText(tmp_ / "data", "x")); // a folder is not replaced
    EXPECT_FALSE(Files::Copy(tmp_ / "data/missing", tmp_ / "data/x"));
    // The failed copy must not leave an empty target.
    EXPECT_FALSE(Files::Exists(tmp_ / "data/x"));
    EXPECT_TRUE(Files::DeleteFile(tmp_ / "data/missing")); // already gone
    tmp_.Write("data/file", "x");
    // A plain file already holds that name, so there can be no folder.
    EXPECT_FALSE(Files::CreateFolder(tmp_ / "data/file"));
}

TEST_F(FilesTest, NewFilesNeverReplaceOneOfTheSameName) {
    fs::path f = tmp_ / "data/p1.png";
    std::vector<std::uint8_t> first = {1, 2, 3}, second = {9};
    ASSERT_TRUE(Files::WriteNewBytes(f, first));
    EXPECT_EQ(Files::ReadBytes(f), first);
    // Unlike WriteText and WriteLines, which replace what is there, this refuses a taken name and
    // says which one.
    Result<void> r = Files::WriteNewBytes(f, second);
    EXPECT_FALSE(r);
    EXPECT_NE(r.Error().find("p1.png"), std::string::npos);
    EXPECT_EQ(Files::ReadBytes(f), first) << "the file already there is kept";
    EXPECT_EQ(Files::ListFiles(tmp_ / "data"), (std::vector<std::string>{"p1.png"}))
        << "no temporary is left";
}

// Whole-file reads stop at a cap, with an error that says so; text files have one by default.
TEST_F(FilesTest, ReadsPastTheCapAreRefusedClearly) {
    fs::path f = tmp_.Write("data/record.json", std::string(17, 'x'));
    // The cap is inclusive: 17 bytes pass a cap of 17 and fail one of 16.
    EXPECT_EQ(Files::ReadText(f, 17).Value().size(), 17u);
    auto capped = Files::ReadText(f, 16);
    ASSERT_FALSE(capped);
    EXPECT_EQ(capped.Error(), f.string() + " is larger than 16 bytes, the most read from such a file");
    EXPECT_FALSE(Files::ReadLines(f, 16));
    EXPECT_FALSE(Files::ReadBytes(f, 16));
    EXPECT_EQ(Files::ReadBytes(f).Value().size(), 17u); // bytes have no cap unless asked
    // 64 shifted left by 20 is 67,108,864 bytes.
    EXPECT_EQ(Files::MaxTextBytes, std::size_t(64) << 20);
    // A device never ends: refused as not a regular file, never read.
    auto device = Files::ReadBytes("/dev/zero");
    ASSERT_FALSE(device);
    EXPECT_NE(device.Error().find("not a regular file"), std::string::npos) << device.Error();
}

// Only the atomic write's own temporaries, from before the cut-off, in the folders given.
TEST_F(FilesTest, StaleTemporariesOfInterruptedWritesAreRemoved) {
    // The pattern is a dot, the target's name, ".tmp-" and exactly six letters or digits. The
    // names in the loop below each break one part of it: no leading dot, five characters, seven,
    // an underscore, or no ending at all.
    EXPECT_TRUE(Files::IsAtomicWriteTemporary(".settings.json.tmp-a1B2c3"));
    EXPECT_TRUE(Files::IsAtomicWriteTemporary("..tmp-a1B2c3")); // a long name is left out of it
    for (const char* other :
         {"settings.json.tmp-a1B2c3", ".settings.json.tmp-a1B2c", ".settings.json.tmp-a1B2c34",
          ".settings.json.tmp-a1B_c3", ".settings.json.tmp", ".png"})
        EXPECT_FALSE(Files::IsAtomicWriteTemporary(other)) << other;

    const fs::path data = tmp_ / "data";
    const auto past = fs::file_time_type::clock::now() - std::chrono::hours(1);
    // Writes a small file below the data folder and, if asked, dates it an hour back so that it
    // falls before the cut-off.
    auto make = [&](const std::string& rel, bool old) {
        fs::path p = tmp_.Write("data/" + rel, "x");
        if (old) fs::last_write_time(p, past);
        return p;
    };
    fs::path stale = make(".settings.json.tmp-AAAAAA", true);
    fs::path nested = make("Imported/.0.png.tmp-BBBBBB", true);
    fs::path fresh = make(".settings.json.tmp-CCCCCC", false); // a write of this run
    fs::path mine = make("settings.json.tmp-DDDDDD", true);    // not a name the write makes
    fs::path target = make("keep.txt", true);
    fs::create_symlink(target, data / ".keep.txt.tmp-EEEEEE"); // a link: never followed or removed
    // A folder with a matching name has to survive as well, since only regular files are removed.
    fs::create_directories(data / ".folder.tmp-FFFFFF");

    const auto cutoff = fs::file_time_type::clock::now() - std::chrono::minutes(1);
    // The result is the number of files removed. Without the last argument subfolders are not
    // entered, so the nested one stays until the next call.
    EXPECT_EQ(Files::RemoveStaleTemporaries(data, cutoff, false), 1);
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(nested));
    EXPECT_EQ(Files::RemoveStaleTemporaries(data, cutoff, true), 1);
    EXPECT_FALSE(fs::exists(nested));
    for (const fs::path& p : {fresh, mine, target, data / ".folder.tmp-FFFFFF"})
        EXPECT_TRUE(fs::exists(p)) << p;
    EXPECT_TRUE(fs::is_symlink(data / ".keep.txt.tmp-EEEEEE"));
    EXPECT_EQ(Files::RemoveStaleTemporaries(tmp_ / "missing", cutoff, true), 0);

    // A folder that is a link: what it leads to is left alone.
    fs::path elsewhere = tmp_.Write("elsewhere/.x.tmp-AAAAAA", "not ours");
    // Old enough and rightly named, so only the link in the path keeps it from being removed.
    fs::last_write_time(elsewhere, past);
    fs::create_directory_symlink(elsewhere.parent_path(), tmp_ / "linked");
    EXPECT_EQ(Files::RemoveStaleTemporaries(tmp_ / "linked", cutoff, true), 0);
    EXPECT_TRUE(fs::exists(elsewhere));
}

TEST_F(FilesTest, AnInterruptedWriteLeavesTheOldFileWhole) {
    fs::path f = tmp_ / "data/settings.json";
    ASSERT_TRUE(Files::WriteText(f, "old contents"));
    // Makes the write stop after its temporary file exists but before it takes the target's name,
    // as an interrupted run would.
    Files::SimulateCrashBeforeRename(true);
    EXPECT_FALSE(Files::WriteText(f, "new"));
    Files::SimulateCrashBeforeRename(false);
    EXPECT_EQ(Files::ReadText(f), "old contents");

    // The orphaned temporary file sits beside it under a name no picture sweep or listing of
    // pictures takes for its own.
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(tmp_ / "data"))
        names.push_back(e.path().filename().string());
    // The old file and a single leftover temporary.
    ASSERT_EQ(names.size(), 2u);
    for (const std::string& n : names) {
        if (n == "settings.json") continue;
        // rfind with position 0 tests whether the name starts with the prefix.
        EXPECT_EQ(n.rfind(".settings.json.tmp-", 0), 0u) << n;
        EXPECT_FALSE(n.ends_with(".png"));
    }
    // The leftover does not get in the way of the next write.
    ASSERT_TRUE(Files::WriteText(f, "new"));
    EXPECT_EQ(Files::ReadText(f), "new");

    // A picture named like a temporary one still cannot collide: the temporary never ends in .png.
    Files::SimulateCrashBeforeRename(true);
    // There was no p1.png before, so one found now could only be a half-finished write.
    EXPECT_FALSE(Files::WriteText(tmp_ / "data/p1.png", "x")); // stopped before the rename
    Files::SimulateCrashBeforeRename(false);
    for (auto& e : fs::directory_iterator(tmp_ / "data"))
        EXPECT_FALSE(e.path().extension() == ".png");
}

TEST_F(FilesTest, FoldersAreCreatedListedSortedAndDeleted) {
    // Creates the missing parents too, and asking again for a folder that exists succeeds.
    ASSERT_TRUE(Files::CreateFolder(tmp_ / "data/VelmoraMaletas/b"));
    ASSERT_TRUE(Files::CreateFolder(tmp_ / "data/VelmoraMaletas/b")); // again
    ASSERT_TRUE(Files::CreateFolder(tmp_ / "data/VelmoraMaletas/A").Ok());
    ASSERT_TRUE(Files::CreateFolder(tmp_ / "data/VelmoraMaletas/a").Ok());
    tmp_.Write("data/VelmoraMaletas/index.json", "{}");
    tmp_.Write("data/VelmoraMaletas/b/deep/preview.png", "x");
    // Names sort by byte value, capitals before small letters. Neither listing goes into
    // subfolders, so deep/preview.png does not show up.
    EXPECT_EQ(Files::ListFolders(tmp_ / "data/VelmoraMaletas"), (std::vector<std::string>{"A", "a", "b"}));
    EXPECT_EQ(Files::ListFiles(tmp_ / "data/VelmoraMaletas"), std::vector<std::string>{"index.json"});
    EXPECT_TRUE(Files::ListFiles(tmp_ / "data/none").empty());
    // Links count as what they lead to; a broken link, a pipe and a plain file given as the
    // folder list nothing.
    fs::path m = tmp_ / "data/VelmoraMaletas";
    // A relative link target is resolved from the folder that holds the link, not from the working
    // directory.
    fs::create_symlink("index.json", m / "to-file");
    fs::create_symlink("b", m / "to-folder");
    fs::create_symlink("gone", m / "broken");
    ASSERT_EQ(mkfifo((m / "pipe").c_str(), 0600), 0);
    EXPECT_EQ(Files::ListFiles(m), (std::vector<std::string>{"index.json", "to-file"}));
    EXPECT_EQ(Files::ListFolders(m), (std::vector<std::string>{"A", "a", "b", "to-folder"}));
    EXPECT_TRUE(Files::ListFiles(m / "index.json").empty());
    // Removes the links themselves, so index.json and b stay for the checks below.
    for (const char* name : {"to-file", "to-folder", "broken", "pipe"})
        fs::remove(m / name);

    // The folder is deleted with its contents, and one that does not exist counts as deleted.
    EXPECT_TRUE(Files::DeleteFolder(tmp_ / "data/VelmoraMaletas/b"));
    EXPECT_FALSE(Files::Exists(tmp_ / "data/VelmoraMaletas/b"));
    EXPECT_TRUE(Files::DeleteFolder(tmp_ / "data/VelmoraMaletas/none"));
    tmp_.Write("cache/velmora-import/a.png", "x");
    EXPECT_TRUE(Files::DeleteFolder(tmp_ / "cache/velmora-import"));
}

TEST_F(FilesTest, DeletionOutsideTheDataAndCacheFoldersIsRefused) {
    tmp_.Write("outside/keep.txt", "precious");
    tmp_.Write("data/inside/x.txt", "x");
    fs::create_directory_symlink(tmp_ / "outside", tmp_ / "data/link");
    // Several of these begin with the data folder's path and then climb out of it, so comparing
    // the text of the paths would not be enough. The data and cache folders themselves may not be
    // deleted either, only what lies below them.
    const fs::path refused[] = {
        tmp_ / "outside",
        tmp_ / "data/../outside",
        tmp_ / "data/inside/../../outside",
        tmp_ / "data", // the folders themselves
        tmp_ / "cache/",
        tmp_ / "data/..",
        tmp_.Path(),
        "/",
        "",
    };
    for (const fs::path& p : refused) {
        Result<void> r = Files::DeleteFolder(p);
        EXPECT_FALSE(r) << p;
    }
    EXPECT_EQ(Files::ReadText(tmp_ / "outside/keep.txt"), "precious");
    EXPECT_TRUE(Files::Exists(tmp_ / "data/inside/x.txt"));

    // Folders above the one named are resolved.
    fs::create_directory_symlink(tmp_ / "data/inside", tmp_ / "cache/alias");
    // The alias leads to data/inside, and two levels above that is the temporary folder, so the
    // path ends at "outside".
    EXPECT_FALSE(Files::DeleteFolder(tmp_ / "cache/alias/../../outside"));
    // The trailing dot names the folder itself, which lies properly below the data folder.
    EXPECT_TRUE(Files::DeleteFolder(tmp_ / "data/inside/."));
    EXPECT_FALSE(Files::Exists(tmp_ / "data/inside"));
}

// A folder that is a link, or holds links, loses the links and never what they point to, inside
// the data folder or outside it.
TEST_F(FilesTest, DeletingAFolderRemovesLinksNotWhatTheyPointTo) {
    tmp_.Write("outside/keep.txt", "precious");
    tmp_.Write("data/VelmoraImports/p1.png", "store");
    tmp_.Write("data/slot/own.txt", "x");
    fs::create_directories(tmp_ / "data/VelmoraMaletas");
    fs::create_directory_symlink(tmp_ / "outside", tmp_ / "data/link");
    // Relative to data/VelmoraMaletas, so it leads to data/VelmoraImports, a folder that deletion
    // would otherwise be allowed to touch.
    fs::create_directory_symlink("../VelmoraImports", tmp_ / "data/VelmoraMaletas/s1");
    fs::create_directory_symlink(tmp_ / "data/VelmoraImports", tmp_ / "data/slot/store");
    fs::create_symlink(tmp_ / "outside/keep.txt", tmp_ / "data/slot/keep.txt");
    // Covers a link given directly, a link with a trailing slash, which the system would normally
    // follow to its target, and a real folder with links inside.
    for (const char* name : {"data/link", "data/VelmoraMaletas/s1/", "data/slot"}) {
        EXPECT_TRUE(Files::DeleteFolder(tmp_ / name)) << name;
        std::error_code ec;
        // symlink_status looks at the entry itself, so a link such as data/link still counts as
        // present even if its target has gone.
        EXPECT_FALSE(fs::exists(fs::symlink_status(tmp_ / name, ec))) << name;
    }
    EXPECT_EQ(Files::ReadText(tmp_ / "outside/keep.txt"), "precious");
    EXPECT_EQ(Files::ReadText(tmp_ / "data/VelmoraImports/p1.png"), "store");
}

TEST(FileNames, OnlyBareNamesPass) {
    // Dots inside or in front of a name are fine. Only the names "." and ".." have a special
    // meaning.
    for (const char* ok : {"p0.png", "manifest.json", "a..b", ".hidden", "名字.png"})
        EXPECT_TRUE(Files::IsBareFileName(ok)) << ok;
    // string_view carries the length, which "a\0b" needs: as a C string it would end at the zero
    // byte and look like the valid name "a".
    for (std::string_view bad : {std::string_view(""), std::string_view("."), std::string_view(".."),
                                 std::string_view("../x"), std::string_view("a/b"), std::string_view("/etc"),
                                 std::string_view("a\\b"), std::string_view("a\0b", 3)})
        EXPECT_FALSE(Files::IsBareFileName(bad)) << bad;
}

namespace {
// Puts environment variables back at the end of a test.
struct EnvGuard {
    // An empty optional means the variable was not set, which is different from being set to an
    // empty text.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    explicit EnvGuard(std::initializer_list<const char*> names) {
        for (const char* n : names) {
            // Copied at once, because the pointer from getenv may stop being valid when the
            // variable is changed.
            const char* v = std::getenv(n);
            saved.emplace_back(n, v ? std::optional<std::string>(v) : std::nullopt);
        }
    }
    // Variables that were not set are removed again. The folders are reset last, so that their
    // defaults follow the restored environment.
    ~EnvGuard() {
        for (auto& [n, v] : saved)
            v ? setenv(n.c_str(), v->c_str(), 1) : unsetenv(n.c_str());
        Folders::Reset();
    }
};
} // namespace

TEST(FileNames, InvalidCharactersAreReplaced) {
    EXPECT_EQ(Files::ReplaceInvalidFileNameChars("a/b"), "a_b");
    // Each bad character becomes one underscore and runs are not merged. The length is given so
    // that the zero byte counts as the third.
    EXPECT_EQ(Files::ReplaceInvalidFileNameChars(std::string_view("//\0", 3)), "___");
    EXPECT_EQ(Files::ReplaceInvalidFileNameChars("衣服 v1.2"), "衣服 v1.2");
    // One set on every build: what Windows refuses too, and every control character.
    EXPECT_EQ(Files::ReplaceInvalidFileNameChars("a\\b:c*d?e\"f<g>h|i"), "a_b_c_d_e_f_g_h_i");
    EXPECT_EQ(Files::ReplaceInvalidFileNameChars("\t\n\x1f\x7f"), "____");
    // Dots are left alone, even when the name has nothing else.
    EXPECT_EQ(Files::ReplaceInvalidFileNameChars("..."), "...");
}

TEST(Folders, DefaultsFollowXdgAndOverridesWin) {
    // Must come before the first setenv, since it records the values to put back.
    EnvGuard env{"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_PICTURES_DIR", "HOME"};
    setenv("XDG_DATA_HOME", "/xdg/data", 1);
    // A relative path is ignored here, so the cache folder falls back to .cache under HOME.
    setenv("XDG_CACHE_HOME", "relative/ignored", 1);
    unsetenv("XDG_PICTURES_DIR");
    setenv("HOME", "/home/player", 1);
    Folders::Reset();
    EXPECT_EQ(Folders::Data(), "/xdg/data/velmora");
    EXPECT_EQ(Folders::Cache(), "/home/player/.cache/velmora");
    EXPECT_EQ(Folders::Gallery(), "/home/player/Pictures/Velmora");
    setenv("XDG_PICTURES_DIR", "/pics", 1);
    // Reset follows the change to the environment so that the gallery is worked out anew.
    Folders::Reset();
    EXPECT_EQ(Folders::Gallery(), "/pics/Velmora");
    Folders::SetGallery("/elsewhere");
    // An override is used as given, with no Velmora folder added to it.
    EXPECT_EQ(Folders::Gallery(), "/elsewhere");
    Folders::Reset();
}
