// The outfit save file and the save key.
#include "actions/AvatarOutfitPersistence.h"
#include "actions/AvatarClearButton.h"
#include "actions/AvatarSaveButton.h"
#include "data/ClothingCatalog.h"
#include "platform/core/Log.h"
#include "platform/host/Host.h"
#include "platform/io/Files.h"
#include "platform/ui/Button.h"
#include "tests/avatar/AvatarFixture.h"

namespace AvatarTest {
namespace {

using Velmora::Actions::AvatarOutfitPersistence;
using Velmora::Actions::AvatarSaveButton;
using Velmora::Data::ClothingCatalog;

// Gives each test a new avatar and a small catalog: a save holds item ids, and loading looks them
// up again in catalog_.
class OutfitSaves : public AvatarFixture {
  protected:
    void SetUp() override {
        AvatarFixture::SetUp();
        StandardLayers();
        MakeAvatar();
        for (const char* id : {"YF_1", "YF_2"})
            catalog_.items.push_back(Item("YF", id));
        catalog_.items.push_back(Item("WB", "WB_1"));
    }
    void Wear(std::initializer_list<const char*> ids) {
        // ASSERT_TRUE leaves only this helper when it fails; the calling test goes on with the
        // failure recorded.
        for (const char* id : ids)
            ASSERT_TRUE(avatar_->Equip(catalog_.Find(id))) << id;
    }
    std::vector<std::string> Worn() {
        std::vector<std::string> ids;
        // YF is asked before WB, so expected lists name YF ids first. Other layers, such as RM, do
        // not show up here.
        for (const char* layer : {"YF", "WB"})
            avatar_->CollectWornItemIds(layer, &ids);
        return ids;
    }
    // Worked out from the id at the time of the call, so it follows a change of characterId.
    std::filesystem::path SavePath() { return AvatarOutfitPersistence::GetSavePath(avatar_->CharacterId()); }

