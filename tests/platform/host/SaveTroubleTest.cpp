/*
 * Makes settings saves fail twice, then checks that the player was told once and that no value was
 * lost. The failure comes from a switch in Files that stops a write before its rename, and the
 * toast is looked for both as a scene object and in the log. Data folder, settings and the told
 * flag are shared by the whole process, so the test resets them at its start and its end.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/host/SaveTrouble.h"
#include "platform/host/Toast.h"
#include "platform/io/Files.h"
#include "platform/io/Folders.h"
#include "platform/io/Settings.h"
#include "tests/platform/io/TempFolder.h"

using namespace Velmora::Platform;

// Settings that cannot be saved reach the player as one toast per run, and stay in memory.
TEST(SaveTrouble, AFailedSettingsSaveIsToldOnceAndKeptInMemory) {
    TempFolder data;
    Folders::SetData(data.Path());
    Settings::Reload();
    SaveTrouble::Reset();
    Scene scene;
    LogCapture log;
    Settings::SetInt("Velmora.PrivacyAgreed", 1);
    Files::SimulateCrashBeforeRename(true);
    EXPECT_FALSE(Settings::Save());
    // A new value after the first failure shows that memory keeps the latest one, not the one
    // first refused.
    Settings::SetInt("Velmora.PrivacyAgreed", 2);
    EXPECT_FALSE(Settings::Save());
    Files::SimulateCrashBeforeRename(false);
    EXPECT_TRUE(SaveTrouble::Told());
    Object* toast = scene.Find("Toast", Inactive::Include);
    ASSERT_TRUE(toast && toast->GetComponent<ToastView>());
    EXPECT_EQ(toast->GetComponent<ToastView>()->text, SaveTrouble::Message);
    std::size_t shown = 0;
    for (const auto& e : log.Entries())
        shown += e.text == std::string("[Toast] ") + SaveTrouble::Message;
    EXPECT_EQ(shown, 1u) << "told once, not at every failed save";
    EXPECT_EQ(Settings::GetInt("Velmora.PrivacyAgreed"), 2);
    EXPECT_TRUE(Settings::Save()) << "the disk is back: the values held in memory are written";
    Settings::Reload();
    EXPECT_EQ(Settings::GetInt("Velmora.PrivacyAgreed"), 2);
    SaveTrouble::Reset();
    Folders::Reset();
    Settings::Reload();
}
