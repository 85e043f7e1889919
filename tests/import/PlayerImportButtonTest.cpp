/*
 * Drives the import pad in a small scene built around its real piece file: a test taps keys, hands
 * the pad a picker reply, steps frames until the pad stops being busy, then checks prompts,
 * registered ids, stored records and files on disk. The picker is replaced by a recorder, so a tap
 * on "sure" only leaves an entry in a list, and the test sends the reply itself. Pictures are made
 * by background jobs whose results come back through the UI thread queue, so results are read only
 * after the waiting helpers have run. The store, the cache folder and the misalignment list are
 * shared static state, set up or emptied by the fixture or the test that uses them.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "import/PlayerImportButton.h"
#include "platform/host/FileChooser.h"
#include "platform/host/Host.h"
#include "platform/host/PickActivity.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "tests/import/StoreFixture.h"
#include "tests/support/PsdWriter.h"
#include "tests/support/WorldBoxes.h"

using namespace StoreTest;
using Velmora::Import::PlayerImportButton;
using Velmora::Import::PsdGroups;
using Velmora::Testing::Overlap;
using Velmora::Testing::PsdWriter;
using Velmora::Testing::WorldBox;
using Step = PlayerImportButton::Step;

namespace {

// One request to open the picker: the object and method the reply should go to, and whether PNG
// files may be chosen.
struct PickCall {
    std::string object, method;
    bool allowPng = false;
};
// Emptied in SetUp, so sizes and indexes count from the test's own first request. Within a test
// the list only grows.
std::vector<PickCall> picks;

// The pad page with the real piece files, and the import key, in a small scene.
class ImportPad : public StoreFixture {
  protected:
    // Folders, the recorder and the empty request list are in place before the scene is loaded and
    // its first frame runs.
    void SetUp() override {
        StoreFixture::SetUp();
        Resources::SetRoot(VELMORA_SOURCE_DIR "/assets");
        Folders::SetCache(cache_.Path());
        picks.clear();
        // Records the request and never answers it, so a pad that has asked for a file waits until
        // the test calls OnAndroidFilePicked.
        Host::RegisterStatic(PickActivity::ClassName, "open", [](const HostArgs& a) -> HostValue {
            picks.push_back({std::get<std::string>(a[1]), std::get<std::string>(a[2]), std::get<bool>(a[3])});
            return {};
        });
        SceneLoadOptions options;
        options.includeFolder = VELMORA_SOURCE_DIR "/assets/Scenes";
        // The text names only a Button on ButtonInput, yet the pad component must be on that
        // object once LoadText returns. The include is resolved against includeFolder and has to
        // supply the Pad/InputPad branch that Page looks under.
        auto r = scene_.LoadText(R"({"objects": [{"name": "Canvas", "children": [
            {"name": "TopBar", "children": [{"name": "ButtonInput", "components": [{"type": "Button"}]}]},
            {"include": "Pieces/Pad.json"}]}]})",
                                 "test", options);
        ASSERT_TRUE(r.Ok()) << r.Error();
        pad_ = scene_.Find("ButtonInput")->GetComponent<PlayerImportButton>();
        ASSERT_TRUE(pad_);
        Frames(1);
    }
    // The cache setting is dropped while cache_ still exists: the fixture's members are destroyed
    // only after TearDown.
    void TearDown() override {
        Folders::Reset();
        StoreFixture::TearDown();
    }
    // Each round steps the scene by a sixtieth of a second and then runs what was queued for the
    // UI thread, so the next step already sees those results. 300 frames are therefore five
    // seconds of scene time, however quickly they pass.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            scene_.Step(1 / 60.0f);
            Host::DrainUiThread();
        }
    }
    // Paths are relative to InputPad, and an empty one gives the pad's root. Label and Shown need
    // a path that exists; Tap reports a missing one.
    Object* Page(const char* path) { return scene_.FindPath(std::string("Canvas/Pad/InputPad/") + path); }
    // Fires the click event directly, with no pointer and no look at whether the key is visible,
    // so visibility is checked apart through Shown. A failed ASSERT here leaves only this helper;
    // the calling test runs on.
    void Tap(const char* path) {
        Object* o = Page(path);
        ASSERT_TRUE(o) << path;
        o->GetComponent<Button>()->Clicked.Invoke();
    }
    // Ids of this run's imports (the built-in pack is there too).
    std::vector<std::string> ImportedIds() const {
        // Built-in pieces are told apart by "_bi" in their id. The registered order is kept, since
        // tests compare the result with an exact list.
        std::vector<std::string> out;
        for (auto& id : RegisteredIds())
            if (id.find("_bi") == std::string::npos) out.push_back(id);
        return out;
    }
    // The picture step with the category 背饰 (layer BS) chosen, the real catalog in use.
    void ChooseBackPieces() {
        // The catalog is loaded on the first call only and stays in use for the rest of the test.
        // Tests that never come here run without it, and their garments land on QJ.
        if (!catalog_.Get()) {
            catalog_ = ClothingCatalog::Load("Velmora/Catalogs/BodyPanel");
            uses_ = std::make_unique<ScopedCatalog>(catalog_.Get());
        }
        // Starting from OpenChoice makes the key paths below valid whatever step the last import
        // ended on, so a test can call this again between imports.
        pad_->OpenChoice();
        Tap("SelectPad/InputCategory (2)");
        Tap("PageRoot/其它饰品");
        Tap("PageOther/背饰");
    }
    std::string Label(const char* path) {
        // Includes inactive objects, so a caption can be read while its key or page is hidden.
        return Page(path)->GetComponentInChildren<Velmora::Platform::Text>(Inactive::Include)->text;
    }
    // Looks at the object's own flag only. A page can count as shown while the whole pad is
    // closed, which is why the pad itself is tested with ActiveInHierarchy.
    bool Shown(const char* path) { return Page(path)->ActiveSelf(); }
    // Frames while the pad is busy: pictures are written by background jobs, so the end is a
    // matter of time as well as of frames.
    void FramesWhileBusy() {
        // The limit only keeps a stuck import from hanging the run. The loop ends the same way on
        // success and on timeout, so callers check Busy or the prompt afterwards.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (pad_->Busy() && std::chrono::steady_clock::now() < until) {
            Frames(1);
            // Gives the background jobs some real time; without it the loop would spin through
            // frames faster than they can finish.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Runs an import to its end.
    void Pick(const std::string& path) {
        // Checks that the import ended, not that it succeeded: tests also pass broken files
        // through here and then read the prompt.
        pad_->OnAndroidFilePicked(path);
        FramesWhileBusy();
        ASSERT_FALSE(pad_->Busy());
    }

    // Serves as the game's cache folder. Test files in it whose names begin with velmora-import-
    // are the ones expected to be deleted by the pad.
    TempFolder cache_;
    // Owned by the scene. The test that destroys the pad's object sets this to null.
    PlayerImportButton* pad_ = nullptr;
    // Takes whatever type Load returns without naming it. Declared before uses_, so it is
    // destroyed after it and the catalog outlives the scope that refers to it.
    decltype(ClothingCatalog::Load("")) catalog_;
    std::unique_ptr<ScopedCatalog> uses_;
};

// A grouped file: two garments in 衣服 (fill below line) and a stray line in 裤子.
std::string GroupedFile(const TempFolder& where, const std::string& name) {
    // Layers are listed from the bottom up, so a group's end marker comes before its contents and
    // its named start after them. In the first group the number suffixes of fill and line agree;
    // in the second they are 3 and 4.
    PsdWriter w;
    w.width = w.height = 64;
    // Makes a 16 x 16 layer that is clear except for its diagonal: for i = 2 the alpha byte is (2
    // * 16 + 2) * 4 + 3 = 139. The first garment covers columns 0 to 15 and the second 20 to 35,
    // so they do not touch.
    auto ring = [](const std::string& n, int x) {
        std::vector<std::uint8_t> px(16 * 16 * 4, 0);
        for (int i = 0; i < 16; ++i)
            px[(i * 16 + i) * 4 + 3] = 255;
        return PsdWriter::Pixels(n, x, 4, 16, 16, px);
    };
    w.layers = {PsdWriter::GroupEnd(), ring("上色", 0),
                ring("线稿", 0),       ring("上色2", 20),
                ring("线稿2", 20),     PsdWriter::GroupStart("衣服"),
                PsdWriter::GroupEnd(), ring("上色3", 0),
                ring("线稿4", 0),      PsdWriter::GroupStart("裤子")};
    auto bytes = w.Write();
    auto path = where.Path() / name;
    // The temporary stream is closed at the end of this statement, so the file is complete on disk
    // before its path is returned.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path.string();
}

} // namespace

// One long walk over a single pad: each block starts on the step where the previous one ended, and
// the count of requests carries over, so blocks cannot be reordered freely.
TEST_F(ImportPad, StepsKeysAndTexts) {
    pad_->OpenChoice();
    EXPECT_EQ(pad_->CurrentStep(), Step::Modes);
    EXPECT_TRUE(Page("")->ActiveInHierarchy());
    ASSERT_EQ(pad_->SelectButtons().size(), 3u) << "the clear key is left out";
    EXPECT_FALSE(Shown("SelectPad/InputCategory (3)"));
    // On this step the two lower keys act on the whole wardrobe; on the later steps the same
    // objects mean back and confirm. What a tap on "cancel" does therefore depends on the current
    // step.
    EXPECT_EQ(Label("cancel"), "清空衣柜");
    EXPECT_EQ(Label("sure"), "还原初始衣柜");
    EXPECT_EQ(pad_->PromptText(), "选一种导入方式");

    // The SelectPad keys are reused from step to step with new captions and handlers, so a path
    // such as "InputCategory (1)" has a meaning only together with the step the pad is on.
    Tap("SelectPad/InputCategory (1)");
    EXPECT_EQ(pad_->CurrentStep(), Step::ManualPair);
    EXPECT_EQ(pad_->PromptText(), "请选择导入模式");
    EXPECT_EQ(Label("SelectPad/InputCategory"), "线稿+色稿双图层");
    EXPECT_EQ(Label("SelectPad/InputCategory (1)"), "单图层");
    EXPECT_FALSE(Shown("SelectPad/InputCategory (2)"));
    EXPECT_EQ(Label("cancel"), "返回");
    EXPECT_EQ(Label("sure"), "确定");
    Tap("sure");
    EXPECT_TRUE(picks.empty()) << "no pairing chosen yet: the prompt shakes";

    Tap("SelectPad/InputCategory (1)"); // now "单图层"
    EXPECT_EQ(pad_->CurrentStep(), Step::Manual);
    EXPECT_TRUE(pad_->EachLayer());
    EXPECT_TRUE(Shown("PageTag"));
    EXPECT_FALSE(Shown("SelectPad"));
    Tap("PageTag/衣服");
    EXPECT_EQ(pad_->ChosenTag(), "衣服");
    Tap("sure");
    // The request is counted after a frame has run, not straight after the tap.
    Frames(1);
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_EQ(picks[0].object, "ButtonInput");
    EXPECT_EQ(picks[0].method, "OnAndroidFilePicked");
    EXPECT_FALSE(picks[0].allowPng);

    // Goes from Manual to Modes in one tap, without stopping at the pairing question in between.
    Tap("cancel");
    EXPECT_EQ(pad_->CurrentStep(), Step::Modes);
    EXPECT_EQ(Label("SelectPad/InputCategory"), "个人私橱") << "captions come back";
    EXPECT_TRUE(Shown("SelectPad/InputCategory (2)"));

    Tap("SelectPad/InputCategory (2)");
    EXPECT_EQ(pad_->CurrentStep(), Step::PictureCategory);
    EXPECT_TRUE(Shown("PageRoot"));
    Tap("sure");
    Frames(1);
    EXPECT_EQ(picks.size(), 1u) << "no category yet";
    Tap("PageRoot/头发");
    EXPECT_TRUE(Shown("PageHair"));
    EXPECT_FALSE(Shown("PageRoot"));
    EXPECT_TRUE(pad_->ChosenTag().empty()) << "a key with a sub page is no choice";
    Tap("PageHair/Back");
    EXPECT_TRUE(Shown("PageRoot"));
    Tap("PageRoot/衣服");
    EXPECT_EQ(pad_->ChosenTag(), "衣服");
    Tap("sure");
    Frames(1);
    ASSERT_EQ(picks.size(), 2u);
    EXPECT_TRUE(picks[1].allowPng);

    // Each key has one handler however often the keys are rewired.
    Tap("cancel");
    // Entering ManualPair and leaving it again rewires the shared keys once more. A handler left
    // over from that step would also answer the next tap, and the pad might not end on Auto.
    Tap("SelectPad/InputCategory (1)");
    Tap("cancel");
    Tap("SelectPad/InputCategory");
    EXPECT_EQ(pad_->CurrentStep(), Step::Auto);
}

// The world box of each laid-out line of a label under an object.
std::vector<Rect> LineBoxes(Object& o) {
    // Gives boxes around the words themselves, line by line, instead of the label's rect, which
    // can be larger than its text. A missing or empty label gives no boxes, so callers assert that
    // there are some; otherwise an overlap check would pass without comparing anything.
    auto* label = o.GetComponentInChildren<Velmora::Platform::Text>(Inactive::Include);
    std::vector<Rect> out;
    if (!label || label->text.empty()) return out;
    const auto& layout = label->Layout();
    auto& rect = label->GetObject().Rect();
    for (const auto& line : layout.lines) {
        // A line without characters has its last index before its first, such as 5 and 4, and so
        // has no glyphs to measure.
        if (line.lastCharacterIndex < line.firstCharacterIndex) continue;
        const auto& first = layout.characters[std::size_t(line.firstCharacterIndex)];
        const auto& last = layout.characters[std::size_t(line.lastCharacterIndex)];
        Vector2 a = rect.LocalToWorld({first.origin, line.descender});
        // The right edge is the last character's origin plus its advance: a line from origin 10 to
        // a last origin of 90 with advance 12 is 92 units wide before the label's scale. Two
        // opposite corners are enough for a label that is not rotated.
        Vector2 b = rect.LocalToWorld({last.origin + last.advance, line.ascender});
        out.push_back({a.x, a.y, b.x - a.x, b.y - a.y});
    }
    return out;
}

// While an import runs, the bar's icon rides along the bar from end to end: on every route it
// must stay clear of the prompt above and the caution below, or it hides their words.
TEST_F(ImportPad, TheProgressBarAndItsIconLeaveThePromptAndCautionReadable) {
    // A route is the list of keys that leads from Modes to a step where a file can be picked.
    struct Route {
        const char* name;
        std::vector<const char*> keys;
    };
    const Route routes[] = {{"template", {"SelectPad/InputCategory"}},
                            {"grouped", {"SelectPad/InputCategory (1)", "SelectPad/InputCategory"}},
                            {"picture", {"SelectPad/InputCategory (2)", "PageRoot/衣服"}}};
    for (const auto& route : routes) {
        SCOPED_TRACE(route.name);
        pad_->OpenChoice();
        for (const char* key : route.keys)
            Tap(key);
        // Puts up the importing text and the bar without any file, so the bar can be held at
        // chosen values. The text is set before the lines are measured, because line breaks depend
        // on it.
        pad_->SetChoose(PlayerImportButton::Importing);
        pad_->BeginProgressUi();
        auto prompt = LineBoxes(*Page("ChooseText"));
        auto caution = LineBoxes(*Page("CautionText"));
        ASSERT_FALSE(prompt.empty());
        ASSERT_FALSE(caution.empty());
        for (float v : {0.0f, 0.5f, 1.0f}) {
            pad_->SetProgress(v);
            for (const char* part : {"ProcessBar", "ProcessBar/Icon"}) {
                // Measured anew after each SetProgress, since the icon moves with the value; the
                // two ends and the middle are sampled.
                Rect box = WorldBox(*Page(part));
                for (const auto& line : prompt)
                    EXPECT_FALSE(Overlap(box, line)) << part << " over the prompt at " << v;
                for (const auto& line : caution)
                    EXPECT_FALSE(Overlap(box, line)) << part << " over the caution at " << v;
            }
        }
        // Ends the staged import before the next route opens the pad.
        pad_->ResetImport();
    }
}

// No pairing has been chosen, so each "sure" shakes the prompt. Three frames later the line is
// still off its place, and the next tap starts a shake from there: one that took the shifted
// position as its rest would leave the line displaced. After 30 quiet frames the position must
// equal the first one exactly.
TEST_F(ImportPad, PromptShakeEndsAtRest) {
    pad_->OpenChoice();
    Tap("SelectPad/InputCategory (1)");
    Object* line = Page("ChooseText");
    float x0 = line->Rect().anchoredPosition.x;
    for (int i = 0; i < 3; ++i) {
        Tap("sure");
        Frames(3);
        EXPECT_NE(line->Rect().anchoredPosition.x, x0);
    }
    Frames(30);
    EXPECT_EQ(line->Rect().anchoredPosition.x, x0);
}

TEST_F(ImportPad, RepliesAndMessages) {
    pad_->OpenChoice();
    // What follows the "error:" prefix is shown as it stands, so a bare prefix gives an empty
    // prompt.
    pad_->OnAndroidFilePicked("error:打不开文件选择");
    EXPECT_EQ(pad_->PromptText(), "打不开文件选择");
    pad_->OnAndroidFilePicked("error:");
    EXPECT_EQ(pad_->PromptText(), "");
    Tap("SelectPad/InputCategory (2)");
    Tap("PageRoot/衣服");
    // No such file is created: the extension alone settles the answer, and the prompt is there
    // without a frame being run.
    pad_->OnAndroidFilePicked((cache_.Path() / "a.txt").string());
    EXPECT_EQ(pad_->PromptText(), "请选 psd 或 png。");
    // The name passes the extension check and the contents do not, so the refusal comes from
    // reading the file, which takes the waiting helper.
    std::ofstream(cache_.Path() / "fake.png") << "\xFF\xD8\xFF\xE0 a JPEG";
    Pick((cache_.Path() / "fake.png").string());
    EXPECT_EQ(pad_->PromptText(), "这张图读不了。");

    // The list is static and may hold names from an earlier import, so it is emptied before being
    // filled by hand. Ten names are written out in full; an eleventh is left out and marked by the
    // dots.
    PsdGroups::Mismatches().clear();
    for (int i = 1; i <= 10; ++i)
        PsdGroups::Mismatches().push_back(std::to_string(i));
    EXPECT_EQ(PlayerImportButton::MismatchText(),
              "以下图层未对齐：【1】、【2】、【3】、【4】、【5】、【6】、【7】、【8】、【9】、【10】");
    PsdGroups::Mismatches().push_back("11");
    std::string eleven = PlayerImportButton::MismatchText();
    // Compares the end of the text by bytes. Each bracket takes three bytes in UTF-8, so the tail
    // is 3 + 2 + 3 + 3 = 11 bytes long.
    EXPECT_EQ(eleven.substr(eleven.size() - std::string("【10】...").size()), "【10】...");
}

// The player's next pick after a failure: while the picker is open and after it is cancelled
// (an empty reply, which changes nothing), the prompt says what the step asks, not the old failure.
TEST_F(ImportPad, APickAfterAFailureShowsTheStepsPromptAgain) {
    // Each case names the keys to a step that may open the picker and the prompt that step shows.
    // The template mode needs no second key, hence its null page.
    struct Case {
        const char* mode;
        const char* page; // the key that completes the step, if any
        Step step;
        std::string prompt;
    } cases[] = {{"SelectPad/InputCategory", nullptr, Step::Auto, "点“确定”，选一份按模板画的 PSD。"},
                 {"SelectPad/InputCategory (1)", "SelectPad/InputCategory", Step::Manual,
                  "点“确定”，选一份分好图层组的 PSD。"},
                 {"SelectPad/InputCategory (2)", "PageRoot/衣服", Step::PictureCategory,
                  "先选一个分类，再点“确定”选文件。"}};
    for (const Case& c : cases) {
        pad_->OpenChoice();
        Tap(c.mode);
        if (c.page) Tap(c.page);
        ASSERT_EQ(pad_->CurrentStep(), c.step) << c.mode;
        EXPECT_EQ(pad_->PromptText(), c.prompt) << c.mode;
        // A failure reply can be sent without an open picker, which puts the old message in place
        // before the next pick.
        pad_->OnAndroidFilePicked("error:读不了这个 PSD：不是 PSD 文件。");
        EXPECT_EQ(pad_->PromptText(), "读不了这个 PSD：不是 PSD 文件。");
        // Requests from earlier cases remain in the list, so only the increase is checked.
        std::size_t before = picks.size();
        Tap("sure");
        Frames(1);
        EXPECT_EQ(picks.size(), before + 1) << c.mode;
        pad_->OnAndroidFilePicked(""); // cancelled
        EXPECT_EQ(pad_->PromptText(), c.prompt) << c.mode;
        EXPECT_EQ(pad_->CurrentStep(), c.step);
    }
}

TEST_F(ImportPad, GroupedImportRegistersAndNamesMisaligned) {
    pad_->OpenChoice();
    Tap("SelectPad/InputCategory (1)");
    Tap("SelectPad/InputCategory"); // pairs
    // Six layers give four ids: the two pairs in the first group make one garment each, and 上色3
    // and 线稿4, left without partners, make one each as well.
    Pick(GroupedFile(cache_, "grouped.psd"));
    EXPECT_EQ(pad_->PromptText(), "已完成");
    EXPECT_TRUE(pad_->Finished());
    // No catalog in this scene: every garment is unsorted and goes on QJ.
    EXPECT_EQ(ImportedIds(), (std::vector<std::string>{"QJ_m1", "QJ_m2", "QJ_m3", "QJ_m4"}));
    // Misaligned layers do not fail an import. The prompt reports success, and the caution names
    // the layers to look at.
    EXPECT_EQ(pad_->CautionText(), "以下图层未对齐：【上色3】、【线稿4】");
    EXPECT_FALSE(Shown("ProcessBar"));
    Tap("sure");
    EXPECT_FALSE(Page("")->ActiveInHierarchy()) << "sure after the end closes the pad";
}

TEST_F(ImportPad, StoreChangedDuringImportDiscardsIt) {
    pad_->OpenChoice();
    Tap("SelectPad/InputCategory (1)");
    Tap("SelectPad/InputCategory");
    pad_->OnAndroidFilePicked(GroupedFile(cache_, "grouped.psd"));
    ASSERT_TRUE(pad_->Busy());
    // Neither this call nor OpenChoice may disturb the running import; the step still being Manual
    // shows that the second was turned away.
    pad_->ClearWardrobe();
    pad_->OpenChoice();
    EXPECT_EQ(pad_->CurrentStep(), Step::Manual) << "refused while busy";
    // This id is not among those the import creates. A deletion of something unrelated is enough
    // to make the whole import be thrown away.
    ClothingItem deleted; // an item deleted from the wardrobe meanwhile
    deleted.itemId = "YF_1";
    ImportedSave::Get().DeleteOne(&deleted);
    FramesWhileBusy();
    EXPECT_EQ(pad_->PromptText(), PlayerImportButton::StoreChanged);
    EXPECT_TRUE(ImportedIds().empty());
    EXPECT_FALSE(Stored("QJ_m1")) << "no record of the discarded items is left to be written";
    // Jobs may have written pictures before the change was noticed, so the folder is searched as
    // well as the records.
    for (const std::string& f : Files::ListFiles(Store()))
        EXPECT_FALSE(StoreFiles::IsStoreFileName(f)) << "nor their pictures: " << f;
}

TEST_F(ImportPad, NothingBuiltIsNeverDone) {
    PsdWriter w;
    w.width = w.height = 8;
    // The file's only layer is one the single-layer import makes no garment from. The file is
    // readable, so the empty result itself has to keep the pad from reporting success.
    w.layers = {PsdWriter::Solid("底色", 0, 0, 8, 8, 255, 255, 255, 255)};
    auto path = w.WriteTemp("plates");
    pad_->OpenChoice();
    Tap("SelectPad/InputCategory (1)");
    Tap("SelectPad/InputCategory (1)");
    Pick(path);
    EXPECT_NE(pad_->PromptText(), "已完成");
    EXPECT_FALSE(pad_->Finished());
    EXPECT_TRUE(ImportedIds().empty());
    std::filesystem::remove(path);

    // Broken files end in a clear prompt and leave the pad usable.
    for (std::string bad :
         {std::string("\x38\x42\x50\x53\x00\x01", 6), std::string(), std::string("not a psd")}) {
        // The first text is given with its length, 6, because it holds a zero byte; built from a
        // plain C string it would stop after four bytes.
        std::ofstream(cache_.Path() / "bad.psd", std::ios::binary) << bad;
        pad_->OpenChoice();
        Tap("SelectPad/InputCategory");
        Pick((cache_.Path() / "bad.psd").string());
        // rfind with position 0 yields 0 only when the prompt begins with the message, so a reason
        // may follow it.
        EXPECT_EQ(pad_->PromptText().rfind(PlayerImportButton::PsdUnreadable, 0), 0u) << pad_->PromptText();
    }
    // The pad is still on the template step from the last round, which treats any path it is given
    // as a PSD, even one without an extension.
    Pick(cache_.Path().string()); // a directory
    EXPECT_EQ(pad_->PromptText().rfind(PlayerImportButton::PsdUnreadable, 0), 0u);
    Pick((cache_.Path() / "gone.psd").string());
    EXPECT_EQ(pad_->PromptText().rfind(PlayerImportButton::PsdUnreadable, 0), 0u);
    EXPECT_FALSE(pad_->Busy());
}

TEST_F(ImportPad, FailuresShowTheStoresMessageAndLogTheReason) {
    // The store cannot write: a file stands where its folder should be.
    std::filesystem::create_directories(Store().parent_path());
    // Opening the stream creates a plain file at the folder's path, so no picture can be written
    // beneath it. The parent has to exist first, or the stream would create nothing.
    std::ofstream(Store()) << "in the way";
    LogCapture log;
    pad_->OpenChoice();
    Tap("SelectPad/InputCategory (1)");
    Tap("SelectPad/InputCategory");
    Pick(GroupedFile(cache_, "grouped.psd"));
    EXPECT_EQ(pad_->PromptText(), ImportedSave::StoragePrompt);
    EXPECT_FALSE(pad_->Finished());
    EXPECT_TRUE(ImportedIds().empty());
    EXPECT_TRUE(log.Contains("[Velmora] 图层没能写入本地："));
    // The blocking file is taken away before the held names are checked and put back afterwards.
    // remove_all is used the second time, as a folder may stand there by then.
    std::filesystem::remove(Store());
    EXPECT_TRUE(NoNamesHeld()) << "names of pictures never written are not kept";
    std::filesystem::remove_all(Store());
    std::ofstream(Store()) << "in the way";

    // A file the reader cannot open: the player reads why, the log also gets the system's reason.
    pad_->OpenChoice();
    Tap("SelectPad/InputCategory");
    // A directory fails in the reader, before the store matters. The prompt is compared by its
    // beginning, while the system's reason and the path are looked for in the log.
    Pick(cache_.Path().string());
    EXPECT_EQ(pad_->PromptText().rfind(PlayerImportButton::PsdUnreadable, 0), 0u);
    EXPECT_TRUE(log.Contains("[Import] 读不了这个 PSD：")) << "the failure is logged";
    EXPECT_TRUE(log.Contains("not a regular file: " + cache_.Path().string())) << "with its detail";
}

TEST_F(ImportPad, TemplateImportBringsBackADeletedId) {
    ImportedSave::Get().EnsureLoaded();
    // The template brings an item with this very id, so the import meets the deletion head on.
    ImportedSave::Get().RememberDeleted("HF_1");
    pad_->OpenChoice();
    Tap("SelectPad/InputCategory");
    Pick(VELMORA_SOURCE_DIR "/examples/import/模板示例.psd");
    EXPECT_EQ(pad_->PromptText(), "已完成");
    EXPECT_FALSE(ImportedSave::Get().IsDeleted("HF_1"));
    auto ids = RegisteredIds();
    EXPECT_NE(std::find(ids.begin(), ids.end(), "HF_1"), ids.end());
    EXPECT_NE(std::find(ids.begin(), ids.end(), "YJ_1"), ids.end());
    // An id still on the deleted list would be missing from the merged result and make it shorter
    // than the list of registered ids.
    EXPECT_EQ(ImportedSave::Get().MergeAll(nullptr).size(), ids.size())
        << "nothing hidden by the deleted list";
}

// A template item under a deleted catalog id: the id leaves the list on disk only once a manifest
// naming the item is written, so a kill or a failed write in between keeps the deletion.
TEST_F(ImportPad, ADeletionStaysUntilTheTemplateItemIsStored) {
    // Runs the same import three times against one deleted id, with a different ending each time:
    // the writes are lost, the store is reset, the manifest is written. What counts each time is
    // the deleted list read back after Restart.
    const std::string templateFile = VELMORA_SOURCE_DIR "/examples/import/模板示例.psd";
    auto importTemplate = [&] {
        pad_->OpenChoice();
        Tap("SelectPad/InputCategory");
        Pick(templateFile);
        ASSERT_EQ(pad_->PromptText(), "已完成");
    };
    auto registered = [&](const std::string& id) {
        auto ids = RegisteredIds();
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    };
    ImportedSave::Get().EnsureLoaded();
    ClothingItem catalogItem;
    catalogItem.itemId = "YJ_1";
    // Deletes the id through the store, as for an item of the catalog, before any template has
    // been imported.
    ImportedSave::Get().DeleteOne(&catalogItem);

    // Killed (every write from here on lost) after the import registered its items.
    importTemplate();
    EXPECT_FALSE(ImportedSave::Get().IsDeleted("YJ_1")) << "shown again at once";
    // Files are written but never renamed into place, so the old manifest and deleted list stay on
    // disk. The 300 frames give delayed writes time to be tried while this is on, and it is
    // switched off before Restart.
    Files::SimulateCrashBeforeRename(true);
    Frames(300);
    Files::SimulateCrashBeforeRename(false);
    Restart();
    EXPECT_TRUE(ImportedSave::Get().IsDeleted("YJ_1")) << "the catalog's item must not come back";
    EXPECT_FALSE(registered("YJ_1"));

    // A reset drops the unstored import, and with it the undeletion.
    importTemplate();
    EXPECT_FALSE(ImportedSave::Get().IsDeleted("YJ_1"));
    // The id is back on the list at once in memory. The frames and the restart after it check that
    // no late write takes it off on disk.
    ImportedSave::Get().Erase();
    EXPECT_TRUE(ImportedSave::Get().IsDeleted("YJ_1"));
    Frames(300);
    Restart();
    EXPECT_TRUE(ImportedSave::Get().IsDeleted("YJ_1"));

    // Written through: the item is stored and the id is off the list.
    importTemplate();
    // Waits for the manifest on disk, not for the pad, which reports success earlier. Gives up
    // after 600 frames, ten seconds of scene time. The first read guards the second, as there may
    // be no manifest yet.
    for (int i = 0; i < 600 && !(ReadManifest() && ReadManifest()->items.size() > 1); ++i)
        Frames(1);
    Restart();
    EXPECT_FALSE(ImportedSave::Get().IsDeleted("YJ_1"));
    EXPECT_TRUE(registered("YJ_1"));
}

// A valid picture the game will not take says why; a damaged one keeps the plain message.
TEST_F(ImportPad, APictureTooLargeToTakeSaysSo) {
    ChooseBackPieces();
    auto path = cache_.Path() / "velmora-import-wide.png";
    // 9000 x 10 is only 90,000 pixels, far below the pixel limit, so the side limit alone refuses
    // it.
    ASSERT_TRUE(Files::WriteBytes(path, PngBytes(9000, 10)));
    Pick(path.string());
    EXPECT_EQ(pad_->PromptText(), "这张图太大了（9000 × 10 像素），每边最多 8192 像素。");
    EXPECT_TRUE(ImportedIds().empty());

    // Builds the start of a PNG with any size written in it and no picture data after it, so huge
    // sizes can be tested without making such pictures.
    auto header = [](std::uint32_t w, std::uint32_t h) {
        std::vector<std::uint8_t> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                                       0,    0,   0,   13,  'I',  'H',  'D',  'R'};
        // PNG stores numbers with the highest byte first: 8000 is 0x1F40 and goes out as 00 00 1F
        // 40.
        for (std::uint32_t v : {w, h})
            for (int shift = 24; shift >= 0; shift -= 8)
                b.push_back(static_cast<std::uint8_t>(v >> shift));
        b.insert(b.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0, 'x', 'y'});
        return b;
    };
    // 8000 x 8001 is 64,008,000 pixels, over the limit though both sides are under 8192; 10 x
    // 90000 is only 900,000 pixels but breaks the side limit. A zero side makes the header
    // invalid, so 0 x 9000 gets the plain message although 9000 is also too long.
    struct Case {
        std::vector<std::uint8_t> bytes;
        std::string prompt;
    } cases[] = {
        {header(8000, 8001), "这张图太大了（8000 × 8001 像素），最多 6400 万像素。"},
        {header(10, 90000), "这张图太大了（10 × 90000 像素），每边最多 8192 像素。"},
        {header(100, 100), PlayerImportButton::PictureUnreadable}, // cut off after its header
        {header(0, 9000), PlayerImportButton::PictureUnreadable},
        {{'G', 'I', 'F', '8', '9', 'a'}, PlayerImportButton::PictureUnreadable},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlayerImportButton::PictureProblem(c.bytes), c.prompt);
}

TEST_F(ImportPad, PictureRouteFramesAndIds) {
    // A side of 887 already counts as covering the canvas and 886 does not. One short side is
    // enough to have the picture framed, as 886 x 900 shows.
    struct Case {
        int w, h;
        bool framed;
    } cases[] = {{600, 600, true}, {887, 887, false}, {888, 888, false}, {886, 900, true}};
    ChooseBackPieces();
    int n = 0;
    for (const Case& c : cases) {
        auto path = cache_.Path() / ("velmora-import-" + std::to_string(n) + ".png");
        auto bytes = PngBytes(c.w, c.h);
        ASSERT_TRUE(Files::WriteBytes(path, bytes));
        Pick(path.string());
        EXPECT_EQ(pad_->PromptText(), "已完成");
        // Pictures in one layer are numbered from 1 in the order they are imported, so file 0
        // becomes BS_p1 and file 3 becomes BS_p4.
        std::string id = "BS_p" + std::to_string(++n);
        const SavedItem* r = Stored(id);
        ASSERT_TRUE(r) << id;
        EXPECT_EQ(r->sprite.framed == 1, c.framed) << c.w << "x" << c.h;
        EXPECT_FALSE(std::filesystem::exists(path)) << "the game's own copy is deleted after reading";
        // The pad stands at a finished import here, so the category is chosen again for the next
        // round.
        ChooseBackPieces();
    }
}

// A picture is decoded and encoded off the frame: the pad is busy until it is stored, turns away a
// second answer meanwhile, and stores the picture's own pixels. A pad that goes away half-way
// leaves no picture behind.
TEST_F(ImportPad, APictureImportSpansFramesWhileThePadIsBusy) {
    ChooseBackPieces();
    // The pattern makes mistakes visible: red changes with every pixel, green with every row, and
    // every seventh pixel is partly clear. Pixel 301 is red 45, green 1, alpha 40, so swapped rows
    // or colours altered by their alpha would fail the exact comparison below.
    std::vector<Color32> px(std::size_t(300) * 200);
    for (std::size_t i = 0; i < px.size(); ++i)
        px[i] = {std::uint8_t(i), std::uint8_t(i / 300), 90, std::uint8_t(i % 7 ? 255 : 40)};
    auto path = cache_.Path() / "velmora-import-big.png";
    ASSERT_TRUE(Files::WriteBytes(path, Png::Encode(px, 300, 200).Value()));
    pad_->OnAndroidFilePicked(path.string());
    EXPECT_TRUE(pad_->Busy());
    EXPECT_EQ(pad_->PromptText(), PlayerImportButton::Importing);
    auto second = cache_.Path() / "velmora-import-second.png";
    ASSERT_TRUE(Files::WriteBytes(second, PngBytes(4, 4)));
    // Its copy must be gone on return, with no frame run in between.
    pad_->OnAndroidFilePicked(second.string());
    EXPECT_FALSE(std::filesystem::exists(second)) << "an answer while busy is turned away";
    FramesWhileBusy();
    EXPECT_EQ(pad_->PromptText(), "已完成");
    EXPECT_EQ(ImportedIds(), (std::vector<std::string>{"BS_p1"}));
    const SavedItem* r = Stored("BS_p1");
    ASSERT_TRUE(r);
    auto stored = Files::ReadBytes(StoreFiles::FolderPath() / r->sprite.file);
    ASSERT_TRUE(stored);
    auto image = Png::Decode(stored.Value());
    ASSERT_TRUE(image);
    EXPECT_EQ(image.Value().width, 300);
    EXPECT_TRUE(image.Value().pixels == px);

    ChooseBackPieces();
    auto before = Files::ListFiles(StoreFiles::FolderPath());
    // Written a second time because the first import deleted this copy after reading it.
    ASSERT_TRUE(Files::WriteBytes(path, Png::Encode(px, 300, 200).Value()));
    pad_->OnAndroidFilePicked(path.string());
    ASSERT_TRUE(pad_->Busy());
    Frames(1);
    // The frame before this lets the import get under way. The pointer is cleared next, as it
    // would refer to a destroyed component.
    scene_.Destroy(&pad_->GetObject());
    pad_ = nullptr;
    Frames(1);
    // Jobs already started run to their end first, and the frames after that deliver what they
    // posted. Only then would a picture stored too late show up in the comparison.
    Host::WaitForBackground();
    Frames(2);
    EXPECT_EQ(Files::ListFiles(StoreFiles::FolderPath()), before) << "no picture of the stopped import";
    EXPECT_EQ(ImportedIds(), (std::vector<std::string>{"BS_p1"}));
}

TEST_F(ImportPad, DesktopOpenFileRouteImportsThePickedFile) {
    ChooseBackPieces();
    // Stands for a folder of the player's own, outside the cache, so the original and the game's
    // copy can be told apart.
    TempFolder player;
    auto picture = player.Path() / "发卡.png";
    ASSERT_TRUE(Files::WriteBytes(picture, PngBytes(40, 30)));
    // The answer is queued first, because the chooser takes it when it opens. ImportChosenCategory
    // is called directly, as "sure" closes the pad after a finished import and the last pick here
    // follows one.
    auto desktopPick = [&](ChooserAnswer answer) {
        FileChooser::QueueAnswer(std::move(answer));
        pad_->ImportChosenCategory();
        Host::WaitForBackground();
        Frames(2); // the reply comes back as a message, delivered at the next frame
        FramesWhileBusy();
    };

    // A cancelled choice leaves the step and category as they were, so the next pick needs no new
    // taps.
    desktopPick(ChooserAnswer::Cancelled());
    EXPECT_TRUE(ImportedIds().empty());
    EXPECT_FALSE(pad_->Finished());

    desktopPick(ChooserAnswer::Picked(picture.string()));
    EXPECT_EQ(ImportedIds(), (std::vector<std::string>{"BS_p1"}));
    EXPECT_EQ(pad_->PromptText(), "已完成");
    EXPECT_TRUE(std::filesystem::exists(picture)) << "the player's file stays";
    for (const auto& name : Files::ListFiles(cache_.Path()))
        EXPECT_EQ(name.find("velmora-import-"), std::string::npos) << "the game's copy is deleted: " << name;

    std::ofstream(player.Path() / "notes.txt") << "not a picture";
    desktopPick(ChooserAnswer::Picked((player.Path() / "notes.txt").string()));
    EXPECT_EQ(pad_->PromptText(), PlayerImportButton::PickPsdOrPng) << "routed by extension";
    EXPECT_TRUE(Files::ListFiles(cache_.Path()).empty()) << "that copy is deleted too";
}

// A picked copy whose answer the pad does not act on (busy, or at a step without a route) goes.
TEST_F(ImportPad, AnAnswerNotActedOnLeavesNoCopy) {
    // The contents are no real PSD, so these files serve only to see whether they are deleted.
    auto copy = [&](const char* name) {
        auto p = cache_.Path() / name;
        std::ofstream(p) << "picked";
        return p;
    };
    pad_->OpenChoice(); // step Modes
    auto atModes = copy("velmora-import-1.psd");
    pad_->OnAndroidFilePicked(atModes.string());
    EXPECT_FALSE(std::filesystem::exists(atModes));

    Tap("SelectPad/InputCategory (1)");
    Tap("SelectPad/InputCategory");
    pad_->OnAndroidFilePicked(GroupedFile(cache_, "velmora-import-2.psd"));
    ASSERT_TRUE(pad_->Busy());
    auto whileBusy = copy("velmora-import-3.psd");
    pad_->OnAndroidFilePicked(whileBusy.string());
    EXPECT_FALSE(std::filesystem::exists(whileBusy));
    auto desktopWhileBusy = copy("velmora-import-4.psd");
    // The desktop reply arrives as a message to the object by name, handled at the next frame. The
    // pad must still be busy after that frame, or the reply might have met an idle pad and the
    // check would prove nothing.
    Host::SendMessage("ButtonInput", "OnDesktopFilePicked", desktopWhileBusy.string());
    Frames(1);
    ASSERT_TRUE(pad_->Busy());
    EXPECT_FALSE(std::filesystem::exists(desktopWhileBusy));
    FramesWhileBusy();
    EXPECT_EQ(pad_->PromptText(), "已完成") << "the running import is not disturbed";
    // Covers the running import's own copy too, which also carries the prefix.
    EXPECT_TRUE(Files::ListFiles(cache_.Path()).empty());
}

// A copy is deleted only if it lies in the cache folder and has the right name. Each of the other
// files breaks one of these: the name in a player's folder, the prefix on a folder instead of a
// file, a path that climbs out of the cache, and a link to a player's file.
TEST_F(ImportPad, OnlyTheGamesOwnCopiesAreDeleted) {
    TempFolder player;
    auto make = [](const std::filesystem::path& p) {
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << "x";
        return p;
    };
    auto own = make(cache_.Path() / "velmora-import-17.psd");
    auto playersNamed = make(player.Path() / "velmora-import-2.png");
    auto playersFolder = make(player.Path() / "velmora-import-pics" / "coat.psd");
    auto climbing = make(player.Path() / "velmora-import-3.psd");
    auto link = cache_.Path() / "velmora-import-link.psd";
    std::filesystem::create_symlink(playersNamed, link);
    PlayerImportButton::ReleaseWebFile(own.string());
    PlayerImportButton::ReleaseWebFile(playersNamed.string());
    PlayerImportButton::ReleaseWebFile(playersFolder.string());
    // Builds a path that begins with the cache folder but leads elsewhere: with the cache at
    // /tmp/a and the file in /tmp/b it reads /tmp/a/../b/velmora-import-3.psd. Comparing only the
    // beginning of the text would take it for the game's own.
    PlayerImportButton::ReleaseWebFile(
        (cache_.Path() / ".." / climbing.lexically_relative(cache_.Path().parent_path())).string());
    PlayerImportButton::ReleaseWebFile(link.string());
    EXPECT_FALSE(std::filesystem::exists(own));
    EXPECT_TRUE(std::filesystem::exists(playersNamed));
    EXPECT_TRUE(std::filesystem::exists(playersFolder));
    EXPECT_TRUE(std::filesystem::exists(climbing));
    EXPECT_TRUE(std::filesystem::exists(playersNamed)) << "a link in the cache never deletes its target";
    // None of these paths is created by the test. The first two show that the temporary folder has
    // to match from the start of the path, not somewhere inside it.
    EXPECT_TRUE(PlayerImportButton::IsOwnImportCopy("/tmp/velmora-import/a.png"));
    EXPECT_FALSE(PlayerImportButton::IsOwnImportCopy("/data/tmp/velmora-import.png"));
    EXPECT_FALSE(PlayerImportButton::IsOwnImportCopy("/sdcard/Download/coat.psd"));
}
