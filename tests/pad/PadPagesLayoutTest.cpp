// The shipped pad pages, laid out. A key that wipes something at once must not sit under any key
// of a page that leads to it: a quick second tap after the key that opened the page would land on
// it (two taps on 返回 once cleared the whole wardrobe).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pad/PageStates.h"
#include "platform/image/Sprite.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tests/support/MainSceneSandbox.h"
#include "tests/support/WorldBoxes.h"

namespace {

using namespace Velmora::Platform;
using Velmora::Pad::PageStates;
using Velmora::Testing::Overlap;
using Velmora::Testing::WorldBox;

struct Key {
    std::string name;
    Rect box;
};

// Every key a finger can reach under the object now.
std::vector<Key> ReachableKeys(const Object& under) {
    std::vector<Key> out;
    for (Button* b : under.GetComponentsInChildren<Button>())
        if (b->Enabled() && b->interactable) out.push_back({b->GetObject().Name(), WorldBox(b->GetObject())});
    return out;
}

std::string Caption(const Object& key) {
    auto* t = key.GetComponentInChildren<Text>(Inactive::Include);
    return t ? t->text : std::string();
}

class PadPages : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(main.loaded.Ok()) << main.loaded.Error();
        main.Run(2);
    }
    Object& At(const std::string& path) {
        Object* o = main.scene.FindPath(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    void Tap(const std::string& path) {
        Object& o = At(path);
        ASSERT_TRUE(o.ActiveInHierarchy()) << path;
        main.Tap(o, 3);
    }
    // Fails for each key of the page now shown that covers one of the wiping keys.
    void ExpectClearOf(const std::vector<Key>& wiping, const std::string& page) {
        for (const Key& k : ReachableKeys(At("Canvas/Pad")))
            for (const Key& w : wiping)
                EXPECT_FALSE(Overlap(k.box, w.box)) << page << ": " << k.name << " covers " << w.name;
    }
    Velmora::Testing::MainSceneSandbox main;
};

TEST_F(PadPages, NoKeyOfAnImportStepCoversTheModePagesClearAndRestoreKeys) {
    const std::string pad = "Canvas/Pad/InputPad/";
    const Rect opener = WorldBox(At("Canvas/TopBar/ButtonInput"));
    Tap("Canvas/TopBar/ButtonInput");
    Object& cancel = At(pad + "cancel");
    Object& sure = At(pad + "sure");
    ASSERT_EQ(Caption(cancel), "清空衣柜");
    ASSERT_EQ(Caption(sure), "还原初始衣柜");
    const std::vector<Key> wiping{{"清空衣柜", WorldBox(cancel)}, {"还原初始衣柜", WorldBox(sure)}};
    for (const Key& w : wiping)
        EXPECT_FALSE(Overlap(w.box, opener)) << w.name << " under the import key";

    // Each step, reached as a player reaches it; its 返回 keys lead back to the mode page (a
    // category sub page's own 返回 to the first category page first).
    struct Step {
        const char* name;
        std::vector<std::string> taps;
        std::vector<std::string> back{"cancel"};
    } steps[] = {
        {"template", {"SelectPad/InputCategory"}},
        {"pairing", {"SelectPad/InputCategory (1)"}},
        {"tags", {"SelectPad/InputCategory (1)", "SelectPad/InputCategory"}},
        {"category", {"SelectPad/InputCategory (2)"}},
        {"hair categories", {"SelectPad/InputCategory (2)", "PageRoot/头发"}, {"PageHair/Back", "cancel"}},
        {"other categories",
         {"SelectPad/InputCategory (2)", "PageRoot/其它饰品"},
         {"PageOther/Back", "cancel"}},
    };
    for (const Step& s : steps) {
        for (const std::string& t : s.taps)
            Tap(pad + t);
        ASSERT_EQ(Caption(cancel), "返回") << s.name;
        for (const std::string& t : s.back) {
            ExpectClearOf(wiping, s.name);
            Tap(pad + t);
        }
        ASSERT_EQ(Caption(cancel), "清空衣柜") << s.name;
        EXPECT_EQ(WorldBox(cancel), wiping[0].box) << s.name << ": back on the mode page, back in place";
        EXPECT_EQ(WorldBox(sure), wiping[1].box) << s.name;
    }
}

// The reachable keys of the import pad that read 返回.
std::vector<Object*> BackKeys(const Object& pad) {
    std::vector<Object*> out;
    for (Button* b : pad.GetComponentsInChildren<Button>())
        if (b->Enabled() && b->interactable && Caption(b->GetObject()).find("返回") != std::string::npos)
            out.push_back(&b->GetObject());
    return out;
}

// A player sees one 返回 on every page of the import pad, with the back arrow, and a tap on it
// answers: a category sub page's leads to the first category page, every other to the mode page.
TEST_F(PadPages, EachImportPageShowsOneBackKeyWithItsArrowAndATapOnItAnswers) {
    const std::string pad = "Canvas/Pad/InputPad/";
    Object& root = At(pad + "PageRoot");
    auto onModePage = [&] { return Caption(At(pad + "cancel")) == "清空衣柜"; };
    auto onRootPage = [&] { return root.ActiveInHierarchy() && !onModePage(); };
    struct Page {
        const char* name;
        std::vector<std::string> taps;
        bool toRootPage = false;
    } pages[] = {
        {"template", {"SelectPad/InputCategory"}},
        {"pairing", {"SelectPad/InputCategory (1)"}},
        {"tags", {"SelectPad/InputCategory (1)", "SelectPad/InputCategory"}},
        {"categories", {"SelectPad/InputCategory (2)"}},
        {"hair categories", {"SelectPad/InputCategory (2)", "PageRoot/头发"}, true},
        {"other categories", {"SelectPad/InputCategory (2)", "PageRoot/其它饰品"}, true},
        {"other categories, back and in again",
         {"SelectPad/InputCategory (2)", "PageRoot/其它饰品", "PageOther/Back", "PageRoot/其它饰品"},
         true},
    };
    // The suitcase's 返回 shows the arrow every 返回 shows.
    const Sprite* arrow = At("Canvas/Pad/SaveMaleta/Page2/back/Icon").GetComponent<Image>()->sprite.Get();
    ASSERT_TRUE(arrow);
    Tap("Canvas/TopBar/ButtonInput");
    EXPECT_TRUE(BackKeys(At(pad)).empty()) << "the mode page has no 返回";
    for (const Page& p : pages) {
        for (const std::string& t : p.taps)
            Tap(pad + t);
        std::vector<Object*> backs = BackKeys(At(pad));
        ASSERT_EQ(backs.size(), 1u) << p.name;
        const Object* icon = backs[0]->FindChild("Icon");
        if (icon && icon->ActiveInHierarchy())
            EXPECT_EQ(icon->GetComponent<Image>()->sprite.Get(), arrow) << p.name;
        else
            ADD_FAILURE() << p.name << ": 返回 without its arrow";
        main.Tap(*backs[0], 3);
        EXPECT_TRUE(p.toRootPage ? onRootPage() : onModePage()) << p.name << ": 返回 did not answer";
        if (p.toRootPage) {
            EXPECT_EQ(BackKeys(At(pad)).size(), 1u) << p.name << ", the first category page";
            Tap(pad + "cancel");
        }
        ASSERT_TRUE(onModePage()) << p.name;
        const Object* arrowOnClear = At(pad + "cancel").FindChild("Icon");
        EXPECT_FALSE(arrowOnClear && arrowOnClear->ActiveSelf()) << "清空衣柜 wears the back arrow";
    }

    // Closing the pad on a sub page and coming back to the categories.
    Tap(pad + "SelectPad/InputCategory (2)");
    Tap(pad + "PageRoot/头发");
    Tap("Canvas/Pad/CloseButton");
    Tap("Canvas/TopBar/ButtonInput");
    EXPECT_TRUE(BackKeys(At(pad)).empty()) << "reopened on the mode page";
    Tap(pad + "SelectPad/InputCategory (2)");
    EXPECT_EQ(BackKeys(At(pad)).size(), 1u) << "categories after closing on a sub page";
}

// Every category key's caption keeps a margin to its key's edges and clear of its icon, at its
// full size, and the icon is large enough to read at the smallest window.
TEST_F(PadPages, CategoryCaptionsAndIconsFitTheirKeys) {
    Object& pad = At("Canvas/Pad/InputPad");
    int keys = 0;
    for (const char* page : {"PageRoot", "PageHair", "PageOther", "PageTag"})
        for (Object* key : pad.FindChild(page)->Children()) {
            Object* icon = key->FindChild("Icon");
            Object* caption = key->FindChild("Caption");
            if (!caption) continue; // a back key
            ++keys;
            const std::string name = std::string(page) + "/" + key->Name();
            ASSERT_TRUE(icon) << name;
            auto* text = caption->GetComponent<Text>();
            ASSERT_TRUE(text) << name;
            // In the key's own units: the caption is drawn centred in its rect.
            const Rect k = WorldBox(*key), c = WorldBox(*caption), i = WorldBox(*icon);
            const float unit = k.width / key->Rect().Size().x;
            const float run = text->PreferredWidth() * unit;
            const float runLeft = c.x + (c.width - run) / 2, runRight = runLeft + run;
            EXPECT_GE(text->CurrentFontSize(), 24) << name;
            EXPECT_GE(runLeft - (i.x + i.width), 8 * unit) << name << ": caption on its icon";
            EXPECT_GE(k.x + k.width - runRight, 24 * unit) << name << ": caption at the key's edge";
            EXPECT_GE(i.x - k.x, 20 * unit) << name << ": icon at the key's edge";
            EXPECT_GE(i.width, 48 * unit) << name << ": icon too small to read";
            EXPECT_GE(c.height, text->CurrentFontSize() * unit) << name;
        }
    EXPECT_EQ(keys, 11 + 9 + 8 + 27);
}

TEST_F(PadPages, TheSuitcasesHistoryPageCoversNeitherItsClearKeyNorTheOtherWay) {
    const std::string page1 = "Canvas/Pad/SaveMaleta/Page1/", page2 = "Canvas/Pad/SaveMaleta/Page2/";
    const Rect opener = WorldBox(At("Canvas/TopBar/ButtonMaleta"));
    Tap("Canvas/TopBar/ButtonMaleta");
    const std::vector<Key> clear{{"ClearMaleta", WorldBox(At(page1 + "ClearMaleta"))}};
    EXPECT_FALSE(Overlap(clear[0].box, opener));
    Tap(page1 + "PreMaleta");
    ExpectClearOf(clear, "history");
    const std::vector<Key> erase{{"delete", WorldBox(At(page2 + "delete"))}};
    Tap(page2 + "back");
    ExpectClearOf(erase, "save page");
}

// A state the scene names takes its place (and its colours, when it gives them); any other puts
// the object back as the scene had it.
TEST(PageStatesTest, EachNamedStateTakesItsPlaceAndLookAndTheRestTheScenes) {
    Scene scene;
    Object* root = scene.CreateObject("Root");
    Object* key = scene.CreateObject("Key", root);
    key->Rect().anchoredPosition = {10, 20};
    key->Rect().sizeDelta = {100, 50};
    const Color face{1, 1, 1, 1}, ink{0.85f, 0.33f, 0.31f, 1}, accent{0.88f, 0.48f, 0.48f, 1};
    auto* image = key->AddComponent<Image>();
    image->color = face;
    auto* label = scene.CreateObject("Text", key)->AddComponent<Text>();
    label->color = ink;
    auto* states = key->AddComponent<PageStates>();
    PageStates::State away;
    away.names = {"Auto", "Manual"};
    away.anchorMin = away.anchorMax = away.pivot = {0, 1};
    away.anchoredPosition = {30, -40};
    away.sizeDelta = {200, 60};
    away.recolour = true;
    away.face = accent;
    away.text = face;
    PageStates::State moved = away;
    moved.names = {"PictureCategory"};
    moved.recolour = false;
    states->states = {away, moved};
    // A mark the mode page does without, hidden there and back in every other state.
    Object* mark = scene.CreateObject("Mark", key);
    PageStates::State gone;
    gone.names = {"Modes"};
    gone.hidden = true;
    mark->AddComponent<PageStates>()->states = {gone};
    struct Case {
        const char* state;
        Vector2 position, size, pivot;
        Color face, text;
    } cases[] = {{"Modes", {10, 20}, {100, 50}, {0.5f, 0.5f}, face, ink},
                 {"Auto", {30, -40}, {200, 60}, {0, 1}, accent, face},
                 {"ManualPair", {10, 20}, {100, 50}, {0.5f, 0.5f}, face, ink},
                 {"Manual", {30, -40}, {200, 60}, {0, 1}, accent, face},
                 {"PictureCategory", {30, -40}, {200, 60}, {0, 1}, face, ink},
                 {"Modes", {10, 20}, {100, 50}, {0.5f, 0.5f}, face, ink}};
    for (const Case& c : cases) {
        PageStates::Use(*root, c.state);
        EXPECT_EQ(key->Rect().anchoredPosition, c.position) << c.state;
        EXPECT_EQ(key->Rect().sizeDelta, c.size) << c.state;
        EXPECT_EQ(key->Rect().pivot, c.pivot) << c.state;
        EXPECT_EQ(image->color, c.face) << c.state;
        EXPECT_EQ(label->color, c.text) << c.state;
        EXPECT_EQ(mark->ActiveSelf(), std::string(c.state) != "Modes") << c.state;
    }
}

} // namespace
