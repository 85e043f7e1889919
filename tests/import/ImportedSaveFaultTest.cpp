// Faults that would lose the player's work: torn manifests, damaged manifests, the stale-picture
// sweep racing an import, hostile names from files, and snapshots that are not there.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "platform/host/SaveTrouble.h"
#include "platform/host/Toast.h"
#include "tests/import/StoreFixture.h"

namespace StoreTest {
namespace {

const char* SlotId = "fedcba9876543210fedcba9876543210";

class StoreFaults : public StoreFixture {
  protected:
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            scene_.Step(0.01f);
    }
    void PlayerStore(int n) {
        Manifest m;
        for (int i = 0; i < n; ++i)
            m.items.push_back(Record("YF", "YF_p" + std::to_string(i), "p" + std::to_string(i) + ".png"));
        WriteManifest(m);
    }
    std::vector<std::string> Pictures() const {
        std::vector<std::string> out;
        for (const std::string& f : Files::ListFiles(Store()))
            if (StoreFiles::IsStoreFileName(f)) out.push_back(f);
        return out;
    }
};

// A child process rewrites a large manifest in a loop and is killed at random moments.
TEST_F(StoreFaults, AKillDuringAManifestWriteNeverLeavesATornManifest) {
    PlayerStore(400);
    ImportedSave::Get().EnsureLoaded();
    std::mt19937 random(12345);
    int torn = 0, checked = 0;
    for (int round = 0; round < 25; ++round) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (;;)
                WriteAllNow();
        }
        std::this_thread::sleep_for(std::chrono::microseconds(2000 + random() % 20000));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        auto text = Files::ReadText(Store() / ImportedSave::ManifestName);
        ASSERT_TRUE(text);
        ++checked;
        auto read = JsonRecord::Read<Manifest>(text.Value());
        if (!read || !read.Value().record || read.Value().record->items.size() != 400) ++torn;
    }
    EXPECT_EQ(checked, 25);
    EXPECT_EQ(torn, 0);
}

TEST_F(StoreFaults, ADamagedManifestKeepsEveryPlayerPictureOnDisk) {
    PlayerStore(3);
    ASSERT_TRUE(Files::WriteText(Store() / ImportedSave::ManifestName,
                                 R"({"version":1,"items":[{"itemId":"YF_p0","spr)"));
    ImportedSave::Get().EnsureLoaded();
    EXPECT_FALSE(Files::Exists(Store() / ImportedSave::ManifestName));

    // New pictures do not take the old names, and neither an import nor a deletion sweeps them.
    auto picture = ImportedSave::Get().Take(CutSprite());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Data.file, "p3.png");
    auto item = std::make_shared<ClothingItem>();
    item->layerName = "YF";
    item->itemId = "YF_p9";
    ImportedSave::Get().Attach(item.get(), picture, nullptr, nullptr, nullptr, nullptr);
    ImportedSave::Get().AddOrReplace(item);
    ImportedSave::Get().RequestFullWrite();
    Frames(5);
    ClothingItem catalogItem;
    catalogItem.itemId = "KZ_1";
    ImportedSave::Get().DeleteOne(&catalogItem);
    EXPECT_EQ(Pictures(), (std::vector<std::string>{"p0.png", "p1.png", "p2.png", "p3.png"}));
    std::size_t asides = 0;
    for (const std::string& f : Files::ListFiles(Store()))
        asides += f.rfind("manifest.json.damaged-", 0) == 0;
    EXPECT_EQ(asides, 1u);
    EXPECT_EQ(ReadManifest()->items.size(), 1u);

    // A later run still sweeps nothing while the damaged manifest lies beside the pictures.
    Restart();
    WriteAllNow();
    EXPECT_EQ(Pictures(), (std::vector<std::string>{"p0.png", "p1.png", "p2.png", "p3.png"}));

    // Resets keep the old store aside instead of deleting it.
    ImportedSave::Get().Erase();
    std::size_t keptFolders = 0;
    for (const std::string& f : Files::ListFolders(data_.Path()))
        keptFolders += f.rfind("VelmoraImports.damaged-", 0) == 0;
    EXPECT_EQ(keptFolders, 1u);
}

