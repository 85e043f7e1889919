// The wardrobe in the shipped scene: launch order, the grid, taps, delete and the two tag levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "actions/ActiveAvatarBinder.h"
#include "actions/AvatarRandomButton.h"
#include "actions/AvatarSaveButton.h"
#include "avatar/ActiveCharacter.h"
#include "data/Game.h"
#include "import/ImportedSave.h"
#include "import/ImportedWardrobe.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/host/WorkerJob.h"
#include "platform/image/Png.h"
#include "platform/io/Files.h"
#include "platform/io/JsonRecord.h"
#include "platform/io/Settings.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollView.h"
#include "tests/support/MainSceneSandbox.h"
#include "tinting/LayerColorController.h"
#include "wardrobe/WardrobeController.h"
#include "wardrobe/WardrobeTag.h"
#include "wardrobe/WardrobeTagNavigator.h"

using namespace Velmora::Platform;
using Velmora::Avatar::ActiveAvatarBinder;
using Velmora::Avatar::ActiveCharacter;
using Velmora::Avatar::BodyAvatar;
using Velmora::Import::ImportedSave;
using Velmora::Import::ImportedWardrobe;
using Velmora::Wardrobe::ClothingPlotView;
using Velmora::Wardrobe::WardrobeController;
using Velmora::Wardrobe::WardrobeTag;
using Velmora::Wardrobe::WardrobeTagNavigator;

namespace {

class MainSceneWardrobe : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetQuiet(true);
        ASSERT_TRUE(main_.loaded.Ok()) << main_.loaded.Error();
        Run(3);
        wardrobe = scene.FindComponent<WardrobeController>();
        binder = scene.FindComponent<ActiveAvatarBinder>();
        character = Velmora::Data::Game::Get().Find<ActiveCharacter>();
        ASSERT_TRUE(wardrobe && binder && character && character->Bound());
        nav = wardrobe->tagNavigator.Get();
        avatar = character->ActiveAvatar();
    }
    void TearDown() override { Log::SetQuiet(false); }
    void Run(int frames) { main_.Run(frames); }
    void TapTag(const std::string& name) {
        Object* o = scene.Find(name);
        ASSERT_TRUE(o) << name;
        o->GetComponent<WardrobeTag>()->NotifySelected();
    }
    // The grid as the player sees it: the active plots' names in their order.
    std::vector<std::string> Shown() const {
        std::vector<std::string> out;
        for (Object* c : wardrobe->contentRoot->Children())
            if (c->ActiveSelf()) out.push_back(c->Name());
        return out;
    }
    ClothingPlotView* Plot(const std::string& id) {
        Object* o = scene.Find("Plot_" + id);
        return o ? o->GetComponent<ClothingPlotView>() : nullptr;
    }
    bool Worn(const std::string& id) { return avatar->IsWearing(wardrobe->Catalog()->Find(id)); }

    Velmora::Testing::MainSceneSandbox main_;
    Scene& scene = main_.scene;
    WardrobeController* wardrobe = nullptr;
    ActiveAvatarBinder* binder = nullptr;
    ActiveCharacter* character = nullptr;
    WardrobeTagNavigator* nav = nullptr;
    BodyAvatar* avatar = nullptr;
};

TEST_F(MainSceneWardrobe, LaunchDressesTheActiveTemplateAndOpensTheFirstTag) {
    ASSERT_TRUE(avatar);
    EXPECT_EQ(avatar->characterId, "BodyPanel");
    EXPECT_TRUE(scene.Find("BodyPanel")->ActiveSelf());
    EXPECT_FALSE(scene.FindPath("Canvas/Orvane")->ActiveSelf());
    for (const char* id : {"RM_1", "YJ_1", "HF_1", "YF_1", "KZ_1", "XZ_1"})
        EXPECT_TRUE(Worn(id)) << id;
    EXPECT_EQ(wardrobe->TargetAvatar(), avatar);
    EXPECT_EQ(wardrobe->CurrentCategory(), "人模");
    std::vector<std::string> shown = Shown();
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown[0], "Plot_Empty");
    EXPECT_TRUE(Plot("RM_1")->GetObject().FindChild("Select")->ActiveSelf()); // worn mark
    // Tags without items are hidden; "角" never shows.
    EXPECT_FALSE(scene.FindPath("Canvas/Maleta/TagA/未分类")->ActiveSelf());
}

