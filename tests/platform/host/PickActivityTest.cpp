/*
 * Tests the file picking path from the static "open" call through the chooser to the reply that
 * Pad receives. Answers come either from a queue filled by the test or from a fake zenity or
 * kdialog script found through PATH. A successful pick is copied into the cache folder and the
 * reply is the path of the copy; a cancel replies with empty text and a failure with text starting
 * "error:". Queued answers have exact reply frames, while a chooser program runs on its own thread
 * and needs WaitForReply. The last test covers turning a Windows filter string into chooser
 * arguments.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

#include "platform/host/PickActivity.h"
#include "platform/io/Files.h"
#include "tests/platform/host/HostTestSupport.h"

using namespace Velmora::Platform;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> CacheFiles() {
    return Files::ListFiles(Folders::Cache());
}

// A fake chooser program: writes its arguments, one a line, beside itself, prints `output` and
// exits with `status`.
void WriteFakeChooser(const TempFolder& t, const std::string& name, const std::string& output, int status) {
    // The script strips its own name from $0 to find its folder, so "zenity" records into
    // bin/zenity.args. Each run overwrites that record. The output is placed inside single quotes,
    // so it must not contain one itself.
    fs::path p = t.Write("bin/" + name, "#!/bin/sh\n"
                                        "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"${0%/*}/" +
                                            name +
                                            ".args\"\n"
                                            "printf '%s\\n' '" +
                                            output + "'\nexit " + std::to_string(status) + "\n");
    // Without the execute bit the script could not be started as a program.
    chmod(p.c_str(), 0755);
}

// Gives an empty list when the record cannot be read, as when the chooser never ran. An argument
// containing a line break would come back as two entries.
std::vector<std::string> ReadArgs(const TempFolder& t, const std::string& name) {
    return Files::ReadLines(t / ("bin/" + name + ".args")).ValueOr(std::vector<std::string>{});
}

// Only queues the call: "open" runs during the next Step, so a test can still change the answers
// or PATH after this returns. The lambda holds its own reference to the activity until then.
void CallOpen(bool allowPng) {
    auto activity = Host::CurrentActivity();
    activity->RunOnUiThread([activity, allowPng] {
        Host::CallStatic(PickActivity::ClassName, "open",
                         {std::shared_ptr<HostObject>(activity), std::string("Pad"),
                          std::string("OnAndroidFilePicked"), allowPng});
    });
}

} // namespace

TEST(PickActivity, CopyNameKeepsOnlyAPlainExtension) {
    // The copy keeps the last extension with its case, so "dots.tar.gz" gives ".gz". The extension
    // is dropped when it has a character such as "$" or is too long: ten letters pass and eleven
    // do not. A leading dot alone, as in ".hidden", starts no extension.
    struct Case {
        const char* picked;
        const char* expected;
    } cases[] = {
        {"/home/a/coat.psd", "velmora-import-00ff.psd"},
        {"Shirt.PNG", "velmora-import-00ff.PNG"},
        {"/tmp/noext", "velmora-import-00ff"},
        {"/tmp/.hidden", "velmora-import-00ff"},
        {"odd.p$d", "velmora-import-00ff"},
        {"x.abcdefghijk", "velmora-import-00ff"},
        {"x.abcdefghij", "velmora-import-00ff.abcdefghij"},
        {"dots.tar.gz", "velmora-import-00ff.gz"},
    };
    for (auto& c : cases)
        EXPECT_EQ(PickActivity::CopyName(c.picked, "00ff"), c.expected) << c.picked;
}

TEST(PickActivity, ScriptedAnswersAreRepliedTheFrameAfterAndFailuresLeaveNoCopy) {
    HostFixture f;
    // The name holds a quote, spaces and a command substitution. If it were ever expanded by a
    // shell, a file named "pwned" would appear, which the last check of this test looks for.
    fs::path odd = f.temp.Write("in/it's $(touch pwned).psd", "8BPS-bytes");
    // Writing a file beneath it makes folder.psd a directory, so that pick exists but cannot be
    // read as a file.
    f.temp.Write("in/folder.psd/x", "");
    struct Case {
        ChooserAnswer answer;
        std::string reply; // "copy" for a copy of `odd`
    } cases[] = {
        {ChooserAnswer::Picked(odd.string()), "copy"},
        {ChooserAnswer::Cancelled(), ""},
        {ChooserAnswer::Failed("磁盘坏了"), "error:磁盘坏了"},
        {ChooserAnswer::Picked((f.temp / "in/missing.psd").string()), "error:无法读取文件"},
        {ChooserAnswer::Picked((f.temp / "in/folder.psd").string()), "error:无法读取文件"},
    };
    for (auto& c : cases) {
        f.receiver->replies.clear();
        // A copy left by the previous case would make the empty cache check fail for the next one.
        for (auto& name : CacheFiles())
            fs::remove(Folders::Cache() / name);
        FileChooser::QueueAnswer(c.answer);
        CallOpen(true);
        // With the count at 4, "open" runs in frame 5 and the reply arrives in frame 6, hence the
        // two steps.
        std::uint64_t calledIn = f.scene.FrameCount() + 1;
        f.scene.Step(1.0f / 60.0f);
        f.scene.Step(1.0f / 60.0f);
        ASSERT_EQ(f.receiver->replies.size(), 1u) << c.answer.value;
        auto& reply = f.receiver->replies[0];
        EXPECT_EQ(reply.frame, calledIn + 1);
        if (c.reply == "copy") {
            fs::path copy = reply.text;
            EXPECT_EQ(copy.parent_path(), fs::absolute(Folders::Cache()));
            EXPECT_TRUE(copy.filename().string().starts_with("velmora-import-"));
            EXPECT_EQ(copy.extension(), ".psd");
            EXPECT_EQ(Files::ReadText(copy).Value(), "8BPS-bytes");
            // The picked file must survive, since it is copied and not moved.
            EXPECT_TRUE(Files::Exists(odd));
        } else {
            EXPECT_EQ(reply.text, c.reply);
            EXPECT_TRUE(CacheFiles().empty()) << c.reply;
        }
    }
    EXPECT_FALSE(Files::Exists(fs::current_path() / "pwned"));
}

TEST(PickActivity, ScriptedPickWaitsForTheScriptsAnswerAndNeverStartsAChooser) {
    HostFixture f;
    fs::path picked = f.temp.Write("in/hat.psd", "x");
    // A working chooser is put on PATH on purpose: had it been started, it would have left
    // zenity.args behind.
    WriteFakeChooser(f.temp, "zenity", picked.string(), 0);
    PathPrefix path((f.temp / "bin").string());
    FileChooser::SetScripted(true);
    CallOpen(true);
    // With no answer queued the pick stays pending, however many frames pass.
    for (int i = 0; i < 5; ++i)
        f.scene.Step(1.0f / 60.0f);
    EXPECT_TRUE(f.receiver->replies.empty());
    FileChooser::QueueAnswer(ChooserAnswer::Cancelled());
    // The waiting pick takes the answer in the next frame and its reply arrives one frame later.
    std::uint64_t answeredBefore = f.scene.FrameCount() + 1;
    f.scene.Step(1.0f / 60.0f);
    f.scene.Step(1.0f / 60.0f);
    ASSERT_EQ(f.receiver->replies.size(), 1u);
    EXPECT_EQ(f.receiver->replies[0].text, "");
    EXPECT_EQ(f.receiver->replies[0].frame, answeredBefore + 1);
    EXPECT_FALSE(Files::Exists(f.temp / "bin/zenity.args"));
    FileChooser::SetScripted(false);
}

TEST(PickActivity, ZenityRunsWithFixedArgumentsWithoutHoldingUpFrames) {
    HostFixture f;
    fs::path picked = f.temp.Write("in/hat.png", "png-bytes");
    WriteFakeChooser(f.temp, "zenity", picked.string(), 0);
    PathPrefix path((f.temp / "bin").string());
    CallOpen(true);
    ASSERT_TRUE(f.WaitForReply());
    EXPECT_EQ(Files::ReadText(f.receiver->replies[0].text).Value(), "png-bytes");
    EXPECT_EQ(ReadArgs(f.temp, "zenity"),
              (std::vector<std::string>{"--file-selection", "--title=选择 PSD 或 PNG",
                                        "--file-filter=PSD 或 PNG | *.psd *.png"}));

    // WaitForReply returns at once while an old reply is present, so the list must be emptied
    // before the second call.
    f.receiver->replies.clear();
    CallOpen(false);
    ASSERT_TRUE(f.WaitForReply());
    EXPECT_EQ(ReadArgs(f.temp, "zenity"), (std::vector<std::string>{"--file-selection", "--title=选择 PSD",
                                                                    "--file-filter=PSD | *.psd"}));
}

TEST(PickActivity, ChooserCancelAndFailureLeaveNoCopy) {
    struct Case {
        int status;
        // The fake prints a path in both cases, so the exit status has to decide: 1 is a cancel
        // and 3 an error, whatever was printed.
        std::string reply;
    } cases[] = {{1, ""}, {3, "error:文件选择器出错"}};
    for (auto& c : cases) {
        HostFixture f;
        fs::path picked = f.temp.Write("in/hat.psd", "x");
        WriteFakeChooser(f.temp, "zenity", picked.string(), c.status);
        PathPrefix path((f.temp / "bin").string());
        CallOpen(true);
        ASSERT_TRUE(f.WaitForReply());
        EXPECT_EQ(f.receiver->replies[0].text, c.reply);
        EXPECT_TRUE(CacheFiles().empty());
    }
}

TEST(PickActivity, KdialogServesWhenZenityIsMissingAndNoChooserIsAnError) {
    HostFixture f;
    fs::path picked = f.temp.Write("in/coat.psd", "psd");
    WriteFakeChooser(f.temp, "kdialog", picked.string(), 0);
    // PATH is replaced here instead of extended, since PathPrefix would leave a zenity installed
    // on the machine within reach.
    const char* old = std::getenv("PATH");
    std::string saved = old ? old : "";
    setenv("PATH", (f.temp / "bin").c_str(), 1);
    CallOpen(true);
    bool replied = f.WaitForReply();
    auto args = ReadArgs(f.temp, "kdialog");

    f.receiver->replies.clear();
    // Removes the first pick's copy, so the final cache check speaks only for the call without a
    // chooser.
    fs::remove_all(Folders::Cache());
    // This folder is never created, so neither program can be found.
    setenv("PATH", (f.temp / "nothing").c_str(), 1);
    CallOpen(true);
    f.scene.Step(1.0f / 60.0f);
    f.scene.Step(1.0f / 60.0f);
    // Restored before the assertions, because a failing ASSERT leaves the test at once and later
    // tests would inherit the broken PATH.
    setenv("PATH", saved.c_str(), 1);

    ASSERT_TRUE(replied);
    ASSERT_EQ(args.size(), 5u);
    EXPECT_EQ(args[0], "--title");
    EXPECT_EQ(args[1], "选择 PSD 或 PNG");
    EXPECT_EQ(args[2], "--getopenfilename");
    // kdialog takes the patterns before the name, the reverse of zenity's order.
    EXPECT_EQ(args[4], "*.psd *.png|PSD 或 PNG");
    ASSERT_EQ(f.receiver->replies.size(), 1u);
    EXPECT_EQ(f.receiver->replies[0].text, "error:没有可用的文件选择器");
    EXPECT_TRUE(CacheFiles().empty());
}

TEST(FileChooser, WindowsFilterBecomesFilterList) {
    using std::string_literals::operator""s;
    // The s suffix keeps the embedded zero characters; a plain literal would end at the first one.
    // Names and pattern lists alternate, each ended by a zero, and semicolons separate the
    // patterns.
    auto filters = FileChooser::ParseWindowsFilter("PSD 或 PNG\0*.psd;*.png\0\0"s);
    ASSERT_EQ(filters.size(), 1u);
    EXPECT_EQ(filters[0].name, "PSD 或 PNG");
    EXPECT_EQ(filters[0].patterns, (std::vector<std::string>{"*.psd", "*.png"}));
    EXPECT_EQ(FileChooser::ParseWindowsFilter("PNG\0*.png\0PSD\0*.psd\0\0"s).size(), 2u);
    // A name with no pattern list after it yields no filter.
    EXPECT_TRUE(FileChooser::ParseWindowsFilter("odd\0"s).empty());
    EXPECT_TRUE(FileChooser::ParseWindowsFilter("").empty());
    // The desktop open-file dialog's request, as the chooser gets it.
    EXPECT_EQ(FileChooser::Arguments("/usr/bin/zenity", "选择 PSD 或 PNG", filters),
              (std::vector<std::string>{"/usr/bin/zenity", "--file-selection", "--title=选择 PSD 或 PNG",
                                        "--file-filter=PSD 或 PNG | *.psd *.png"}));
}