TEST_F(StoreFaults, APictureImportedWhileAFullWriteRunsSurvivesTheSweep) {
    PlayerStore(4);
    ImportedSave::Get().EnsureLoaded();
    ImportedSave::Get().RequestFullWrite(); // takes four frames
    Frames(1);
    // A second import cuts its pictures now; its item joins the registry only later.
    auto waiting = ImportedSave::Get().Take(CutSprite());
    auto attached = ImportedSave::Get().Take(CutSprite());
    ASSERT_TRUE(waiting && attached);
    auto item = std::make_shared<ClothingItem>();
    item->layerName = "KZ";
    item->itemId = "KZ_p1";
    ImportedSave::Get().Attach(item.get(), attached, nullptr, nullptr, nullptr, nullptr);
    Frames(6);
    EXPECT_TRUE(Files::Exists(Store() / waiting->Data.file));
    EXPECT_TRUE(Files::Exists(Store() / attached->Data.file));
    ImportedSave::Get().AddOrReplace(item);
    ImportedSave::Get().RequestFullWrite();
    Frames(8);
    EXPECT_EQ(ReadManifest()->items.size(), 5u);
    EXPECT_TRUE(Files::Exists(Store() / attached->Data.file));
}

TEST_F(StoreFaults, HostileNamesAndIdsTouchNothingOutsideTheStore) {
    auto victim = data_.Path() / "victim.png";
    WritePicture(victim);
    auto far = data_.Path() / "VelmoraMaletas" / "victim.png";
    WritePicture(far);
    PlayerStore(1);
    ASSERT_TRUE(Files::CreateFolder(Store() / "sub"));
    WritePicture(Store() / "sub" / "nested.png");
    ASSERT_TRUE(Files::WriteText(Store() / "notes.txt", "not a picture"));
    std::filesystem::create_symlink(victim, Store() / "link.png");
    ImportedSave::Get().EnsureLoaded();
    WriteAllNow(); // the sweep takes our own pictures only
    EXPECT_TRUE(Files::Exists(Store() / "link.png"));
    EXPECT_TRUE(Files::Exists(Store() / "sub" / "nested.png"));
    EXPECT_TRUE(Files::Exists(Store() / "notes.txt"));

    // A snapshot whose manifest names pictures outside, put in place and written back.
    auto slot = data_.Path() / "VelmoraMaletas" / SlotId;
    Manifest hostile;
    hostile.hasOutfit = true;
    hostile.items = {Record("YF", "YF_h1", "../victim.png"), Record("YF", "YF_h2", "../../victim.png"),
                     Record("YF", "YF_h3", "p5.png", "/etc/hostname.png")};
    ASSERT_TRUE(Files::CreateFolder(slot));
    WritePicture(slot / "p5.png");
    ASSERT_TRUE(Files::WriteText(slot / "manifest.json", JsonRecord::Write(hostile)));
    ASSERT_TRUE(ImportedSave::Get().UseSnapshot(slot));
    EXPECT_EQ(RegisteredIds(), (std::vector<std::string>{"YF_h3"}));
    ImportedSave::Get().EnsureResident(ImportedSave::Get().Find("", "YF_h3"));
    EXPECT_FALSE(ImportedSave::Get().Find("", "YF_h3")->outlineSprite.Get());
    auto other = data_.Path() / "VelmoraMaletas" / "0000000000000000000000000000000a";
    ASSERT_TRUE(WriteSnapshot(other, nullptr));
    EXPECT_EQ(Files::ListFiles(other), (std::vector<std::string>{"manifest.json", "p5.png"}));
    WriteAllNow();

    // Slot folders the store did not make are refused outright.
    for (auto bad : {data_.Path() / "VelmoraMaletas" / "..", data_.Path() / "VelmoraMaletas",
                     data_.Path() / "VelmoraMaletas" / "" / "..", std::filesystem::path("/tmp")}) {
        EXPECT_FALSE(ImportedSave::Get().UseSnapshot(bad)) << bad;
        EXPECT_FALSE(WriteSnapshot(bad, nullptr)) << bad;
    }
    EXPECT_EQ(RegisteredIds(), (std::vector<std::string>{"YF_h3"}));
    EXPECT_TRUE(Files::Exists(victim));
    EXPECT_TRUE(Files::Exists(far));
    EXPECT_TRUE(Files::Exists(data_.Path() / "VelmoraMaletas" / SlotId / "manifest.json"));
}