TEST_F(MainSceneWardrobe, TapsWearTakeOffAndTheEmptyPlotClears) {
    TapTag("衣服");
    std::vector<std::string> expected{"Plot_Empty"};
    for (const auto* item : ImportedWardrobe::MergeTag(wardrobe->Catalog(), "衣服"))
        expected.push_back("Plot_" + item->itemId);
    EXPECT_EQ(Shown(), expected); // the empty plot, then the merged order
    ClothingPlotView* yf2 = Plot("YF_2");
    ASSERT_TRUE(yf2);
    yf2->GetObject().GetComponent<Button>()->Clicked.Invoke();
    EXPECT_TRUE(Worn("YF_2"));
    EXPECT_FALSE(Worn("YF_1")); // one top at a time
    yf2->GetObject().GetComponent<Button>()->Clicked.Invoke();
    EXPECT_FALSE(Worn("YF_2"));
    Plot("YF_1")->GetObject().GetComponent<Button>()->Clicked.Invoke();
    Plot("Empty")->GetObject().GetComponent<Button>()->Clicked.Invoke();
    EXPECT_FALSE(Worn("YF_1"));

    // Back to the first tag and again: reused plots keep the merged order.
    TapTag("人模");
    TapTag("衣服");
    EXPECT_EQ(Shown(), expected);
}

// The clear key puts the defaults on again: brows the player changed to are replaced by the
// default ones (not drawn beside them), and the colour panel of the tapped top goes away.
TEST_F(MainSceneWardrobe, TheClearKeyReplacesChangedBrowsAndHidesTheColourPanel) {
    auto tapPlot = [&](const std::string& id) {
        ClothingPlotView* plot = Plot(id);
        ASSERT_TRUE(plot) << id;
        plot->GetObject().GetComponent<Button>()->Clicked.Invoke();
    };
    auto tapClear = [&] {
        Object* key = scene.Find("ClearButton");
        ASSERT_TRUE(key);
        key->GetComponent<Button>()->Clicked.Invoke();
    };
    auto browsWorn = [&] {
        std::vector<std::string> ids;
        avatar->CollectWornItemIds("MS", &ids);
        return ids;
    };
    TapTag("眉毛");
    ASSERT_EQ(browsWorn(), std::vector<std::string>{"MS_1"});
    tapPlot("MS_1"); // off
    tapPlot("MS_2");
    ASSERT_EQ(browsWorn(), std::vector<std::string>{"MS_2"});
    tapClear();
    EXPECT_EQ(browsWorn(), std::vector<std::string>{"MS_1"});
    EXPECT_EQ(avatar->FindBackLayer("MS"), nullptr);
    EXPECT_FALSE(Plot("MS_2")->GetObject().FindChild("Select")->ActiveSelf());
    EXPECT_TRUE(Plot("MS_1")->GetObject().FindChild("Select")->ActiveSelf());
    tapPlot("MS_2"); // after the clear's defaults the brows pair as usual
    EXPECT_EQ(browsWorn(), (std::vector<std::string>{"MS_1", "MS_2"}));
    tapPlot("MS_2");
    main_.Run(6);
    scene.Find("RandomButton")->GetComponent<Button>()->Clicked.Invoke(); // starts with a clear
    ASSERT_EQ(browsWorn(), std::vector<std::string>{"MS_1"});
    tapPlot("MS_2"); // and after a random outfit
    EXPECT_EQ(browsWorn(), (std::vector<std::string>{"MS_1", "MS_2"}));

    auto* panel = scene.FindComponent<Velmora::Tinting::LayerColorController>(Inactive::Include);
    ASSERT_TRUE(panel);
    TapTag("衣服");
    tapPlot("YF_2");
    tapPlot("YF_1");
    ASSERT_TRUE(panel->HasTintTarget());
    tapClear();
    EXPECT_TRUE(Worn("YF_1"));
    EXPECT_FALSE(panel->HasTintTarget());
}

