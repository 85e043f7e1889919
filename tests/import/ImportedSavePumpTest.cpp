// The save pump: when outfit and picture changes reach the manifest, and what stops them.
#include "avatar/BodyAvatar.h"
#include "tests/import/StoreFixture.h"

namespace StoreTest {
namespace {

class Pump : public StoreFixture {
  protected:
    // A loaded store of `n` items with records (and a manifest on disk when `manifest`).
    void Loaded(int n, bool manifest = true) {
        Manifest m;
        for (int i = 0; i < n; ++i)
            m.items.push_back(Record("YF", "YF_p" + std::to_string(i), "p" + std::to_string(i) + ".png"));
        WriteManifest(m);
        ImportedSave::Get().EnsureLoaded();
        if (!manifest) std::filesystem::remove(Store() / ImportedSave::ManifestName);
        writes_ = 0;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            scene_.Step(0.01f);
            Poll();
        }
    }
    // Runs frames until `seconds` of real time have passed since the scene began.
    void Until(double seconds) {
        while (scene_.RealTime() + 1e-9 < seconds) {
            scene_.Step(0.01f);
            Poll();
        }
    }
    // Manifest writes so far. Every write marks the manifest as holding the outfit; the count
    // takes the mark off again, after each frame and when asked.
    int Writes() {
        Poll();
        return writes_;
    }
    void Poll() {
        auto m = ReadManifest();
        if (!m || !m->hasOutfit) return;
        ++writes_;
        m->hasOutfit = false;
        ASSERT_TRUE(Files::WriteText(Store() / ImportedSave::ManifestName, JsonRecord::Write(*m)));
    }
    int writes_ = 0;
};

TEST_F(Pump, OutfitChangesAreWrittenOnce0_6sAfterTheFirst) {
    Loaded(1);
    ImportedSave::Get().NoteOutfitChanged();
    Until(0.3);
    ImportedSave::Get().NoteOutfitChanged(); // does not move the deadline
    Until(0.58);
    EXPECT_EQ(Writes(), 0);
    Until(0.62);
    EXPECT_EQ(Writes(), 1);
    Until(2);
    EXPECT_EQ(Writes(), 1);
    EXPECT_FALSE(ImportedSave::Get().Pumping());
}

TEST_F(Pump, AFullWriteStartsAtOnceAndTakesAFramePerItem) {
    Loaded(3);
    ImportedSave::Get().RequestFullWrite();
    EXPECT_TRUE(ImportedSave::Get().Pumping());
    Frames(2);
    EXPECT_EQ(Writes(), 0);
    Frames(1);
    EXPECT_EQ(Writes(), 1);
    EXPECT_EQ(ReadManifest()->items.size(), 3u);

    // An import while an outfit write waits ends the wait at the next frame.
    ImportedSave::Get().NoteOutfitChanged();
    Frames(5);
    ImportedSave::Get().RequestFullWrite();
    Frames(4);
    EXPECT_EQ(Writes(), 2);
}

TEST_F(Pump, LosingFocusFlushesAWaitingWriteAtTheNextFrame) {
    Loaded(1);
    scene_.PostFocus(false); // nothing pending: nothing to flush
    Frames(1);
    EXPECT_FALSE(ImportedSave::Get().Pumping());
    scene_.PostFocus(true);
    ImportedSave::Get().NoteOutfitChanged();
    Frames(2);
    EXPECT_EQ(Writes(), 0);
    scene_.PostFocus(false);
    Frames(1);
    EXPECT_EQ(Writes(), 1);
}

TEST_F(Pump, NothingIsWrittenWithoutItemsOrWithoutAManifest) {
    struct Case {
        int items;
        bool manifest;
    } cases[] = {{0, true}, {2, false}};
    for (const Case& c : cases) {
        ImportedSave::Get().Forget();
        if (ImportedWardrobe* r = ImportedSave::Get().Registry()) scene_.DestroyImmediate(&r->GetObject());
        std::filesystem::remove_all(Store());
        Loaded(c.items, c.manifest);
        ImportedSave::Get().NoteOutfitChanged();
        Until(scene_.RealTime() + 1);
        EXPECT_EQ(Files::Exists(Store() / ImportedSave::ManifestName), c.manifest) << c.items;
        EXPECT_EQ(Writes(), 0) << c.items;
    }
}

TEST_F(Pump, TheOutfitPutOnAtStartIsNotWrittenBack) {
    Manifest m;
    m.hasOutfit = true;
    m.items = {Record("YF", "YF_p0", "p0.png")};
    WriteManifest(m);
    ImportedSave::Get().EnsureLoaded();
    m.hasOutfit = false; // the outfit is in memory now; a write would mark the file again
    ASSERT_TRUE(Files::WriteText(Store() / ImportedSave::ManifestName, JsonRecord::Write(m)));
    ASSERT_TRUE(PutOnPendingOutfit()); // the avatar changes, and tells the store
    EXPECT_FALSE(ImportedSave::Get().HasPendingWrite());
    Frames(100);
    EXPECT_EQ(Writes(), 0);
    EXPECT_FALSE(ImportedSave::Get().Pumping());
}

TEST_F(Pump, ADeletionDuringAFullWriteWinsAndNothingMoreIsWritten) {
    Loaded(3);
    ImportedSave::Get().RequestFullWrite();
    Frames(1);
    ImportedSave::Get().DeleteOne(ImportedSave::Get().Find("", "YF_p1"));
    EXPECT_EQ(Writes(), 1); // the deletion's own rewrite
    Frames(10);
    EXPECT_EQ(Writes(), 1);
    auto m = ReadManifest();
    ASSERT_EQ(m->items.size(), 2u);
    EXPECT_FALSE(Files::Exists(Store() / "p1.png"));
}

// A reset between the frames of a full write must stop it at once: no pictures of items it no
// longer has, no store folder made again, and no out-of-space prompt for a folder it removed.
TEST_F(Pump, AResetStopsARunningWriteBeforeItsNextItem) {
    ImportedSave::Get().EnsureLoaded();
    std::vector<std::string> prompts;
    auto heard = ImportedSave::Get().WriteFailed.Add([&](const std::string& p) { prompts.push_back(p); });
    for (int i = 0; i < 3; ++i)
        ImportedSave::Get().AddOrReplace(Fresh("YF", "YF_n" + std::to_string(i)));
    ImportedSave::Get().RequestFullWrite();
    EXPECT_TRUE(Files::Exists(Store() / "YF_n0_f.png"));
    ImportedSave::Get().Erase();
    for (int i = 0; i < 3; ++i)
        ImportedSave::Get().AddOrReplace(Fresh("YF", "YF_m" + std::to_string(i)));
    Frames(10);
    EXPECT_FALSE(Files::Exists(Store()));
    EXPECT_TRUE(prompts.empty());
    EXPECT_FALSE(Stored("YF_n1"));
    ImportedSave::Get().WriteFailed.Remove(heard);
}

TEST_F(Pump, AFailedPictureShowsThePromptAndKeepsTheManifest) {
    Loaded(1);
    std::string before = Files::ReadText(Store() / ImportedSave::ManifestName).Value();
    std::vector<std::string> prompts;
    auto heard = ImportedSave::Get().WriteFailed.Add([&](const std::string& p) { prompts.push_back(p); });
    std::filesystem::create_directories(Store() / "YF_new_f.png"); // the picture cannot go there
    ImportedSave::Get().AddOrReplace(Fresh("YF", "YF_new"));
    LogCapture log;
    ImportedSave::Get().RequestFullWrite();
    Frames(5);
    EXPECT_EQ(prompts, (std::vector<std::string>{"本地空间不够，关掉页面后要重新导入。"}));
    EXPECT_TRUE(log.Contains("[Velmora] 本地保存失败："));
    EXPECT_EQ(Files::ReadText(Store() / ImportedSave::ManifestName).Value(), before);
    EXPECT_FALSE(ImportedSave::Get().Pumping());
    ImportedSave::Get().WriteFailed.Remove(heard);
}

TEST_F(Pump, ThePumpRestartsAfterItsObjectIsGone) {
    Loaded(1);
    ImportedSave::Get().NoteOutfitChanged();
    Frames(2);
    scene_.DestroyImmediate(&ImportedSave::Get().Registry()->GetObject());
    EXPECT_FALSE(ImportedSave::Get().Pumping());
    ImportedSave::Get().AddOrReplace(Fresh("YF", "YF_p0"));
    ImportedSave::Get().NoteOutfitChanged();
    Until(scene_.RealTime() + 0.7);
    EXPECT_EQ(Writes(), 1);
}

TEST_F(Pump, AnOrderlyQuitWritesWhatIsPending) {
    Loaded(2);
    ImportedSave::Get().NoteOutfitChanged();
    ImportedSave::Get().FlushNow();
    EXPECT_EQ(Writes(), 1);

    ImportedSave::Get().AddOrReplace(Fresh("KZ", "KZ_new"));
    ImportedSave::Get().RequestFullWrite(); // a full write now takes three frames; quitting does not wait
    ImportedSave::Get().FlushNow();
    auto m = ReadManifest();
    ASSERT_EQ(m->items.size(), 3u);
    EXPECT_EQ(m->items[2].sprite.file, "KZ_new_f.png");
    Frames(5);
    EXPECT_EQ(ReadManifest()->items.size(), 3u);
}

} // namespace
} // namespace StoreTest
