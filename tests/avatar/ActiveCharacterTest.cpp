// The active character: which avatar and catalog are in use, and how the keys follow a wiring.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "avatar/ActiveCharacter.h"
#include "data/Game.h"
#include "platform/core/Scene.h"

namespace {

using namespace Velmora::Platform;
using Velmora::Avatar::ActiveCharacter;
using Velmora::Avatar::BodyAvatar;
using Velmora::Avatar::CharacterBinding;
using Velmora::Avatar::CharacterWiring;
using Velmora::Data::ClothingCatalog;

// Two templates, each a panel holding its avatar, and a stray avatar outside both.
class ActiveCharacterTest : public ::testing::Test {
  protected:
    // Each template avatar is a child of its panel, so switching the panel on or off decides
    // whether that avatar is on screen. The stray one hangs under neither panel and stays active
    // whatever the cases do to them.
    void SetUp() override {
        for (int i = 0; i < 2; ++i) {
            panels[i] = scene.CreateObject("Panel" + std::to_string(i));
            avatars[i] = scene.CreateObject("Avatar", panels[i])->AddComponent<BodyAvatar>();
        }
        shown = scene.CreateObject("Shown")->AddComponent<BodyAvatar>();
        wardrobe = scene.CreateObject("Maleta");
    }
    // Builds a fresh value on each call, so a test can change or move away its copy without
    // touching the next one. `active` goes in unchecked, which lets a case pass an index beyond
    // the two bindings.
    ActiveCharacter::Templates Templates(int active) {
        ActiveCharacter::Templates t;
        for (int i = 0; i < 2; ++i) {
            CharacterBinding b;
            b.templateId = i == 0 ? "BodyPanel" : "Orvane";
            b.bodyPanelRoot = panels[i];
            b.avatar = avatars[i];
            b.catalog = &catalogs[i];
            t.characters.push_back(b);
        }
        t.activeIndex = active;
        return t;
    }

    // Looked up in the Game rather than built by the fixture, so the lookup must succeed before a
    // test body runs.
    ActiveCharacter& character = *Velmora::Data::Game::Get().Find<ActiveCharacter>();
    Scene scene;
    Object* panels[2] = {};
    BodyAvatar* avatars[2] = {};
    // Left empty on purpose of the checks: bindings carry their addresses, and the tests compare
    // pointers, not contents.
    ClothingCatalog catalogs[2];
    BodyAvatar* shown = nullptr;
    Object* wardrobe = nullptr;
};

// Each row leaves the earlier sources unable to answer, so the next one must. In the second row
// the index says 0 but only panel 1 is active, so avatar 1 is expected. In the third both panels
// are off, and index 1 still gives avatar 1 although it is hidden.
TEST_F(ActiveCharacterTest, TheAvatarAndCatalogInUseAreResolvedInOrder) {
    struct Case {
        const char* what;
        bool wardrobeShows; // the wardrobe names the stray avatar and the second catalog
        bool panel0, panel1;
        int activeIndex;
        bool templates;
        int avatar;  // 0, 1, 2 = the stray one
        int catalog; // 0, 1, -1 = none
    } cases[] = {
        {"what the wardrobe shows comes first", true, true, false, 0, true, 2, 1},
        {"else the first template on screen", false, false, true, 0, true, 1, 1},
        {"else the active template", false, false, false, 1, true, 1, 1},
        {"an index out of range falls to any avatar on screen", false, false, false, 5, true, 2, -1},
        {"without templates any avatar, no catalog", false, true, true, 0, false, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ActiveCharacter::Templates t = Templates(c.activeIndex);
        // The index stays as it was, so it now points into an empty list and no binding can supply
        // a catalog.
        if (!c.templates) t.characters.clear();
        if (c.wardrobeShows) {
            t.wardrobe = wardrobe;
            t.wardrobeAvatar = shown;
            t.wardrobeCatalog = &catalogs[1];
        }
        // The scene is shared by all rows, so both panels are set every time; otherwise a row
        // would inherit the visibility left by the one before.
        panels[0]->SetActive(c.panel0);
        panels[1]->SetActive(c.panel1);
        character.Bind(std::move(t));
        // The value 2 lies past the end of the two-element array and has to be mapped to the stray
        // avatar before indexing.
        BodyAvatar* expected = c.avatar == 2 ? shown : avatars[c.avatar];
        EXPECT_EQ(character.ActiveAvatar(), expected);
        EXPECT_EQ(character.ActiveCatalog(), c.catalog < 0 ? nullptr : &catalogs[c.catalog]);
    }
}

TEST_F(ActiveCharacterTest, KeysFollowEachWiringOnceAndAResetNeedsTemplates) {
    EXPECT_FALSE(character.Bound());
    EXPECT_FALSE(character.ResetToDefaultOutfit()); // a scene without templates: the key's own way
    CharacterWiring key;
    EXPECT_EQ(key.Rewired(), nullptr);

    character.Bind(Templates(0));
    int heard = 0;
    // Added after Bind, so the count covers only the Wire call that follows.
    character.Wired.Add([&] { ++heard; });
    character.Wire(avatars[1], &catalogs[1], nullptr);
    EXPECT_EQ(heard, 1);
    // Rewired hands out a wiring once per key, so this call also uses it up. That is why the same
    // call a few lines below yields null.
    ASSERT_EQ(key.Rewired(), &character);
    EXPECT_EQ(character.Avatar(), avatars[1]);
    EXPECT_EQ(character.Catalog(), &catalogs[1]);
    EXPECT_EQ(key.Rewired(), nullptr); // taken: the key keeps what it has until the next wiring

    character.Wire(avatars[0], &catalogs[0], nullptr);
    EXPECT_EQ(key.Rewired(), &character);
    EXPECT_TRUE(character.ResetToDefaultOutfit());
    character.Unbind();
    EXPECT_FALSE(character.IsWired());
    // The key already took the second wiring, so null here shows that Unbind does not count as a
    // new one.
    EXPECT_EQ(key.Rewired(), nullptr);
}

} // namespace