TEST_F(MainSceneWardrobe, DeleteIsForGoodAndTheDeletingPlotIsLeftAlone) {
    TapTag("衣服");
    ClothingPlotView* yf1 = Plot("YF_1");
    ASSERT_TRUE(yf1 && Worn("YF_1"));
    Handle<Object> gone = yf1->GetObject().GetHandle();
    yf1->OnPointerDown(PointerEventData{});
    Run(90);
    ASSERT_TRUE(yf1->IsArmed());
    yf1->GetObject().FindChild("delete")->GetComponent<Button>()->Clicked.Invoke();
    EXPECT_FALSE(Worn("YF_1")); // taken off first
    EXPECT_TRUE(ImportedSave::Get().IsDeleted("YF_1"));
    wardrobe->RebuildPlots(); // a rebuild during the pop-away leaves it in place
    EXPECT_TRUE(gone);
    EXPECT_TRUE(gone->GetComponent<ClothingPlotView>()->IsDeleting());
    Run(60);
    EXPECT_FALSE(gone);
    for (const std::string& name : Shown())
        EXPECT_NE(name, "Plot_YF_1");

    // The clear key's defaults leave out the deleted top, which has no plot to take it off by.
    scene.Find("ClearButton")->GetComponent<Button>()->Clicked.Invoke();
    EXPECT_FALSE(Worn("YF_1"));
    EXPECT_TRUE(Worn("KZ_1"));
}

// The grid follows the store by itself: an item deleted elsewhere leaves the grid by the next
// frame, whether the grid is on screen or not, with no one telling the grid.
TEST_F(MainSceneWardrobe, TheGridFollowsTheStoresChanges) {
    TapTag("衣服");
    struct Case {
        const char* deleted;
        bool gridActive;
    } cases[] = {{"YF_2", true}, {"YF_3", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deleted);
        auto shown = [&] {
            std::vector<std::string> names = Shown();
            return std::find(names.begin(), names.end(), std::string("Plot_") + c.deleted) != names.end();
        };
        ASSERT_TRUE(shown());
        wardrobe->GetObject().SetActive(c.gridActive);
        ImportedSave::Get().DeleteOne(wardrobe->Catalog()->Find(c.deleted));
        Run(1);
        wardrobe->GetObject().SetActive(true);
        EXPECT_FALSE(shown());
        EXPECT_TRUE(Plot("YF_1") && Plot("YF_1")->GetObject().ActiveSelf());
        EXPECT_TRUE(Worn("YF_1"));
    }
}

