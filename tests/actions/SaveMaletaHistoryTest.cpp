// The suitcase: its index, room, saves, opening and deleting slots, and its page.
#include <chrono>
#include <thread>

#include "actions/SaveMaletaHistory.h"
#include "avatar/BodyAvatar.h"
#include "import/PlayerImportButton.h"
#include "pad/PadHost.h"
#include "platform/core/Log.h"
#include "platform/host/Host.h"
#include "platform/host/SaveTrouble.h"
#include "platform/render/RenderTexture.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tests/import/StoreFixture.h"
#include "tests/support/RenderTestSupport.h"

namespace StoreTest {
namespace {

using Velmora::Actions::MaletaFile;
using Velmora::Actions::MaletaRecord;
using Velmora::Actions::SaveMaletaHistory;
using Velmora::Pad::PadHost;

const char* IdA = "0123456789abcdef0123456789abcdef";
const char* IdB = "fedcba9876543210fedcba9876543210";

// The pad with the suitcase page as the scene has it: one model slot showing the built-in art.
class Suitcase : public StoreFixture {
  protected:
    void SetUp() override {
        StoreFixture::SetUp();
        art_ = Sprite::CreateFull(Texture::Create(2, 2));
        Object* canvas = scene_.CreateObject("Canvas");
        pad_ = scene_.CreateObject("Pad", canvas);
        Object* suitcase = scene_.CreateObject("SaveMaleta", pad_);
        scene_.CreateObject("Change", suitcase)->AddComponent<Text>();
        page1_ = scene_.CreateObject("Page1", suitcase);
        for (const char* key : {"SaveNow", "PreMaleta", "ClearMaleta"})
            scene_.CreateObject(key, page1_)->AddComponent<Button>();
        page2_ = scene_.CreateObject("Page2", suitcase);
        for (const char* key : {"back", "open", "delete"}) {
            Object* k = scene_.CreateObject(key, page2_);
            k->AddComponent<Button>();
            scene_.CreateObject("Text", k)->AddComponent<Text>()->color = {0.2f, 0.2f, 0.2f, 1};
        }
        Object* grid = scene_.CreateObject("ImageGrid", page2_);
        grid->AddComponent<GridLayoutGroup>();
        Object* slot = scene_.CreateObject("Slot", grid);
        slot->AddComponent<Button>();
        scene_.CreateObject("Image", slot)->AddComponent<Image>()->sprite = art_;
        scene_.CreateObject("Text", slot)->AddComponent<Text>()->text = "1";
    }
    void TearDown() override {
        Sprite::Destroy(art_);
        StoreFixture::TearDown();
    }
    SaveMaletaHistory* Wire() {
        history_ = SaveMaletaHistory::Wire();
        return history_;
    }
    std::filesystem::path Root() const { return data_.Path() / "VelmoraMaletas"; }
    void WriteIndex(const std::string& text) {
        std::filesystem::create_directories(Root());
        ASSERT_TRUE(Files::WriteText(Root() / "index.json", text));
    }
    static std::string Index(std::initializer_list<MaletaRecord> records) {
        return JsonRecord::Write(MaletaFile{records});
    }
    // A saved wardrobe on disk: one player item and its preview.
    void WriteSlot(const std::string& id, const std::string& itemId) {
        Manifest m;
        m.items = {Record("YF", itemId, "p0.png")};
        m.hasOutfit = true;
        m.outfit.slots = {{"YF", itemId}};
        WritePicture(Root() / id / "p0.png");
        WritePicture(Root() / id / "preview.png", 180, 180);
        ASSERT_TRUE(Files::WriteText(Root() / id / "manifest.json", JsonRecord::Write(m)));
    }
    std::vector<std::string> Ids() const {
        std::vector<std::string> out;
        for (const MaletaRecord& r : history_->Records())
            out.push_back(r.id);
        return out;
    }
    Button* SlotButton(int i) { return history_->Slots()[i].Get(); }
    Image* Preview(int i) { return SlotButton(i)->GetObject().FindChild("Image")->GetComponent<Image>(); }
    std::string Caption() {
        return scene_.FindPath("Canvas/Pad/SaveMaleta/Change")->GetComponent<Text>()->text;
    }
    // The damaged indexes kept aside, by content.
    std::vector<std::string> DamagedCopies() const {
        std::vector<std::string> out;
        for (const std::string& name : Files::ListFiles(Root()))
            if (name.starts_with("index.json.damaged-"))
                out.push_back(Files::ReadText(Root() / name).Value());
        return out;
    }
    void RemoveDamagedCopies() const {
        for (const std::string& name : Files::ListFiles(Root()))
            if (name.starts_with("index.json.damaged-")) std::filesystem::remove(Root() / name);
    }
    Color LabelColor(const char* key) {
        return page2_->FindChild(key)->FindChild("Text")->GetComponent<Text>()->color;
    }

