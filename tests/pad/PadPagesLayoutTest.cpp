// The shipped pad pages, laid out. A key that wipes something at once must not sit under any key
// of a page that leads to it: a quick second tap after the key that opened the page would land on
// it (two taps on 返回 once cleared the whole wardrobe).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pad/PageStates.h"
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

    // Each step, reached as a player reaches it; its 返回 leads back to the mode page.
    struct Step {
        const char* name;
        std::vector<std::string> taps;
    } steps[] = {
        {"template", {"SelectPad/InputCategory"}},
        {"pairing", {"SelectPad/InputCategory (1)"}},
        {"tags", {"SelectPad/InputCategory (1)", "SelectPad/InputCategory"}},
        {"category", {"SelectPad/InputCategory (2)"}},
        {"hair categories", {"SelectPad/InputCategory (2)", "PageRoot/头发"}},
        {"other categories", {"SelectPad/InputCategory (2)", "PageRoot/其它饰品"}},
    };
    for (const Step& s : steps) {
        for (const std::string& t : s.taps)
            Tap(pad + t);
        ASSERT_EQ(Caption(cancel), "返回") << s.name;
        ExpectClearOf(wiping, s.name);
        Tap(pad + "cancel");
        ASSERT_EQ(Caption(cancel), "清空衣柜") << s.name;
        EXPECT_EQ(WorldBox(cancel), wiping[0].box) << s.name << ": back on the mode page, back in place";
        EXPECT_EQ(WorldBox(sure), wiping[1].box) << s.name;
    }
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
    }
}

} // namespace