TEST_F(MainSceneWardrobe, TwoLevelsOfTags) {
    struct Case {
        const char* parent;
        const char* column;
    } cases[] = {{"头发", "TagB"}, {"其它饰品", "TagC"}};
    for (const Case& c : cases) {
        TapTag(c.parent);
        EXPECT_TRUE(nav->IsBusy()) << c.parent;
        EXPECT_TRUE(Shown().empty()) << c.parent; // the page is parked
        Object* column = scene.FindPath(std::string("Canvas/Maleta/") + c.column);
        Object* back = column->FindChild("Back");
        back->GetComponent<WardrobeTag>()->NotifySelected(); // ignored while the columns move
        Run(90);
        EXPECT_FALSE(nav->IsBusy()) << c.parent;
        EXPECT_TRUE(nav->InSubLevel()) << c.parent;
        EXPECT_FALSE(scene.FindPath("Canvas/Maleta/TagA")->ActiveSelf()) << c.parent;
        EXPECT_TRUE(column->ActiveSelf()) << c.parent;
        EXPECT_FLOAT_EQ(column->Rect().anchoredPosition.x, nav->shownX) << c.parent;
        EXPECT_TRUE(wardrobe->CurrentCategory().empty()) << c.parent;
        back->GetComponent<WardrobeTag>()->NotifySelected();
        Run(90);
        EXPECT_FALSE(nav->InSubLevel()) << c.parent;
        EXPECT_TRUE(scene.FindPath("Canvas/Maleta/TagA")->ActiveSelf()) << c.parent;
        EXPECT_FALSE(column->ActiveSelf()) << c.parent;
    }
    // A leaf of the sub column fills the grid.
    TapTag("头发");
    Run(90);
    TapTag("刘海");
    EXPECT_EQ(wardrobe->CurrentCategory(), "刘海");
    EXPECT_FALSE(Shown().empty());
}

TEST_F(MainSceneWardrobe, SwitchingTemplates) {
    binder->SelectByIndex(5); // clamped to the last
    EXPECT_EQ(character->ActiveIndex(), 1);
    EXPECT_EQ(character->ActiveTemplateId(), "Orvane");
    EXPECT_TRUE(scene.FindPath("Canvas/Orvane")->ActiveSelf());
    EXPECT_FALSE(scene.FindPath("Canvas/BodyPanel")->ActiveSelf());
    EXPECT_EQ(wardrobe->TargetAvatar()->characterId, "Orvane");
    EXPECT_EQ(character->characters[1].tagASlots.size(), 8u);
    EXPECT_TRUE(character->characters[1].tagASlots[0].icon);
    EXPECT_EQ(scene.FindPath("Canvas/Maleta/TagA")->Child(0)->Name(), "Hair");  // the profile renames
    EXPECT_FALSE(scene.FindPath("Canvas/Maleta/TagA")->Child(8)->ActiveSelf()); // beyond the profile

    // A binding without an avatar is refused before anything changes.
    character->characters[0].avatar = nullptr;
    LogCapture log;
    binder->SelectByIndex(0);
    EXPECT_TRUE(log.Contains("[VelmoraBinder] 模板「BodyPanel」未绑定 Avatar。"));
    EXPECT_EQ(character->ActiveIndex(), 1);
    EXPECT_TRUE(scene.FindPath("Canvas/Orvane")->ActiveSelf());
    binder->SelectByTemplateId("nobody");
    EXPECT_TRUE(log.Contains("[VelmoraBinder] 找不到模板「nobody」。"));
    EXPECT_TRUE(ActiveCharacter::IdsMatch("  orvane ", "Orvane"));
    EXPECT_FALSE(ActiveCharacter::IdsMatch("", ""));
}

// Nobody hands the keys the avatar: each asks the character when it acts, both ways.
TEST_F(MainSceneWardrobe, TheKeysWorkOnTheTemplateShown) {
    auto* random = scene.FindComponent<Velmora::Actions::AvatarRandomButton>(Inactive::Include);
    auto* save = scene.FindComponent<Velmora::Actions::AvatarSaveButton>(Inactive::Include);
    ASSERT_TRUE(random && save);
    binder->SelectByIndex(1);
    random->Randomize();
    EXPECT_EQ(random->TargetAvatar(), character->characters[1].avatar.Get());
    for (int index : {0, 1, 0}) {
        binder->SelectByIndex(index);
        save->Load();
        EXPECT_EQ(save->TargetAvatar(), character->characters[index].avatar.Get()) << index;
        EXPECT_EQ(wardrobe->TargetAvatar(), character->characters[index].avatar.Get()) << index;
    }
}

