#include <gtest/gtest.h>

#include "actions/AvatarSaveButton.h"
#include "motion/UiButtonPressMotion.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "tests/platform/ui/UiFixture.h"
#include "wardrobe/WardrobePanelController.h"

using namespace Velmora::Platform;
using Velmora::Actions::AvatarSaveButton;
using Velmora::Wardrobe::WardrobePanelController;

namespace {

// The wardrobe as the main screen has it: "Maleta" open at x -5 on the left, the strip "Button"
// at the right edge, the open key "UI_CLOTH" and the save key.
struct PanelScene {
    Testing::UiScene ui;
    Object* maleta = ui.Box("Maleta", {0, 400, 420, 1300});
    Object* strip = ui.Box("Button", {920, 820, 120, 580}, nullptr, false);
    Object* save = ui.Box("SaveButton", {0, 0, 120, 120}, strip);
    Object* cloth = ui.Box("UI_CLOTH", {40, 1760, 112, 112});
    WardrobePanelController* panel = nullptr;

    explicit PanelScene(bool startClosed = true) {
        maleta->Rect().anchoredPosition = {-5, 400};
        save->AddComponent<Button>()->transition = Button::Transition::None;
        save->AddComponent<AvatarSaveButton>();
        cloth->AddComponent<Button>()->transition = Button::Transition::None;
        maleta->SetActive(false);
        panel = maleta->AddComponent<WardrobePanelController>();
        panel->startClosed = startClosed;
        maleta->SetActive(true);
        ui.Frame();
    }
    float PanelX() const { return maleta->Rect().anchoredPosition.x; }
    float StripX() const { return strip->Rect().anchoredPosition.x; }
    float StripAlpha() const { return strip->GetComponent<CanvasGroup>()->alpha; }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            ui.Frame();
    }
};

TEST(WardrobePanelController, StartsClosedAtOnceAndSlidesBetweenItsPlaces) {
    PanelScene s;
    // Closed on the first frame, without motion: the panel at -420, the strip 220 out and clear.
    EXPECT_FLOAT_EQ(s.PanelX(), -420);
    EXPECT_FLOAT_EQ(s.StripX(), 920 + 220);
    EXPECT_FLOAT_EQ(s.StripAlpha(), 0);
    EXPECT_FALSE(s.strip->GetComponent<CanvasGroup>()->blocksRaycasts);
    EXPECT_FALSE(s.panel->IsOpen());

    s.cloth->GetComponent<Button>()->Clicked.Invoke();
    EXPECT_TRUE(s.panel->IsOpen());
    float lastPanel = -420, maxPanel = -420;
    for (int i = 0; i < 90; ++i) {
        s.ui.Frame();
        maxPanel = std::max(maxPanel, s.PanelX());
        lastPanel = s.PanelX();
    }
    EXPECT_NEAR(lastPanel, -5, 0.5f);
    EXPECT_LE(maxPanel, -5 + 1e-3f); // never past the open place
    EXPECT_NEAR(s.StripX(), 920, 0.5f);
    EXPECT_FLOAT_EQ(s.StripAlpha(), 1);

    // Toggling twice quickly turns each motion back from where it is.
    s.panel->Toggle();
    s.Frames(3);
    float midway = s.PanelX();
    EXPECT_LT(midway, -5);
    EXPECT_GT(midway, -420);
    s.panel->Toggle();
    s.Frames(90);
    EXPECT_NEAR(s.PanelX(), -5, 0.5f);
}

TEST(WardrobePanelController, ASavedOutfitClosesThePanel) {
    PanelScene s(false);
    EXPECT_TRUE(s.panel->IsOpen());
    EXPECT_FLOAT_EQ(s.PanelX(), -5);
    s.save->GetComponent<AvatarSaveButton>()->Saved.Invoke();
    EXPECT_FALSE(s.panel->IsOpen());
    s.Frames(90);
    EXPECT_NEAR(s.PanelX(), -420, 0.5f);
    EXPECT_NEAR(s.StripX(), 920 + 220, 0.5f);
    s.save->GetComponent<AvatarSaveButton>()->Saved.Invoke(); // closed already: stays closed
    EXPECT_FALSE(s.panel->IsOpen());
    // Keys without a colour tint of their own take the press motion.
    EXPECT_NE(s.save->GetComponent<Velmora::Motion::UiButtonPressMotion>(), nullptr);
    EXPECT_NE(s.cloth->GetComponent<Velmora::Motion::UiButtonPressMotion>(), nullptr);
}

TEST(WardrobePanelController, TheHookAddsOneControllerWhereThereIsAMaleta) {
    Testing::UiScene ui;
    WardrobePanelController::EnsureInScene(ui.scene);
    EXPECT_EQ(ui.scene.FindComponent<WardrobePanelController>(Inactive::Include), nullptr);
    ui.Box("Maleta", {0, 0, 420, 1300});
    WardrobePanelController::EnsureInScene(ui.scene);
    WardrobePanelController::EnsureInScene(ui.scene);
    EXPECT_EQ(ui.scene.FindComponents<WardrobePanelController>(Inactive::Include).size(), 1u);
}

} // namespace