    Handle<Sprite> art_;
    Object* pad_ = nullptr;
    Object* page1_ = nullptr;
    Object* page2_ = nullptr;
    SaveMaletaHistory* history_ = nullptr;
};

TEST_F(Suitcase, FirstStartWritesTheBuiltinRecordAlone) {
    ASSERT_TRUE(Wire());
    EXPECT_EQ(Ids(), std::vector<std::string>{"builtin"});
    EXPECT_EQ(Files::ReadText(Root() / "index.json"), R"({"slots":[{"id":"builtin","builtin":true}]})");
    // Six slots from one, numbered; the built-in record shows the scene's picture in slot 1.
    ASSERT_EQ(history_->Slots().size(), 6u);
    EXPECT_EQ(SlotButton(5)->GetObject().GetComponentInChildren<Text>(Inactive::Include)->text, "6");
    EXPECT_EQ(Preview(0)->sprite, art_);
    EXPECT_TRUE(Preview(0)->Enabled());
    EXPECT_FALSE(Preview(1)->Enabled());
    auto* grid = page2_->FindChild("ImageGrid")->GetComponent<GridLayoutGroup>();
    EXPECT_EQ(grid->constraint, GridLayoutGroup::Constraint::FixedColumnCount);
    EXPECT_EQ(grid->constraintCount, 3);
    EXPECT_NE(pad_->GetComponent<PadHost>(), nullptr);
}

TEST_F(Suitcase, OnlyOurOwnIdsComeInFromTheIndex) {
    // A hostile index must not reach a path: ".." would have Delete wipe the data folder.
    WriteIndex(Index({{"..", false},
                      {"", false},
                      {"../VelmoraImports", false},
                      {"0123456789ABCDEF0123456789ABCDEF", false},
                      {"builtin", false},
                      {IdA, true},
                      {IdA, false},
                      {IdA, false},
                      {"builtin", true}}));
    LogCapture log;
    Wire();
    EXPECT_EQ(Ids(), (std::vector<std::string>{IdA, "builtin"}));
    EXPECT_EQ(log.Count(LogLevel::Warning), 7u);
    EXPECT_TRUE(SaveMaletaHistory::SlotFolder("..").empty());
    EXPECT_TRUE(SaveMaletaHistory::SlotFolder("").empty());
    EXPECT_EQ(SaveMaletaHistory::SlotFolder(IdA), Root() / IdA);

    // Selecting and deleting what remains never leaves the suitcase's own folders.
    ASSERT_TRUE(Files::WriteText(data_.Path() / "keep.txt", "precious"));
    history_->Select(SlotButton(0));
    history_->Delete();
    EXPECT_EQ(Files::ReadText(data_.Path() / "keep.txt"), "precious");
}

TEST_F(Suitcase, MoreThanSixRecordsAreCutToSixAndDamagedIndexesAreKeptAside) {
    std::vector<MaletaRecord> many;
    for (int i = 0; i < 8; ++i)
        many.push_back({std::string(31, 'a') + char('0' + i), false});
    WriteIndex(JsonRecord::Write(MaletaFile{many}));
    Wire();
    EXPECT_EQ(history_->Records().size(), 6u);
    EXPECT_FALSE(history_->HasRoom());
    history_->Select(SlotButton(5));
    history_->Delete(); // the last visible one can go, and then there is room
    EXPECT_TRUE(history_->HasRoom());

    // Nothing readable: the built-in record, as at a first start; the file itself is kept aside
    // before the index is written again.
    for (const char* damaged : {"{\"slots\": [", "{\"slots\": \"x\"}", "[1]", "", "null"}) {
        WriteIndex(damaged);
        LogCapture log;
        history_->LoadRecords();
        EXPECT_EQ(Ids(), std::vector<std::string>{"builtin"}) << damaged;
        EXPECT_TRUE(log.Contains("[Velmora] 读衣柜列表失败：")) << damaged;
        EXPECT_EQ(DamagedCopies(), std::vector<std::string>{damaged});
        RemoveDamagedCopies();
    }
    WriteIndex(R"({"slots":[]})");
    history_->LoadRecords();
    EXPECT_TRUE(history_->Records().empty()); // a deleted built-in record stays deleted
    EXPECT_TRUE(DamagedCopies().empty());
}

// A damaged index loses no slot: the records it still holds stay, the whole slots it no longer
// names come back, and the file is kept aside before anything is written over it.
TEST_F(Suitcase, ADamagedIndexKeepsEverySlotOnDisk) {
    WriteSlot(IdA, "YF_a");
    WriteSlot(IdB, "YF_b");
    const std::string wrongRecord =
        std::string(R"({"slots":[{"id":")") + IdA + R"("},7,{"id":"builtin","builtin":true}]})";
    WriteIndex(wrongRecord);
    Wire();
    EXPECT_EQ(Ids(), (std::vector<std::string>{IdA, "builtin", IdB}));
    EXPECT_EQ(DamagedCopies(), std::vector<std::string>{wrongRecord});
    RemoveDamagedCopies();

    for (const char* empty : {"", "null", "{"}) {
        WriteIndex(empty);
        std::filesystem::last_write_time(Root() / IdB / "manifest.json",
                                         std::filesystem::file_time_type::clock::now() +
                                             std::chrono::hours(1));
        history_->LoadRecords();
        EXPECT_EQ(Ids(), (std::vector<std::string>{IdB, IdA, "builtin"})) << empty; // newest first
        EXPECT_EQ(DamagedCopies(), std::vector<std::string>{empty});
        RemoveDamagedCopies();
        history_->LoadRecords(); // the index written holds them all
        EXPECT_EQ(Ids(), (std::vector<std::string>{IdB, IdA, "builtin"})) << empty;
    }
    EXPECT_TRUE(Files::IsFolder(Root() / IdA));
    EXPECT_TRUE(Files::IsFolder(Root() / IdB));
}

// A delete takes the record out of the index before the folder goes: when the index cannot be
// written the folder stays whole, the player is told, and the slot is there at the next start.
TEST_F(Suitcase, ADeleteThatCannotWriteTheIndexLeavesTheSlotWhole) {
    WriteSlot(IdA, "YF_a");
    WriteIndex(Index({{IdA, false}, {"builtin", true}}));
    Wire();
    SaveTrouble::Reset();
    LogCapture log;
    history_->Select(SlotButton(0));
    Files::SimulateCrashBeforeRename(true);
    history_->Delete();
    Files::SimulateCrashBeforeRename(false);
    Host::DrainUiThread();
    EXPECT_EQ(Ids(), std::vector<std::string>{"builtin"}) << "gone for this run";
    EXPECT_TRUE(log.Has(LogLevel::Info, std::string("[Toast] ") + SaveTrouble::Message));
    EXPECT_EQ(Files::ListFiles(Root() / IdA),
              (std::vector<std::string>{"manifest.json", "p0.png", "preview.png"}));
    history_->LoadRecords();
    EXPECT_EQ(Ids(), (std::vector<std::string>{IdA, "builtin"}));
    SaveTrouble::Reset();
}

// At start, after a whole read only: folders of saves cut off before their record, and links of
// slot folders, go; a link goes as a link; other names and the store are left alone.
TEST_F(Suitcase, UnlistedSlotFoldersGoAtStartOnlyAfterAWholeRead) {
    const std::string half = std::string(32, 'c'), linked = std::string(32, 'd');
    WriteSlot(IdA, "YF_a");
    WritePicture(Root() / half / "p0.png"); // no manifest: the save was cut off
    WritePicture(Store() / "p9.png");
    std::filesystem::create_directory_symlink("../VelmoraImports", Root() / linked);
    std::filesystem::create_directories(Root() / "notes");
    WriteIndex("{");
    LogCapture log;
    Wire(); // not read whole: nothing goes, the half folder is not listed
    EXPECT_EQ(Ids(), (std::vector<std::string>{IdA, "builtin"}));
    EXPECT_TRUE(Files::IsFolder(Root() / half));
    RemoveDamagedCopies();

    WriteIndex(Index({{IdA, false}, {linked, false}, {"builtin", true}}));
    history_->LoadRecords();
    EXPECT_EQ(Ids(), (std::vector<std::string>{IdA, "builtin"})) << "a slot folder that is a link is refused";
    EXPECT_TRUE(log.Contains("衣柜文件夹是链接"));
    EXPECT_EQ(Files::ListFolders(Root()), (std::vector<std::string>{IdA, "notes"}));
    std::error_code ec;
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(Root() / linked, ec)));
    EXPECT_TRUE(Files::IsFile(Store() / "p9.png"));
}

// A slot that cannot be copied in for want of room says so; the working wardrobe stays.
TEST_F(Suitcase, OpeningASlotOnAFullDiskSaysWhy) {
    Manifest working;
    working.items = {Record("KZ", "KZ_w", "p0.png")};
    WriteManifest(working);
    ImportedSave::Get().EnsureLoaded();
    WriteSlot(IdA, "YF_a");
    WriteIndex(Index({{IdA, false}, {"builtin", true}}));
    Wire();
    LogCapture log;
    history_->Select(SlotButton(0));
    Files::SimulateFullDisk(true);
    history_->Open();
    Files::SimulateFullDisk(false);
    Host::DrainUiThread();
    EXPECT_TRUE(log.Has(LogLevel::Info, "[Toast] 打不开这个衣柜：存储空间不够了"));
    EXPECT_EQ(RegisteredIds(), std::vector<std::string>{"KZ_w"});
    EXPECT_TRUE(Files::IsFile(Store() / "p0.png"));
}

TEST_F(Suitcase, CaptureSizesAndPreviewFit) {
    struct Case {
        Vector2 size;
        int side;
    } cases[] = {
        {{300.5f, 200}, 300}, {{301.5f, 200}, 302}, {{2000, 10}, 1024}, {{100, 100}, 180}, {{888, 888}, 888}};
    for (const Case& c : cases) {
        Object* o = scene_.CreateObject("Avatar");
        o->Rect().sizeDelta = c.size;
        auto* avatar = o->AddComponent<Velmora::Avatar::BodyAvatar>();
        EXPECT_EQ(SaveMaletaHistory::CaptureSize(*avatar), c.side) << c.size.x;
        scene_.DestroyImmediate(o);
    }
    auto fitted = Png::Decode(SaveMaletaHistory::FitPreview(PngBytes(300, 300)));
    ASSERT_TRUE(fitted);
    EXPECT_EQ(fitted.Value().width, 180);
    EXPECT_EQ(fitted.Value().height, 180);
    std::vector<std::uint8_t> notPng{'n', 'o', 't'}, exact = PngBytes(180, 180);
    EXPECT_EQ(SaveMaletaHistory::FitPreview(notPng), notPng);
    EXPECT_EQ(SaveMaletaHistory::FitPreview(exact), exact);
    EXPECT_TRUE(SaveMaletaHistory::FitPreview({}).empty());
}

TEST_F(Suitcase, SlotsShowPreviewsAndOnlyFilledOnesSelect) {
    WriteSlot(IdA, "YF_a");
    WritePicture(Root() / IdB / "preview.png", 2000, 2000); // far larger than any preview of ours
    WriteIndex(Index({{IdA, false}, {IdB, false}, {"builtin", true}}));
    Wire();
    EXPECT_TRUE(Preview(0)->Enabled());
    EXPECT_EQ(Preview(0)->sprite.Get()->GetTexture().Get()->Width(), 180);
    EXPECT_FALSE(Preview(1)->Enabled()); // refused, shown empty
    EXPECT_EQ(Preview(2)->sprite, art_); // the built-in art follows its record

    Color rest = LabelColor("open");
    EXPECT_FLOAT_EQ(rest.a, 0.45f); // no selection: open and delete are dimmed
    EXPECT_FALSE(page2_->FindChild("open")->GetComponent<Button>()->interactable);
    history_->Select(SlotButton(4)); // empty
    EXPECT_EQ(history_->Selected(), nullptr);
    history_->Select(SlotButton(1));
    EXPECT_EQ(history_->Selected(), SlotButton(1));
    EXPECT_FLOAT_EQ(LabelColor("open").a, 1);
    EXPECT_TRUE(page2_->FindChild("delete")->GetComponent<Button>()->interactable);
    ASSERT_NE(history_->Frame(), nullptr);
    EXPECT_EQ(history_->Frame()->Parent(), &SlotButton(1)->GetObject());
    EXPECT_EQ(history_->Frame()->SiblingIndex(), 0);

    // The frame picture: a 6-pixel white border around a clear middle, sliced.
    Texture* frame = SaveMaletaHistory::FrameSprite().Get()->GetTexture().Get();
    EXPECT_EQ(frame->GetPixel(5, 30).a, 255);
    EXPECT_EQ(frame->GetPixel(6, 30).a, 0);
    EXPECT_EQ(frame->GetPixel(57, 57).a, 0);
    EXPECT_EQ(frame->GetPixel(58, 57).a, 255);
    EXPECT_EQ(SaveMaletaHistory::FrameSprite().Get()->GetBorder().left, 6);
}

TEST_F(Suitcase, OpeningASlotBringsItsWardrobeAndAMissingOneIsRefused) {
    Manifest working;
    working.items = {Record("KZ", "KZ_w", "p0.png")};
    WriteManifest(working);
    ImportedSave::Get().EnsureLoaded();
    WriteSlot(IdA, "YF_a");
    WriteIndex(Index({{IdB, false}, {IdA, false}, {"builtin", true}})); // IdB's folder is gone
    Wire();
    PadHost::Show("SaveMaleta");

    LogCapture log;
    history_->Select(SlotButton(0));
    history_->Open();
    Host::DrainUiThread();
    EXPECT_EQ(RegisteredIds(), std::vector<std::string>{"KZ_w"}); // the working wardrobe as it was
    EXPECT_TRUE(Files::Exists(Store() / "p0.png"));
    EXPECT_TRUE(pad_->ActiveSelf()); // the pad stays, for another choice

    history_->Select(SlotButton(1));
    history_->Open();
    EXPECT_EQ(RegisteredIds(), std::vector<std::string>{"YF_a"});
    EXPECT_FALSE(pad_->ActiveSelf());
    EXPECT_EQ(Ids(), (std::vector<std::string>{IdB, IdA, "builtin"})); // opening changes no record
}

TEST_F(Suitcase, DeletingRemovesTheRecordAndItsFolder) {
    WriteSlot(IdA, "YF_a");
    WriteIndex(Index({{IdA, false}, {"builtin", true}}));
    Wire();
    history_->Select(SlotButton(1));
    history_->Delete(); // the built-in record goes too, without a folder to touch
    EXPECT_EQ(Ids(), std::vector<std::string>{IdA});
    EXPECT_TRUE(Files::IsFolder(Root() / IdA));
    EXPECT_EQ(history_->Selected(), nullptr);
    history_->Select(SlotButton(0));
    history_->Delete();
    EXPECT_TRUE(history_->Records().empty());
    EXPECT_FALSE(Files::Exists(Root() / IdA));
    EXPECT_EQ(Files::ReadText(Root() / "index.json"), R"({"slots":[]})");
    history_->Open(); // nothing selected: nothing happens
    history_->Delete();
}

TEST_F(Suitcase, SavingNeedsRoomAndThePlayersOwnClothes) {
    ImportedSave::Get().EnsureLoaded();
    Wire();
    LogCapture log;
    history_->SaveNow(); // nothing imported yet
    Host::DrainUiThread();
    EXPECT_TRUE(log.Has(LogLevel::Info, "[Toast] 请先导入模板"));
    EXPECT_FALSE(history_->Saving());
    EXPECT_EQ(Files::ListFolders(Root()), std::vector<std::string>{});

    WriteIndex(Index({{IdA, false},
                      {IdB, false},
                      {"builtin", true},
                      {std::string(32, '1'), false},
                      {std::string(32, '2'), false},
                      {std::string(32, '3'), false}}));
    history_->LoadRecords();
    history_->SaveNow();
    EXPECT_EQ(Caption(), SaveMaletaHistory::ChangeFull);
    EXPECT_FALSE(history_->Saving());
}

TEST_F(Suitcase, OpeningThePadShowsTheSavePageAndBindingTwiceHooksOnce) {
    Wire();
    Wire();
    int opened = 0;
    page2_->FindChild("open")->GetComponent<Button>()->Clicked.Add([&] { ++opened; });
    std::size_t handlers = page1_->FindChild("PreMaleta")->GetComponent<Button>()->Clicked.Count();
    EXPECT_EQ(handlers, 1u);
    history_->ShowHistory();
    EXPECT_FALSE(page1_->ActiveSelf());
    EXPECT_TRUE(page2_->ActiveSelf());
    history_->OpenPad();
    EXPECT_TRUE(pad_->ActiveSelf());
    EXPECT_TRUE(page1_->ActiveSelf());
    EXPECT_FALSE(page2_->ActiveSelf());
    EXPECT_EQ(Caption(), SaveMaletaHistory::ChangeHome);
    EXPECT_EQ(history_->Selected(), nullptr);
}

} // namespace
} // namespace StoreTest