TEST_F(MainSceneWardrobe, BadDefaultsAndMissingParts) {
    LogCapture log;
    character->characters[0].defaultOutfitItemIds = {"YF_404", "YF_2"};
    character->ResetToDefaultOutfit();
    EXPECT_TRUE(log.Contains("[VelmoraBinder] 初始穿戴找不到「YF_404」"));
    EXPECT_TRUE(Worn("YF_2"));

    wardrobe->plotTemplate = nullptr;
    wardrobe->RebuildPlots();
    EXPECT_TRUE(log.Contains("[WardrobeController] 缺少 Content / Plot 预制体 / Catalog。"));
    wardrobe->SetTargetAvatar(nullptr);
    wardrobe->plotViews.clear();
    EXPECT_FALSE(wardrobe->CategoryHasSlots(""));
    EXPECT_TRUE(wardrobe->CategoryHasSlots("__back__"));
    EXPECT_TRUE(wardrobe->CategoryHasSlots("头发"));
}

} // namespace

// Frame by frame after the hanger key: the panel slides in and the tag column arrives with it
// once, then stays; it never slips back out to a sliver at the screen's edge.
TEST_F(MainSceneWardrobe, OpeningBringsTheTagColumnInOnce) {
    Object* column = scene.Find("TagA");
    ASSERT_TRUE(column);
    ASSERT_TRUE(main_.Tap("UI_CLOTH", 0));
    std::vector<float> xs;
    for (int i = 0; i < 60; ++i) {
        Run(1);
        auto p = PointerInput::ScreenPosition(*column);
        ASSERT_TRUE(p);
        xs.push_back(p->x);
    }
    int arrived = -1;
    for (std::size_t i = 0; i < xs.size(); ++i) {
        if (i > 0) {
            EXPECT_GE(xs[i], xs[i - 1]) << "the column moves back out at frame " << i;
        }
        if (arrived < 0 && xs[i] == xs.back()) arrived = static_cast<int>(i);
    }
    EXPECT_GT(xs.back(), xs.front()) << "the column came in";
    EXPECT_LE(arrived, 8) << "and stood still from its arrival on";
}

namespace {

// A store of n imported tops, each a small picture file of its own.
void WriteTops(int n) {
    std::filesystem::path store = Velmora::Import::StoreFiles::FolderPath();
    std::filesystem::create_directories(store);
    std::vector<Color32> px(16 * 20, Color32{90, 140, 200, 255});
    std::vector<std::uint8_t> png = Png::Encode(px, 16, 20).Value();
    ImportedSave::ImportManifest m;
    for (int i = 1; i <= n; ++i) {
        ImportedSave::SavedItem r;
        r.layerName = "YF";
        r.itemId = "YF_p" + std::to_string(i);
        r.sprite.file = "p" + std::to_string(i) + ".png";
        ASSERT_TRUE(Files::WriteBytes(store / r.sprite.file, png).Ok());
        m.items.push_back(r);
    }
    ASSERT_TRUE(Files::WriteText(store / ImportedSave::ManifestName, JsonRecord::Write(m)).Ok());
}

} // namespace

// The shipped scene with a store of many imported tops.
class MainSceneWardrobePictures : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetQuiet(true);
        ASSERT_TRUE(main.loaded.Ok()) << main.loaded.Error();
        Settings::SetInt(ImportedSave::BuiltinHiddenKey, 1);
        WriteTops(n);
        // The scene read the empty store as it loaded: read it again with the tops in it.
        if (ImportedWardrobe* r = ImportedWardrobe::Instance()) r->ClearAll();
        ImportedSave::Get().Forget();
        ImportedSave::Get().EnsureLoaded();
        main.Run(3);
        wardrobe = main.scene.FindComponent<WardrobeController>();
        ASSERT_TRUE(wardrobe);
    }
    void TearDown() override { Log::SetQuiet(false); }

    static constexpr int n = 300;
    Velmora::Testing::MainSceneSandbox main;
    WardrobeController* wardrobe = nullptr;
};

