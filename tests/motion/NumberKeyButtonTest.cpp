/*
 * Drives number keys through real pointer events and checks their height, colour and the position
 * of their content. Keys builds the widgets and sends presses and lifts, each followed by a frame
 * so that the event takes effect before the checks. Keys set to stay down are released by another
 * key of their group or by Release, and the others when the pointer lifts or the key is hidden.
 */
#include <gtest/gtest.h>

#include "motion/NumberKeyButton.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "tests/platform/ui/UiFixture.h"

using namespace Velmora::Platform;
using Velmora::Motion::NumberKeyButton;
using Velmora::Platform::Testing::UiScene;

namespace {

struct Keys {
    UiScene ui;

    // A key at x with an image, a child "Icon" (with an image) and a label child.
    NumberKeyButton* Key(float x, float height, Color color = {0.8f, 0.6f, 0.4f, 0.9f}) {
        Object* o = ui.Box("Key", {x, 100, 120, height});
        o->GetComponent<Image>()->color = color;
        o->AddComponent<Button>();
        Object* icon = ui.Box("Icon", {10, 10, 40, 40}, o);
        icon->GetComponent<Image>()->color = Color::White();
        Object* label = ui.Box("Label", {60, 10, 40, 40}, o, false);
        label->AddComponent<Text>();
        return o->AddComponent<NumberKeyButton>();
    }
    // The position is dereferenced unchecked, so the key must be laid out and on screen when this
    // is called.
    Vector2 Centre(NumberKeyButton* k) { return *PointerInput::ScreenPosition(k->GetObject()); }
    void Press(NumberKeyButton* k) {
        ui.Frame(); // lays out keys made since the last frame
        PointerInput::Down(ui.scene, 0, Centre(k));
        ui.Frame();
    }
    void Lift(NumberKeyButton* k) {
        PointerInput::Up(ui.scene, 0, Centre(k));
        ui.Frame();
    }
};

float Height(NumberKeyButton* k) {
    return k->GetObject().Rect().Size().y;
}
Color KeyColor(NumberKeyButton* k) {
    return k->GetObject().GetComponent<Image>()->color;
}
Vector2 IconAt(NumberKeyButton* k) {
    return k->GetObject().FindChild("Icon")->Rect().anchoredPosition;
}

// Pressing sets the height to 90 instead of scaling it, so a key of rest height 120 shrinks while
// one of 80 grows. Lifting restores the rest height unless the key stays down.
TEST(NumberKeyButton, PressedHeightIsAbsolute) {
    struct Case {
        float rest;
        bool stayDown;
        float whileDown, afterUp;
    } cases[] = {{120, false, 90, 120}, {80, false, 90, 80}, {120, true, 90, 90}};
    for (const Case& c : cases) {
        Keys k;
        NumberKeyButton* key = k.Key(100, c.rest);
        key->SetStayDown(c.stayDown);
        k.Press(key);
        EXPECT_FLOAT_EQ(Height(key), c.whileDown) << c.rest;
        EXPECT_FLOAT_EQ(key->GetObject().Rect().Size().x, 120); // width kept
        k.Lift(key);
        EXPECT_FLOAT_EQ(Height(key), c.afterUp) << c.rest;
        EXPECT_EQ(key->IsDown(), c.stayDown);
        // A key that does not stay never darkens.
        if (!c.stayDown) {
            EXPECT_EQ(KeyColor(key), (Color{0.8f, 0.6f, 0.4f, 0.9f}));
        }
    }
}

TEST(NumberKeyButton, GroupWorksLikeRadioButtons) {
    Keys k;
    NumberKeyButton* a = k.Key(100, 120);
    NumberKeyButton* b = k.Key(400, 120);
    // Both keys must exist before this loop, because each is given the full group, itself
    // included.
    for (NumberKeyButton* key : {a, b}) {
        key->SetStayDown(true);
        key->SetShiftContent(true);
        key->SetGroup({a->HandleAs<NumberKeyButton>(), b->HandleAs<NumberKeyButton>()});
    }
    // Taken before the press, as the reference for both the 10 unit drop and the exact return.
    Vector2 iconRest = IconAt(a);
    k.Press(a);
    k.Lift(a);
    EXPECT_TRUE(a->IsDown());
    Color dark = KeyColor(a);
    // Red and green are multiplied by 0.55, so 0.8 becomes 0.44 and 0.6 becomes 0.33.
    EXPECT_FLOAT_EQ(dark.r, 0.8f * 0.55f);
    EXPECT_FLOAT_EQ(dark.g, 0.6f * 0.55f);
    EXPECT_FLOAT_EQ(dark.a, 0.9f); // alpha kept
    EXPECT_FLOAT_EQ(IconAt(a).y, iconRest.y - 10);

    k.Press(b);
    k.Lift(b);
    EXPECT_TRUE(b->IsDown());
    // Pressing `b` undoes everything the press did to `a`: height, colour and icon position return
    // to their rest values.
    EXPECT_FALSE(a->IsDown());
    EXPECT_FLOAT_EQ(Height(a), 120);
    EXPECT_EQ(KeyColor(a), (Color{0.8f, 0.6f, 0.4f, 0.9f}));
    EXPECT_EQ(IconAt(a), iconRest);

    // Pressing the key that is down keeps it down and releases the others again.
    k.Press(b);
    k.Lift(b);
    EXPECT_TRUE(b->IsDown());
    EXPECT_FLOAT_EQ(Height(b), 90);
    EXPECT_FALSE(a->IsDown());
}

TEST(NumberKeyButton, OptionsChangeOnlyWhatTheySay) {
    Keys k;
    NumberKeyButton* key = k.Key(100, 120);
    Object* second = k.ui.Box("Icon", {10, 60, 20, 20}, &key->GetObject()); // two icons drop together
    Object* plain = k.ui.Box("Other", {60, 60, 20, 20}, &key->GetObject()); // not content
    key->SetStayDown(true);
    key->SetGray(false);
    key->SetShiftContent(true);
    Vector2 labelRest = key->GetObject().FindChild("Label")->Rect().anchoredPosition;
    k.Press(key);
    // The key stays down, which would darken it, but SetGray(false) leaves the colour alone.
    EXPECT_EQ(KeyColor(key), (Color{0.8f, 0.6f, 0.4f, 0.9f}));
    // Every child named "Icon" drops by 10, here from 60 to 50, and so does the label, while the
    // child named "Other" stays at 60.
    EXPECT_FLOAT_EQ(second->Rect().anchoredPosition.y, 50);
    EXPECT_FLOAT_EQ(plain->Rect().anchoredPosition.y, 60);
    EXPECT_FLOAT_EQ(key->GetObject().FindChild("Label")->Rect().anchoredPosition.y, labelRest.y - 10);
    key->Release();
    EXPECT_FLOAT_EQ(second->Rect().anchoredPosition.y, 60);
    EXPECT_FLOAT_EQ(Height(key), 120);
}

// Two pointers hold the two keys at once, and neither is lifted, so any release seen here comes
// from the hiding.
TEST(NumberKeyButton, HidingReleasesOnlyKeysThatDoNotStay) {
    Keys k;
    NumberKeyButton* quick = k.Key(100, 120);
    NumberKeyButton* staying = k.Key(400, 120);
    staying->SetStayDown(true);
    // Press is not used here, so this frame lays the keys out before Centre asks where they are.
    k.ui.Frame();
    PointerInput::Down(k.ui.scene, 0, k.Centre(quick));
    PointerInput::Down(k.ui.scene, 1, k.Centre(staying));
    k.ui.Frame();
    quick->GetObject().SetActive(false);
    staying->GetObject().SetActive(false);
    EXPECT_FALSE(quick->IsDown());
    EXPECT_FLOAT_EQ(Height(quick), 120);
    EXPECT_TRUE(staying->IsDown());
    EXPECT_FLOAT_EQ(Height(staying), 90);
}

} // namespace
