/*
 * Follows two panels through creation and destruction to check which one is current, and that Game
 * offers its random rules only while a panel is live.
 */
#include <gtest/gtest.h>

#include "actions/RandomSettingsPanel.h"
#include "data/Game.h"
#include "data/RandomRules.h"
#include "data/TintStyle.h"
#include "platform/core/Scene.h"
#include "tests/support/TintSandbox.h"

using Velmora::Actions::RandomSettingsPanel;
using Velmora::Data::RandomRules;
using Velmora::Data::TintStyle;
using Velmora::Platform::Scene;

namespace {

// The rules are in force exactly while a panel is live; the last panel enabled or bound is it.
TEST(RandomSettingsPanelTest, CurrentPanelPutsTheRulesInForce) {
    // Declared before the scene, so it is destroyed after the scene and the panels in it.
    TintSandbox sandbox;
    EXPECT_EQ(RandomSettingsPanel::Current(), nullptr);
    EXPECT_EQ(Velmora::Data::Game::Get().RulesInForce(), nullptr);
    Scene scene;
    auto* first = scene.CreateObject("RandomSettings")->AddComponent<RandomSettingsPanel>();
    first->Bind();
    EXPECT_EQ(RandomSettingsPanel::Current(), first);
    // The addresses are compared: the rules in force are the game's own object, not a panel's
    // copy.
    EXPECT_EQ(Velmora::Data::Game::Get().RulesInForce(), &Velmora::Data::Game::Get().randomRules);
    EXPECT_TRUE(first->Rules().partChecks[3]);

    // The lock counts only in two-colour style.
    first->Rules().lockGradient = true;
    EXPECT_FALSE(first->Rules().LockGradientActive());
    Velmora::Data::Game::Get().tintStyle.SetGradKind(TintStyle::GradLuma);
    EXPECT_TRUE(first->Rules().LockGradientActive());

    auto* second = scene.CreateObject("Other")->AddComponent<RandomSettingsPanel>();
    // Adding the component is enough to take over; Bind was not called on this one.
    EXPECT_EQ(RandomSettingsPanel::Current(), second);
    // Removing a panel that is no longer current must leave the newer one and the rules in place.
    scene.DestroyImmediate(&first->GetObject());
    EXPECT_EQ(RandomSettingsPanel::Current(), second);
    EXPECT_NE(Velmora::Data::Game::Get().RulesInForce(), nullptr);
    scene.DestroyImmediate(&second->GetObject());
    EXPECT_EQ(RandomSettingsPanel::Current(), nullptr);
    EXPECT_EQ(Velmora::Data::Game::Get().RulesInForce(), nullptr);
}

} // namespace