// A full or read-only disk: deletions are done in memory, the player is told once, and what
// could not be written goes out at the next write that can (here the orderly quit).
TEST_F(StoreFaults, DeletionsThatCannotBeWrittenAreToldOnceAndWrittenLater) {
    PlayerStore(3);
    ImportedSave::Get().EnsureLoaded();
    SaveTrouble::Reset();
    LogCapture log;
    Files::SimulateCrashBeforeRename(true);
    for (const char* id : {"YF_p0", "YF_p1"})
        ImportedSave::Get().DeleteOne(ImportedSave::Get().Find("", id));
    ClothingItem catalogItem;
    catalogItem.itemId = "KZ_1";
    ImportedSave::Get().DeleteOne(&catalogItem);
    Files::SimulateCrashBeforeRename(false);
    EXPECT_EQ(RegisteredIds(), (std::vector<std::string>{"YF_p2"})) << "the game goes on from memory";
    EXPECT_TRUE(ImportedSave::Get().IsDeleted("KZ_1"));
    std::size_t toasts = 0;
    for (const auto& e : log.Entries())
        toasts += e.text == std::string("[Toast] ") + SaveTrouble::Message;
    EXPECT_EQ(toasts, 1u);
    Object* toast = scene_.Find("Toast", Inactive::Include);
    ASSERT_TRUE(toast && toast->GetComponent<ToastView>());
    EXPECT_EQ(toast->GetComponent<ToastView>()->text, SaveTrouble::Message);

    ImportedSave::Get().FlushNow();
    Restart();
    EXPECT_EQ(RegisteredIds(), (std::vector<std::string>{"YF_p2"}));
    EXPECT_TRUE(ImportedSave::Get().IsDeleted("KZ_1"));
    EXPECT_EQ(Pictures(), (std::vector<std::string>{"p2.png"}));

    // The last item too: the quit rewrites the manifest that still names it.
    Files::SimulateCrashBeforeRename(true);
    ImportedSave::Get().DeleteOne(ImportedSave::Get().Find("", "YF_p2"));
    Files::SimulateCrashBeforeRename(false);
    ImportedSave::Get().FlushNow();
    Restart();
    Frames(2); // the start's sweep
    EXPECT_TRUE(RegisteredIds().empty());
    EXPECT_TRUE(Pictures().empty());
    SaveTrouble::Reset();
}