TEST_F(MainSceneWardrobePictures, ATagOfManyItemsDecodesWhatComesIntoViewAsItScrolls) {
    auto loaded = [&] {
        int count = 0;
        for (int i = 1; i <= n; ++i)
            if (ImportedWardrobe::Find("YF", "YF_p" + std::to_string(i))->sprite.Get()) ++count;
        return count;
    };
    auto pictured = [&](int i) {
        Object* o = main.scene.Find("Plot_YF_p" + std::to_string(i));
        Image* pic = o ? o->FindChild("Pic")->GetComponent<Image>() : nullptr;
        return pic && pic->Enabled() && pic->sprite.Get();
    };
    ASSERT_TRUE(main.Tap("UI_CLOTH"));
    wardrobe->ShowCategory("衣服", false);
    ASSERT_EQ(wardrobe->plotViews.size(), static_cast<std::size_t>(n + 3)); // with the catalog's three
    EXPECT_EQ(loaded(), 0); // the frame that builds the grid decodes nothing
    main.Run(30);
    int first = loaded();
    EXPECT_GT(first, 10);
    EXPECT_LT(first, n / 3); // the plots in view and a view's height on, not the whole tag
    EXPECT_TRUE(pictured(1));
    EXPECT_FALSE(pictured(n));

    ScrollView* scroll = wardrobe->GetObject().GetComponentInChildren<ScrollView>();
    ASSERT_TRUE(scroll);
    scroll->SetNormalizedPosition(1, 0); // to the end
    main.Run(30);
    EXPECT_TRUE(pictured(n));
    EXPECT_LT(loaded(), n * 2 / 3); // the middle, never in view, still waits
}

// A fixed clock (scripts, headless runs) gives the same frames however busy the machine: the
// plots that come into view show their pictures in the next frame, whatever the time budget.
TEST_F(MainSceneWardrobePictures, AFixedClockShowsWhatComesIntoViewAtOnce) {
    ASSERT_TRUE(main.Tap("UI_CLOTH"));
    wardrobe->ShowCategory("衣服", false);
    main.Run(2);
    ScrollView* scroll = wardrobe->GetObject().GetComponentInChildren<ScrollView>();
    ASSERT_TRUE(scroll);
    scroll->SetNormalizedPosition(1, 0); // to the end: the last plots wait for their pictures
    auto waitingAtTheEnd = [&] {
        int count = 0;
        for (int i = n - 11; i <= n; ++i)
            if (Object* o = main.scene.Find("Plot_YF_p" + std::to_string(i)))
                count += o->GetComponent<ClothingPlotView>()->PictureWaiting() ? 1 : 0;
        return count;
    };
    ASSERT_GT(waitingAtTheEnd(), 1);
    Velmora::Platform::WorkerJob::SetInline(true);
    wardrobe->ShowWaitingPictures(0); // no time at all: a slow machine
    Velmora::Platform::WorkerJob::SetInline(false);
    EXPECT_EQ(waitingAtTheEnd(), 0);
}

// The shipped pictures of a tag's plots in view are decoded together, not one a frame.
TEST_F(MainSceneWardrobe, ShippedPicturesInViewAreDecodedTogether) {
    ASSERT_TRUE(main_.Tap("UI_CLOTH"));
    std::vector<const Velmora::Data::ClothingItem*> items = wardrobe->Catalog()->GetItemsForTag("头饰");
    ASSERT_GE(items.size(), 6u);
    for (const Velmora::Data::ClothingItem* item : items)
        ASSERT_FALSE(item->sprite->TextureLoaded()) << item->itemId;
    wardrobe->ShowCategory("头饰", false);
    Run(2); // the frame that builds the grid, then the first that makes pictures
    for (const Velmora::Data::ClothingItem* item : items)
        EXPECT_TRUE(item->sprite->TextureLoaded()) << item->itemId;
}