namespace StoreTest {
namespace {

class SuitcaseSave : public Suitcase {
  protected:
    void SetUp() override {
        Suitcase::SetUp();
        Manifest working;
        working.items = {Record("KZ", "KZ_w", "p0.png")};
        WriteManifest(working);
        ImportedSave::Get().EnsureLoaded();
        Object* avatar = scene_.CreateObject("Avatar");
        avatar->Rect().sizeDelta = {300.5f, 200};
        avatar->AddComponent<Velmora::Avatar::BodyAvatar>();
        Wire();
        history_->OpenPad(); // the save page shows; the history page, and this component, are hidden
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            scene_.Step(1 / 60.f);
    }
    // Frames until the save is over (its files are written on a worker, ~10 s at most).
    void UntilSaved() {
        for (int i = 0; i < 2000 && history_->Saving(); ++i) {
            Frames(1);
            if (history_->Saving()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
};

TEST_F(SuitcaseSave, ASaveLandsInTheFirstSlotWithItsPreview) {
    VELMORA_REQUIRE_GPU();
    history_->SaveNow();
    history_->SaveNow(); // a second press while saving is ignored
    EXPECT_TRUE(history_->Saving());
    UntilSaved();
    EXPECT_FALSE(history_->Saving());
    ASSERT_EQ(history_->Records().size(), 2u);
    const std::string id = history_->Records()[0].id;
    EXPECT_EQ(history_->Records()[1].id, "builtin");
    EXPECT_TRUE(SaveMaletaHistory::IsValidRecord(history_->Records()[0]));
    auto preview = Png::Decode(Files::ReadBytes(Root() / id / "preview.png").Value());
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview.Value().width, 180);
    EXPECT_EQ(preview.Value().height, 180);
    EXPECT_TRUE(Files::Exists(Root() / id / "manifest.json"));
    EXPECT_EQ(Files::ListFolders(Root()), std::vector<std::string>{id});
    EXPECT_EQ(Caption(), SaveMaletaHistory::ChangeHome);
}

// A save that has begun is finished: closing the pad does not drop it, and neither the working
// wardrobe's clear nor opening a slot acts before it is done.
TEST_F(SuitcaseSave, ASaveOutlivesThePadAndClearWaitsForIt) {
    VELMORA_REQUIRE_GPU();
    scene_.CreateObject("InputPad")->AddComponent<Velmora::Import::PlayerImportButton>();
    std::size_t targets = RenderTexture::LiveCount();
    LogCapture log;
    history_->SaveNow();
    ASSERT_TRUE(history_->Saving());
    PadHost::Close();
    history_->ClearWorking(); // the suitcase's own clear, pressed before the pad closed
    Host::DrainUiThread();
    EXPECT_TRUE(log.Has(LogLevel::Info, "[Toast] 正在储存..."));
    EXPECT_EQ(ImportedSave::Get().CountPlayerItems(), 1);
    Frames(1);
    EXPECT_TRUE(history_->Saving());
    UntilSaved();
    Host::DrainUiThread();
    ASSERT_EQ(history_->Records().size(), 2u);
    const std::string id = history_->Records()[0].id;
    EXPECT_TRUE(Files::Exists(Root() / id / "manifest.json"));
    EXPECT_TRUE(Files::Exists(Root() / id / "preview.png"));
    EXPECT_FALSE(log.Contains("请先导入模板"));
    EXPECT_EQ(RenderTexture::LiveCount(), targets);
    EXPECT_EQ(scene_.Find("VelmoraExportCanvas", Inactive::Include), nullptr);
    history_->ClearWorking(); // once saved, the clear goes ahead
    EXPECT_EQ(ImportedSave::Get().CountPlayerItems(), 0);
}

TEST_F(SuitcaseSave, NoSlotOpensWhileASaveCopiesTheWorkingStore) {
    history_->SaveNow();
    ASSERT_TRUE(history_->Saving());
    history_->Select(SlotButton(0)); // the built-in wardrobe would replace the store
    history_->Open();
    EXPECT_TRUE(pad_->ActiveSelf());
    EXPECT_EQ(ImportedSave::Get().CountPlayerItems(), 1);
    UntilSaved();
}

} // namespace
} // namespace StoreTest