// Pictures of an import cut off before its manifest was written go at the next start, but only
// when the manifest was read whole; links and other files stay.
TEST_F(StoreFaults, PicturesNothingNamesGoAtStartAfterAWholeRead) {
    PlayerStore(2);
    ImportedSave::Get().EnsureLoaded();
    auto picture = ImportedSave::Get().Take(CutSprite());
    ASSERT_TRUE(picture);
    auto item = std::make_shared<ClothingItem>();
    item->layerName = "YF";
    item->itemId = "YF_p9";
    ImportedSave::Get().Attach(item.get(), picture, nullptr, nullptr, nullptr, nullptr);
    ImportedSave::Get().AddOrReplace(item);
    Files::SimulateCrashBeforeRename(true); // killed before the manifest is written
    ImportedSave::Get().RequestFullWrite();
    Frames(5);
    Files::SimulateCrashBeforeRename(false);
    TempFolder outside;
    WritePicture(outside / "holiday.png");
    std::filesystem::create_symlink(outside / "holiday.png", Store() / "p5.png");
    ASSERT_TRUE(Files::CreateFolder(Store() / "p6.png"));
    EXPECT_EQ(Pictures(), (std::vector<std::string>{"p0.png", "p1.png", "p2.png", "p5.png"}));

    // A manifest read in part names only some of the pictures: nothing goes.
    auto whole = Files::ReadText(Store() / ImportedSave::ManifestName).Value();
    ASSERT_TRUE(Files::WriteText(Store() / ImportedSave::ManifestName,
                                 whole.substr(0, whole.size() - 2) + R"(,{"itemId":7}]})"));
    Restart();
    EXPECT_EQ(Pictures(), (std::vector<std::string>{"p0.png", "p1.png", "p2.png", "p5.png"}));
    for (const std::string& f : Files::ListFiles(Store()))
        if (StoreFiles::IsDamagedManifestName(f)) {
            ASSERT_TRUE(Files::DeleteFile(Store() / f));
        }

    ASSERT_TRUE(Files::WriteText(Store() / ImportedSave::ManifestName, whole));
    Restart();
    // The sweep waits until the frame after the first one has ended, so the first frame is not
    // held back by listing the folder.
    Frames(1);
    EXPECT_EQ(Pictures(), (std::vector<std::string>{"p0.png", "p1.png", "p2.png", "p5.png"}));
    Frames(1);
    EXPECT_EQ(RegisteredIds(), (std::vector<std::string>{"YF_p0", "YF_p1"}));
    EXPECT_EQ(Pictures(), (std::vector<std::string>{"p0.png", "p1.png", "p5.png"}));
    EXPECT_TRUE(Files::IsFolder(Store() / "p6.png"));
    EXPECT_TRUE(Files::Exists(outside / "holiday.png"));

    // No manifest at all, as when the first import is cut off: nothing names them either.
    ASSERT_TRUE(Files::DeleteFile(Store() / ImportedSave::ManifestName));
    Restart();
    Frames(2);
    EXPECT_EQ(Pictures(), (std::vector<std::string>{"p5.png"}));
    EXPECT_TRUE(Files::Exists(outside / "holiday.png"));
}

