/*
 * Drives a button with simulated pointer input and checks its click handlers, its tint and the
 * label built with it. Input is queued through PointerInput or Tap, a frame or time step lets the
 * button react, and the result is read from handler counts or from the ColorTintEffect on the
 * target graphic's object. The tint is kept apart from the image's own colour and the two are
 * multiplied in the mesh.
 */
#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/ColorTintEffect.h"
#include "platform/ui/Text.h"
#include "tests/platform/ui/UiFixture.h"

using namespace Velmora::Platform;
using namespace Velmora::Platform::Testing;

namespace {

// An object without the effect counts as white, which leaves colours unchanged, so callers need
// not care whether the button has added the effect yet.
Color TintOf(const Object& o) {
    auto* e = o.GetComponent<ColorTintEffect>();
    return e ? e->Tint() : Color::White();
}

class ButtonTest : public ::testing::Test {
  protected:
    // The order of these members matters: the box is made in the scene, and the button is added to
    // the box.
    UiScene ui;
    Object* object = ui.Box("Button", {100, 100, 200, 80});
    Button* button = object->AddComponent<Button>();
};

} // namespace

TEST_F(ButtonTest, ClickRaisesClickedWhileInteractable) {
    int a = 0, b = 0;
    auto idA = button->Clicked.Add([&] { ++a; });
    button->Clicked.Add([&] { ++b; });
    ui.Tap({150, 150});
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);

    // Removes one handler by its id; the other must still run, so the next tap moves only b.
    button->Clicked.Remove(idA);
    ui.Tap({150, 150});
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);

    // Only the primary button clicks; a non-interactable or disabled button never does.
    PointerInput::Down(ui.scene, PointerInput::MouseId, {150, 150}, PointerButton::Secondary);
    PointerInput::Up(ui.scene, PointerInput::MouseId, {150, 150});
    ui.Frame();
    button->interactable = false;
    ui.Tap({150, 150});
    button->interactable = true;
    button->SetEnabled(false);
    ui.Tap({150, 150});
    // Three attempts went by without a click: a secondary press, a tap while not interactable and
    // a tap while disabled.
    EXPECT_EQ(b, 2);

    button->SetEnabled(true);
    button->Clicked.RemoveAll();
    ui.Tap({150, 150});
    EXPECT_EQ(b, 2);
}

TEST_F(ButtonTest, ColourTintFollowsTheStateAndLeavesTheGraphicsColourAlone) {
    auto* image = object->GetComponent<Image>();
    image->color = {0.5f, 0.6f, 0.7f, 1};
    // With no fade the new tint is complete after one frame, so the exact comparisons below hold.
    button->colors.fadeDuration = 0;
    ASSERT_EQ(button->targetGraphic.Get(), image); // its own graphic by default
    ui.Frame();
    EXPECT_EQ(TintOf(*object), button->colors.normalColor);

    PointerInput::Move(ui.scene, PointerInput::MouseId, {150, 150});
    ui.Frame();
    EXPECT_EQ(button->CurrentState(), Button::State::Highlighted);
    EXPECT_EQ(TintOf(*object), button->colors.highlightedColor);

    PointerInput::Down(ui.scene, PointerInput::MouseId, {150, 150});
    ui.Frame();
    EXPECT_EQ(TintOf(*object), button->colors.pressedColor);
    PointerInput::Up(ui.scene, PointerInput::MouseId, {150, 150});
    ui.Frame();
    // The pointer is still over the button after the release, so it returns to highlighted and not
    // to normal.
    EXPECT_EQ(TintOf(*object), button->colors.highlightedColor);

    button->interactable = false;
    ui.Frame();
    // Not being interactable wins over the pointer, which has not moved away.
    EXPECT_EQ(TintOf(*object), button->colors.disabledColor);
    EXPECT_EQ(image->color, (Color{0.5f, 0.6f, 0.7f, 1}));

    // The tint multiplies the mesh colours.
    auto& mesh = image->Mesh();
    ASSERT_FALSE(mesh.vertices.empty());
    // The red channel is the image's own 0.5 times the tint, which shows that the tint reaches the
    // vertices without being written into image->color.
    EXPECT_FLOAT_EQ(mesh.vertices[0].color.r, 0.5f * button->colors.disabledColor.r);

    button->transition = Button::Transition::None;
    ui.Frame();
    // Switching the transition off must also take away the disabled tint left from before.
    EXPECT_EQ(TintOf(*object), Color::White());
}

TEST_F(ButtonTest, TintFadesOverTheFadeDuration) {
    button->colors.fadeDuration = 0.1f;
    button->colors.pressedColor = {0, 0, 0, 1};
    // Settles the normal tint first, so the fade has a known start.
    ui.Frame();
    PointerInput::Down(ui.scene, 0, {150, 150});
    ui.scene.Step(0.05f);
    // Half of the 0.1 s fade has passed, so red is midway between 1 and the pressed colour's 0.
    // The second step completes it.
    EXPECT_NEAR(TintOf(*object).r, 0.5f, 1e-4);
    ui.scene.Step(0.05f);
    EXPECT_NEAR(TintOf(*object).r, 0, 1e-4);
}

TEST_F(ButtonTest, ANewTargetGraphicTakesTheTintAndTheOldOneLosesIt) {
    button->colors.fadeDuration = 0;
    // The disabled colour gives a tint that can be followed from the old graphic to the new one.
    button->interactable = false;
    ui.Frame();
    Object* other = ui.Box("Other", {0, 0, 10, 10});
    button->targetGraphic = Handle<Graphic>(other->GetComponent<Image>());
    ui.Frame();
    EXPECT_EQ(TintOf(*object), Color::White());
    EXPECT_EQ(TintOf(*other), button->colors.disabledColor);
}

TEST_F(ButtonTest, ButtonMadeWithALabelNamesItText) {
    Button* made = Button::CreateWithLabel(ui.scene, "Save", ui.canvas, "保存");
    Object& o = made->GetObject();
    EXPECT_EQ(o.Name(), "Save");
    EXPECT_EQ(made->targetGraphic.Get(), o.GetComponent<Image>());
    Object* label = o.FindChild("Text");
    ASSERT_NE(label, nullptr);
    ASSERT_EQ(made->Label(), label->GetComponent<Text>());
    EXPECT_EQ(made->Label()->text, "保存");
    // The label lies over the button, so it must not take pointer hits meant for the graphic
    // beneath.
    EXPECT_FALSE(made->Label()->raycastTarget);
}
