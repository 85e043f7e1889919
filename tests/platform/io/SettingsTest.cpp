/*
 * Checks that the key-value settings store brings its values back after a save and a reload, sets
 * a damaged file aside, and keeps the old file when a save fails. The store is reached through
 * static calls, so its state outlives a single test; the fixture therefore points the data folder
 * at a temporary one and reloads around each test. The tests change values in memory, call Save,
 * then Reload so that the next read comes from disk.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/io/Files.h"
#include "platform/io/Folders.h"
#include "platform/io/Settings.h"
#include "tests/platform/io/TempFolder.h"

using namespace Velmora::Platform;
namespace fs = std::filesystem;

namespace {

class SettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The folder has to be set before anything reads a setting, or values would come from the
        // folder in use before.
        Folders::SetData(tmp_ / "data");
        Settings::Reload();
    }
    void TearDown() override {
        Settings::Reload();
        Folders::Reset();
    }
    std::vector<std::string> DataFiles() const { return Files::ListFiles(tmp_ / "data"); }
    // Destroyed after TearDown has run, so the folder still exists during the last Reload.
    TempFolder tmp_;
};

} // namespace

TEST_F(SettingsTest, IntegersAndStringsSurviveASaveAndAReload) {
    EXPECT_FALSE(Settings::HasKey("Velmora.TintCurve"));
    EXPECT_EQ(Settings::GetInt("Velmora.TintCurve"), 0);
    EXPECT_EQ(Settings::GetInt("Velmora.GradKind", 7), 7);
    Settings::SetInt("Velmora.TintCurve", 1);
    // The smallest 32-bit int, written as a difference because the literal 2147483648 does not fit
    // an int.
    Settings::SetInt("Velmora.GradStart", -2147483647 - 1);
    Settings::SetString("Velmora.Name", "衣柜 \"quoted\"");
    Settings::SetInt("Velmora.Gone", 5);
    Settings::DeleteKey("Velmora.Gone");
    Settings::DeleteKey("Velmora.NeverThere");
    EXPECT_EQ(Settings::GetString("Velmora.TintCurve", "none"), "none"); // an integer is no string
    EXPECT_EQ(Settings::GetInt("Velmora.Name", 3), 3);

    Settings::Reload(); // unsaved changes are not on disk
    EXPECT_FALSE(Settings::HasKey("Velmora.TintCurve"));

    Settings::SetInt("Velmora.TintCurve", 1);
    Settings::SetInt("Velmora.GradStart", -2147483647 - 1);
    Settings::SetString("Velmora.Name", "衣柜 \"quoted\"");
    ASSERT_TRUE(Settings::Save()); // creates the data folder
    Settings::Reload();
    EXPECT_EQ(Settings::GetInt("Velmora.TintCurve"), 1);
    EXPECT_EQ(Settings::GetInt("Velmora.GradStart"), -2147483647 - 1);
    EXPECT_EQ(Settings::GetString("Velmora.Name"), "衣柜 \"quoted\"");
    // The exact list also shows that saving leaves no temporary file behind.
    EXPECT_EQ(DataFiles(), std::vector<std::string>{"settings.json"});

    Settings::DeleteAll();
    ASSERT_TRUE(Settings::Save());
    Settings::Reload();
    EXPECT_FALSE(Settings::HasKey("Velmora.TintCurve"));
}

TEST_F(SettingsTest, ADamagedFileIsKeptAsideAndTheStoreStartsEmpty) {
    // In order: a cut-off object, an array at the top level, a fraction, 2^32 (too large for 32
    // bits), a null value, and bytes that are not UTF-8.
    const char* damaged[] = {"{\"Velmora.TintCurve\": 1",
                             "[1]",
                             R"({"a": 1.5})",
                             R"({"a": 4294967296})",
                             R"({"a": null})",
                             "\xff\xfe"};
    for (const char* content : damaged) {
        // Without this, copies kept in earlier rounds would add up and the count of one file below
        // would fail from the second round on.
        fs::remove_all(tmp_ / "data");
        tmp_.Write("data/settings.json", content);
        Settings::Reload();
        // Capturing starts after Reload and still sees the message, because the file is read at
        // the first access, here HasKey.
        LogCapture log;
        EXPECT_FALSE(Settings::HasKey("a")) << content;
        EXPECT_FALSE(Settings::HasKey("Velmora.TintCurve")) << content;
        EXPECT_TRUE(log.Contains("damaged settings file kept as")) << content;
        std::vector<std::string> files = DataFiles();
        ASSERT_EQ(files.size(), 1u) << content;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(files[0].rfind("settings.json.damaged-", 0), 0u) << files[0];
        EXPECT_EQ(Files::ReadText(tmp_ / "data" / files[0]), content);
    }
    // A second damaged file never replaces the first one kept aside.
    Settings::SetInt("k", 1);
    ASSERT_TRUE(Settings::Save());
    tmp_.Write("data/settings.json", "{broken");
    Settings::Reload();
    // This access triggers the load that moves the broken file aside, so it must come before the
    // files are counted.
    EXPECT_FALSE(Settings::HasKey("k"));
    EXPECT_EQ(DataFiles().size(), 2u);
}

TEST_F(SettingsTest, AnInterruptedSaveKeepsTheOldFile) {
    Settings::SetInt("Velmora.PrivacyAgreed", 1);
    ASSERT_TRUE(Settings::Save());
    Settings::SetInt("Velmora.PrivacyAgreed", 2);
    Files::SimulateCrashBeforeRename(true);
    LogCapture log;
    // EXPECT rather than ASSERT lets the test go on after a failure, so the crash switch is turned
    // off again for later saves.
    EXPECT_FALSE(Settings::Save());
    Files::SimulateCrashBeforeRename(false);
    EXPECT_TRUE(log.Contains("[Settings] cannot save settings"));
    Settings::Reload();
    EXPECT_EQ(Settings::GetInt("Velmora.PrivacyAgreed"), 1);
}