// Links where the store keeps its things: the sweep, the writes and the erase never reach what a
// link leads to; a linked store folder is moved aside at start; a linked data folder is followed where it is
// named.
TEST_F(StoreFaults, LinkedFoldersNeverLeadTheStoreOutside) {
    TempFolder outside;
    auto planted = [&] {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(outside.Path()))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    WritePicture(outside / "holiday.png");
    ASSERT_TRUE(Files::WriteText(outside / "manifest.json", R"({"items":[]})"));
    const std::vector<std::string> before = planted();
    auto importOne = [&](const std::string& id) {
        auto picture = ImportedSave::Get().Take(CutSprite());
        if (!picture) return false;
        auto item = std::make_shared<ClothingItem>();
        item->layerName = "YF";
        item->itemId = id;
        ImportedSave::Get().Attach(item.get(), picture, nullptr, nullptr, nullptr, nullptr);
        ImportedSave::Get().AddOrReplace(item);
        ImportedSave::Get().RequestFullWrite();
        Frames(5);
        return true;
    };

    // The store folder is a link at start: the link is moved aside, the store starts afresh.
    std::filesystem::create_directories(data_.Path());
    std::filesystem::create_directory_symlink(outside.Path(), Store());
    {
        LogCapture log;
        ImportedSave::Get().EnsureLoaded();
        EXPECT_TRUE(log.Contains("[Velmora] 导入文件夹是链接，已移开："));
    }
    EXPECT_TRUE(importOne("YF_p1"));
    EXPECT_FALSE(StoreFiles::IsLink(Store()));
    EXPECT_EQ(ReadManifest()->items.size(), 1u);
    EXPECT_EQ(planted(), before);

    // A manifest that is a link is not read through: it is kept aside, and the store starts afresh.
    Restart();
    ASSERT_TRUE(Files::DeleteFile(Store() / ImportedSave::ManifestName));
    Manifest theirs;
    theirs.items = {Record("YF", "YF_x1", "holiday.png")};
    ASSERT_TRUE(Files::WriteText(outside / "theirs.json", JsonRecord::Write(theirs)));
    std::filesystem::create_symlink(outside / "theirs.json", Store() / ImportedSave::ManifestName);
    Restart();
    EXPECT_TRUE(RegisteredIds().empty());
    EXPECT_FALSE(Files::Exists(Store() / ImportedSave::ManifestName));
    std::filesystem::remove(outside / "theirs.json");
    EXPECT_EQ(planted(), before);
    EXPECT_TRUE(importOne("YF_p1"));

    // It becomes a link during the run: writes, the sweep and the erase stop at the link.
    std::filesystem::rename(Store(), data_.Path() / "real");
    std::filesystem::create_directory_symlink(outside.Path(), Store());
    {
        LogCapture log;
        WriteAllNow();
        EXPECT_TRUE(log.Contains("[Velmora] 本地保存失败："));
    }
    EXPECT_FALSE(importOne("YF_p2"));
    ImportedSave::Get().FlushNow();
    ImportedSave::Get().Erase();
    EXPECT_FALSE(Files::Exists(Store()));
    EXPECT_EQ(planted(), before);

    // The data folder the player named is a link: it is followed once, where it is named, and the
    // store then keeps its things in the real folder, as it would without the link.
    TempFolder linkedParent;
    auto linkedData = linkedParent.Path() / "data";
    std::filesystem::create_directory_symlink(outside.Path(), linkedData);
    {
        LogCapture log;
        Folders::SetData(linkedData);
        EXPECT_TRUE(log.Contains("leads through a link"));
    }
    EXPECT_EQ(Folders::Data(), std::filesystem::canonical(outside.Path()));
    ImportedSave::Get().Forget();
    ImportedSave::Get().EnsureLoaded();
    EXPECT_TRUE(importOne("YF_p3"));
    EXPECT_TRUE(Files::Exists(outside / ImportedSave::FolderName / ImportedSave::ManifestName));
    EXPECT_TRUE(Files::Exists(outside / "holiday.png")) << "the sweep keeps to the store folder";
    Folders::SetData(data_.Path());
}

TEST_F(StoreFaults, AMissingOrBadSnapshotLeavesTheStoreAsItWas) {
    PlayerStore(2);
    ImportedSave::Get().EnsureLoaded();
    auto bad = data_.Path() / "VelmoraMaletas" / SlotId;
    ASSERT_TRUE(Files::CreateFolder(bad));
    ASSERT_TRUE(Files::WriteText(bad / "manifest.json", "{\"items\":[{\"itemId\""));
    for (auto slot : {data_.Path() / "VelmoraMaletas" / "00000000000000000000000000000000", bad}) {
        LogCapture log;
        EXPECT_FALSE(ImportedSave::Get().UseSnapshot(slot)) << slot;
        EXPECT_TRUE(log.Contains("[Velmora] 打开衣柜失败：")) << slot;
        EXPECT_EQ(RegisteredIds(), (std::vector<std::string>{"YF_p0", "YF_p1"})) << slot;
        EXPECT_EQ(Pictures(), (std::vector<std::string>{"p0.png", "p1.png"})) << slot;
        EXPECT_TRUE(ReadManifest()) << slot;
        EXPECT_TRUE(NotesOutfitChanges()) << slot;
    }
    EXPECT_EQ(Files::ListFolders(data_.Path()),
              (std::vector<std::string>{"VelmoraImports", "VelmoraMaletas"}));
}

} // namespace
} // namespace StoreTest
