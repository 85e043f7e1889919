// The save pump: when outfit and picture changes reach the manifest, and what stops them.
#include "avatar/BodyAvatar.h"
#include "tests/import/StoreFixture.h"

namespace StoreTest {
namespace {

class Pump : public StoreFixture {
  protected:
    void SetUp() override {
        StoreFixture::SetUp();
        ImportedSave::Run().ActiveAvatarSource = [this]() -> Velmora::Avatar::BodyAvatar* {
            ++writes_;
            return nullptr;
        };
    }
    // A loaded store of `n` items with records (and a manifest on disk when `manifest`).
    void Loaded(int n, bool manifest = true) {
        Manifest m;
        for (int i = 0; i < n; ++i)
            m.items.push_back(Record("YF", "YF_p" + std::to_string(i), "p" + std::to_string(i) + ".png"));
        WriteManifest(m);
        ImportedSave::EnsureLoaded();
        if (!manifest) std::filesystem::remove(Store() / ImportedSave::ManifestName);
        writes_ = 0;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            scene_.Step(0.01f);
    }
    // Runs frames until `seconds` of real time have passed since the scene began.
    void Until(double seconds) {
        while (scene_.RealTime() + 1e-9 < seconds)
            scene_.Step(0.01f);
    }
    int writes_ = 0;
};

TEST_F(Pump, OutfitChangesAreWrittenOnce0_6sAfterTheFirst) {
    Loaded(1);
    ImportedSave::NoteOutfitChanged();
    Until(0.3);
    ImportedSave::NoteOutfitChanged(); // does not move the deadline
    Until(0.58);
    EXPECT_EQ(writes_, 0);
    Until(0.62);
    EXPECT_EQ(writes_, 1);
    EXPECT_TRUE(ReadManifest()->hasOutfit);
    Until(2);
    EXPECT_EQ(writes_, 1);
    EXPECT_FALSE(ImportedSave::Run().pumping);
}

TEST_F(Pump, AFullWriteStartsAtOnceAndTakesAFramePerItem) {
    Loaded(3);
    ImportedSave::RequestFullWrite();
    EXPECT_TRUE(ImportedSave::Run().pumping);
    Frames(2);
    EXPECT_EQ(writes_, 0);
    Frames(1);
    EXPECT_EQ(writes_, 1);
    EXPECT_EQ(ReadManifest()->items.size(), 3u);

    // An import while an outfit write waits ends the wait at the next frame.
    ImportedSave::NoteOutfitChanged();
    Frames(5);
    ImportedSave::RequestFullWrite();
    Frames(4);
    EXPECT_EQ(writes_, 2);
}

TEST_F(Pump, LosingFocusFlushesAWaitingWriteAtTheNextFrame) {
    Loaded(1);
    scene_.PostFocus(false); // nothing pending: nothing to flush
    Frames(1);
    EXPECT_FALSE(ImportedSave::Run().flush);
    EXPECT_FALSE(ImportedSave::Run().pumping);
    scene_.PostFocus(true);
    ImportedSave::NoteOutfitChanged();
    Frames(2);
    EXPECT_EQ(writes_, 0);
    scene_.PostFocus(false);
    Frames(1);
    EXPECT_EQ(writes_, 1);
}

TEST_F(Pump, NothingIsWrittenWithoutItemsOrWithoutAManifest) {
    struct Case {
        int items;
        bool manifest;
    } cases[] = {{0, true}, {2, false}};
    for (const Case& c : cases) {
        ImportedSave::Forget();
        if (ImportedWardrobe* r = ImportedWardrobe::Instance()) scene_.DestroyImmediate(&r->GetObject());
        std::filesystem::remove_all(Store());
        Loaded(c.items, c.manifest);
        ImportedSave::NoteOutfitChanged();
        Until(scene_.RealTime() + 1);
        EXPECT_EQ(Files::Exists(Store() / ImportedSave::ManifestName), c.manifest) << c.items;
        if (c.manifest) {
            EXPECT_FALSE(ReadManifest()->hasOutfit) << c.items;
        }
    }
}

TEST_F(Pump, AWriteRequestedUnderSuppressIsDropped) {
    Loaded(1);
    ImportedSave::SetSuppress(true);
    ImportedSave::NoteOutfitChanged(); // not even noted
    EXPECT_FALSE(ImportedSave::Run().outfitDirty);
    ImportedSave::RequestFullWrite(); // noted, and dropped when the write starts
    ImportedSave::SetSuppress(false);
    Frames(100);
    EXPECT_EQ(writes_, 0);
    EXPECT_FALSE(ImportedSave::Run().pumping);
}

TEST_F(Pump, ADeletionDuringAFullWriteWinsAndNothingMoreIsWritten) {
    Loaded(3);
    ImportedSave::RequestFullWrite();
    Frames(1);
    ImportedSave::DeleteOne(ImportedWardrobe::Find("", "YF_p1"));
    EXPECT_EQ(writes_, 1); // the deletion's own rewrite
    Frames(10);
    EXPECT_EQ(writes_, 1);
    auto m = ReadManifest();
    ASSERT_EQ(m->items.size(), 2u);
    EXPECT_FALSE(Files::Exists(Store() / "p1.png"));
}

// A reset between the frames of a full write must stop it at once: no pictures of items it no
// longer has, no store folder made again, and no out-of-space prompt for a folder it removed.
TEST_F(Pump, AResetStopsARunningWriteBeforeItsNextItem) {
    ImportedSave::EnsureLoaded();
    std::vector<std::string> prompts;
    ImportedSave::Run().NotifyStorage = [&](const std::string& p) { prompts.push_back(p); };
    for (int i = 0; i < 3; ++i)
        ImportedWardrobe::Ensure()->AddOrReplace(Fresh("YF", "YF_n" + std::to_string(i)));
    ImportedSave::RequestFullWrite();
    EXPECT_TRUE(Files::Exists(Store() / "YF_n0_f.png"));
    ImportedSave::Erase();
    for (int i = 0; i < 3; ++i)
        ImportedWardrobe::Ensure()->AddOrReplace(Fresh("YF", "YF_m" + std::to_string(i)));
    Frames(10);
    EXPECT_FALSE(Files::Exists(Store()));
    EXPECT_TRUE(prompts.empty());
    EXPECT_FALSE(ImportedSave::Run().book.Contains("YF_n1"));
}

TEST_F(Pump, AFailedPictureShowsThePromptAndKeepsTheManifest) {
    Loaded(1);
    std::string before = Files::ReadText(Store() / ImportedSave::ManifestName).Value();
    std::vector<std::string> prompts;
    ImportedSave::Run().NotifyStorage = [&](const std::string& p) { prompts.push_back(p); };
    std::filesystem::create_directories(Store() / "YF_new_f.png"); // the picture cannot go there
    ImportedWardrobe::Ensure()->AddOrReplace(Fresh("YF", "YF_new"));
    LogCapture log;
    ImportedSave::RequestFullWrite();
    Frames(5);
    EXPECT_EQ(prompts, (std::vector<std::string>{"本地空间不够，关掉页面后要重新导入。"}));
    EXPECT_TRUE(log.Contains("[Velmora] 本地保存失败："));
    EXPECT_EQ(Files::ReadText(Store() / ImportedSave::ManifestName).Value(), before);
    EXPECT_FALSE(ImportedSave::Run().pumping);
}

TEST_F(Pump, ThePumpRestartsAfterItsObjectIsGone) {
    Loaded(1);
    ImportedSave::NoteOutfitChanged();
    Frames(2);
    scene_.DestroyImmediate(&ImportedWardrobe::Instance()->GetObject());
    EXPECT_FALSE(ImportedSave::Run().pumping);
    ImportedWardrobe::Ensure()->AddOrReplace(Fresh("YF", "YF_p0"));
    ImportedSave::NoteOutfitChanged();
    Until(scene_.RealTime() + 0.7);
    EXPECT_EQ(writes_, 1);
}

TEST_F(Pump, AnOrderlyQuitWritesWhatIsPending) {
    Loaded(2);
    ImportedSave::NoteOutfitChanged();
    ImportedSave::FlushNow();
    EXPECT_EQ(writes_, 1);
    EXPECT_TRUE(ReadManifest()->hasOutfit);

    ImportedWardrobe::Ensure()->AddOrReplace(Fresh("KZ", "KZ_new"));
    ImportedSave::RequestFullWrite(); // a full write now takes three frames; quitting does not wait
    ImportedSave::FlushNow();
    auto m = ReadManifest();
    ASSERT_EQ(m->items.size(), 3u);
    EXPECT_EQ(m->items[2].sprite.file, "KZ_new_f.png");
    Frames(5);
    EXPECT_EQ(ReadManifest()->items.size(), 3u);
}

} // namespace
} // namespace StoreTest
