// A scripted import through the velmora program: the same script gives the same frames, however
// busy the machine is.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>

#include "platform/io/Files.h"
#include "tests/platform/io/TempFolder.h"

using Velmora::Platform::Files;

namespace {

int RunScript(const TempFolder& t, const std::string& script) {
    auto file = t.Write("run.txt", script);
    std::string cmd = "timeout 120 " + std::string(VELMORA_EXE) + " --headless --data-dir " +
                      (t / "data").string() + " --cache-dir " + (t / "cache").string() + " --script " +
                      file.string() + " >/dev/null 2>&1";
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(ScriptedImport, TheTemplateExampleIsStoredWithinItsFrames) {
    TempFolder t;
    // Twenty frames are enough when the pictures are written within the frames that cut them;
    // jobs left to other threads would still be running.
    ASSERT_EQ(RunScript(t, "wait 3 frames\ntap Canvas/TopBar/ButtonInput\nwait 5 frames\n"
                           "tap Canvas/Pad/InputPad/SelectPad/InputCategory\nwait 3 frames\n"
                           "pick " VELMORA_SOURCE_DIR "/examples/import/模板示例.psd\n"
                           "tap Canvas/Pad/InputPad/sure\nwait 20 frames\nquit\n"),
              0);
    auto manifest = Files::ReadText(t / "data/VelmoraImports/manifest.json");
    ASSERT_TRUE(manifest) << manifest.Error();
    for (const char* id : {"HF_1", "LH_2", "YJ_1"})
        EXPECT_NE(manifest.Value().find(std::string("\"itemId\":\"") + id + "\""), std::string::npos) << id;
}