    ClothingCatalog catalog_;
};

TEST_F(OutfitSaves, OneFilePerCharacterWithAPortableName) {
    struct Case {
        std::string id, file;
    } cases[] = {
        {"", "Default.json"},  {"BodyPanel", "BodyPanel.json"},
        {"a/b", "a_b.json"},   {"/\\:", "___.json"},
        {"..", "...json"},     {std::string("x\0y", 3), "x_y.json"},
        {"衣柜", "衣柜.json"},
    };
    for (const Case& c : cases) {
        // The characters /, \, : and NUL each become an underscore, so three of them give ___. Two
        // dots only gain the suffix and end up as an ordinary file name. The NUL case passes its
        // length of 3, since the string would otherwise end after x.
        std::filesystem::path p = AvatarOutfitPersistence::GetSavePath(c.id);
        EXPECT_EQ(p.filename().string(), c.file) << c.id;
        EXPECT_EQ(p.parent_path(), Folders::Data() / "VelmoraSaves");
    }
    EXPECT_TRUE(Files::IsFolder(Folders::Data() / "VelmoraSaves")); // made even for a read
}

TEST_F(OutfitSaves, SaveThenLoadBringsTheOutfitBack) {
    Wear({"YF_2", "WB_1"});
    avatar_->characterId = "Orvane";
    AvatarOutfitPersistence::Save(avatar_);
    auto text = Files::ReadText(SavePath());
    ASSERT_TRUE(text);
    EXPECT_NE(text.Value().find("\n    \"characterId\": \"Orvane\""), std::string::npos); // indented
    // One entry in the folder means the write left no helper file beside the save.
    EXPECT_EQ(Files::ListFiles(SavePath().parent_path()), std::vector<std::string>{"Orvane.json"});

    avatar_->ClearClothes();
    // Another top is worn first, so the load has to replace the outfit rather than add to it.
    Wear({"YF_1"});
    EXPECT_TRUE(AvatarOutfitPersistence::TryLoad(avatar_, &catalog_));
    EXPECT_EQ(Worn(), (std::vector<std::string>{"YF_2", "WB_1"}));

    avatar_->characterId = "Someone else"; // no file of its own
    EXPECT_FALSE(AvatarOutfitPersistence::TryLoad(avatar_, &catalog_));
    EXPECT_EQ(Worn(), (std::vector<std::string>{"YF_2", "WB_1"}));
    EXPECT_FALSE(AvatarOutfitPersistence::TryLoad(nullptr, &catalog_));
    AvatarOutfitPersistence::Save(nullptr);
}

TEST_F(OutfitSaves, DamagedFilesCountAsMissingAndLeaveTheOutfitAlone) {
    struct Case {
        const char* text;
        bool loads;
        bool warns;
    } cases[] = {
        {"", false, false},
        {"null", false, false},
        {"{\"slots\": [", false, true},
        {"[1, 2]", false, true},
        {"{\"slots\": \"YF_1\"}", false, true},
        {"{\"layerColors\": [{\"layerName\": \"YF\", \"r\": 1e999}]}", false, true},
        {"{\"slots\": [{\"layerName\": \"YF\", \"itemId\": 7}]}", false, true},
        {"{}", true, false}, // an empty outfit is an outfit: nothing worn
    };
    for (const Case& c : cases) {
        // Each row starts from YF_2 again, because a row that loads leaves the avatar bare. 1e999
        // is well-formed JSON but beyond a double's range, so it counts as damage.
        avatar_->ClearClothes();
        Wear({"YF_2"});
        // Asking for the path also makes the folder, so the text can be written without a save
        // before it.
        ASSERT_TRUE(Files::WriteText(SavePath(), c.text));
        LogCapture log;
        EXPECT_EQ(AvatarOutfitPersistence::TryLoad(avatar_, &catalog_), c.loads) << c.text;
        EXPECT_EQ(log.Count(LogLevel::Warning), c.warns ? 1u : 0u) << c.text;
        EXPECT_EQ(Worn(), c.loads ? std::vector<std::string>{} : std::vector<std::string>{"YF_2"}) << c.text;
        EXPECT_EQ(Files::ReadText(SavePath()), c.text); // the file stays for the next save to replace
    }
}

TEST_F(OutfitSaves, SaveKeyRaisesSavedOnlyAfterAWrite) {
    Object* key = scene_.CreateObject("SaveButton");
    auto* save = key->AddComponent<AvatarSaveButton>();
    ASSERT_NE(key->GetComponent<Button>(), nullptr);
    int saved = 0;
    save->Saved.Add([&] { ++saved; });
    {
        LogCapture log;
        key->GetComponent<Button>()->Clicked.Invoke(); // no avatar: it does not look one up
        EXPECT_TRUE(log.Has(LogLevel::Warning, "[AvatarSaveButton] 未指定 BodyAvatar"));
        EXPECT_EQ(saved, 0);
    }
    save->SetTargetAvatar(avatar_);
    save->SetCatalog(&catalog_);
    Wear({"YF_1"});
    key->GetComponent<Button>()->Clicked.Invoke();
    EXPECT_EQ(saved, 1);
    std::string first = Files::ReadText(SavePath()).Value();

    // A write that cannot finish keeps the earlier save, tells the player and raises nothing.
    Wear({"YF_2"});
    // The write stops before the new file takes the old one's place. The switch is static, so it
    // is turned off right after the save, before a later write could meet it.
    Files::SimulateCrashBeforeRename(true);
    {
        LogCapture log;
        save->Save();
        Files::SimulateCrashBeforeRename(false);
        EXPECT_EQ(saved, 1);
        EXPECT_TRUE(log.Contains("[AvatarSaveButton] 保存穿搭失败："));
        // The toast is queued for the UI thread, so the queue is drained before the log is
        // searched for it.
        Host::DrainUiThread();
        EXPECT_TRUE(log.Has(LogLevel::Info, "[Toast] 保存失败"));
    }
    EXPECT_EQ(Files::ReadText(SavePath()), first);
    avatar_->ClearClothes();
    EXPECT_TRUE(save->Load());
    EXPECT_EQ(Worn(), std::vector<std::string>{"YF_1"});
}

TEST_F(OutfitSaves, ClearKeyWithoutABinderKeepsWhatTheAvatarKeepsOnClear) {
    catalog_.items.push_back(Item("RM", "RM_1"));
    avatar_->keepOnClear = {"RM"};
    Wear({"RM_1", "YF_1", "WB_1"});
    Object* key = scene_.CreateObject("ClearButton");
    auto* clear = key->AddComponent<Velmora::Actions::AvatarClearButton>();
    key->GetComponent<Button>()->Clicked.Invoke(); // finds the scene's avatar itself
    EXPECT_EQ(clear->TargetAvatar(), avatar_);
    // Worn() does not ask the RM layer, so an empty list does not contradict the kept body; the
    // sprites below tell the two apart.
    EXPECT_TRUE(Worn().empty());
    EXPECT_TRUE(Part("RM/S1")->sprite.Get()); // the body keeps its picture
    EXPECT_FALSE(Part("YF/S1")->sprite.Get());

    // The key can find an avatar in the scene by itself, so the object has to go as well as the
    // target. avatar_ dangles afterwards.
    scene_.DestroyImmediate(avatarObject_);
    clear->SetTargetAvatar(nullptr);
    LogCapture log;
    clear->Clear();
    EXPECT_TRUE(log.Has(LogLevel::Warning, "[AvatarClearButton] 未指定 BodyAvatar"));
}

} // namespace
} // namespace AvatarTest
