/*
 * Keeps a button's press and hover state and turns it into a fading tint on its target graphic.
 * The pointer handlers only record which pointer holds the button and how many are over it.
 * CurrentState derives the state from those on demand, and OnUpdate has ApplyTint compare the
 * resulting colour with the one it last aimed for. A change to `interactable`, to the colours or
 * to a canvas group above therefore shows at the next update without any notification.
 */
#include "platform/ui/Button.h"

#include <algorithm>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ColorTintEffect.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Velmora::Platform {

namespace {
Color Lerp(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// The clamp covers alpha too: with a multiplier of 2, a disabled alpha of 0.5 becomes 1 and a
// channel of 0.78 stops at 1.
Color Times(Color c, float m) {
    return {std::clamp(c.r * m, 0.f, 1.f), std::clamp(c.g * m, 0.f, 1.f), std::clamp(c.b * m, 0.f, 1.f),
            std::clamp(c.a * m, 0.f, 1.f)};
}
void SetEffectTint(Graphic* g, Color tint) {
    if (!g) return;
    auto* effect = g->GetObject().GetComponent<ColorTintEffect>();
    if (!effect) {
        // White changes nothing, so an effect is added only once a real tint is needed.
        if (tint == Color::White()) return;
        effect = g->GetObject().AddComponent<ColorTintEffect>();
    }
    effect->SetTint(tint);
}
} // namespace

void Button::OnCreate() {
    if (!targetGraphic) targetGraphic = Handle<Graphic>(GetObject().GetComponent<Graphic>());
}

void Button::OnEnable() {
    ApplyTint(true);
}

void Button::OnDisable() {
    // -2 stands for no pointer. Without these resets a button enabled again could start out
    // pressed or highlighted.
    pressPointer_ = -2;
    inside_ = 0;
    ApplyTint(true);
}

bool Button::IsInteractable() const {
    return interactable && IsActiveAndEnabled() && CanvasGroup::AllowsInteraction(GetObject());
}

Button::State Button::CurrentState() const {
    // Disabled wins over pressed, and pressed over highlighted. The press is kept while
    // interaction is off, so it shows again if interaction returns before the release.
    if (!IsInteractable()) return State::Disabled;
    if (pressPointer_ != -2) return State::Pressed;
    if (inside_ > 0) return State::Highlighted;
    return State::Normal;
}

Color Button::TargetTint() const {
    if (transition != Transition::ColorTint) return Color::White();
    // Tested first because CurrentState reports Disabled for an inactive button, which would leave
    // the graphic in the disabled colour.
    if (!IsActiveAndEnabled()) return Times(colors.normalColor, colors.colorMultiplier);
    switch (CurrentState()) {
    case State::Highlighted:
        return Times(colors.highlightedColor, colors.colorMultiplier);
    case State::Pressed:
        return Times(colors.pressedColor, colors.colorMultiplier);
    case State::Disabled:
        return Times(colors.disabledColor, colors.colorMultiplier);
    case State::Normal:
        break;
    }
    return Times(colors.normalColor, colors.colorMultiplier);
}

void Button::ApplyTint(bool instant) {
    Graphic* g = targetGraphic.Get();
    // When the target changes, the former graphic goes back to white and the new one takes the
    // current tint without a fade.
    if (!(tinted_ == targetGraphic)) {
        SetEffectTint(tinted_.Get(), Color::White());
        tinted_ = targetGraphic;
        instant = true;
    }
    Color target = TargetTint();
    bool settled = fadeTime_ >= colors.fadeDuration;
    if (!instant && settled && target == tintTo_) return;
    if (!(target == tintTo_)) {
        auto* effect = g ? g->GetObject().GetComponent<ColorTintEffect>() : nullptr;
        // Starts from the tint on show, so a change in mid-fade doesn't jump. Halfway from 1 to
        // 0.78 the tint is 0.89, and the next fade sets out from there.
        tintFrom_ = effect ? effect->Tint() : Color::White();
        tintTo_ = target;
        fadeTime_ = 0;
    }
    if (instant || colors.fadeDuration <= 0) {
        fadeTime_ = colors.fadeDuration;
        SetEffectTint(g, tintTo_);
        return;
    }
    fadeTime_ += Time::UnscaledDeltaTime();
    SetEffectTint(g, Lerp(tintFrom_, tintTo_, std::min(1.f, fadeTime_ / colors.fadeDuration)));
}

void Button::OnUpdate() {
    ApplyTint(false);
}

void Button::OnPointerDown(const PointerEventData& e) {
    // A second pointer pressing takes over the hold, after which the first one's release changes
    // nothing.
    if (e.button != PointerButton::Primary || !IsInteractable()) return;
    pressPointer_ = e.pointerId;
}

void Button::OnPointerUp(const PointerEventData& e) {
    if (e.pointerId == pressPointer_) pressPointer_ = -2;
}

void Button::OnPointerClick(const PointerEventData& e) {
    // Checked again here, so a button that stops being interactable between press and release
    // raises nothing.
    if (e.button != PointerButton::Primary || !IsInteractable()) return;
    Clicked.Invoke();
}

void Button::OnPointerEnter(const PointerEventData&) {
    ++inside_;
}

void Button::OnPointerExit(const PointerEventData&) {
    // OnDisable may have zeroed the count while a pointer was over the button. Its late exit would
    // then give -1, and the next enter would only reach 0 and not highlight.
    inside_ = std::max(0, inside_ - 1);
}

Button* Button::CreateWithLabel(Scene& scene, std::string name, Object* parent, std::string label) {
    Object* o = scene.CreateObject(std::move(name), parent);
    auto* image = o->AddComponent<Image>();
    auto* button = o->AddComponent<Button>();
    button->targetGraphic = Handle<Graphic>(image);
    // Label() finds the child by this name.
    Object* t = scene.CreateObject("Text", o);
    t->Rect().FillParent();
    auto* text = t->AddComponent<Text>();
    text->text = std::move(label);
    text->alignment = TextAlignment::Center;
    text->color = Color{0.2f, 0.2f, 0.2f, 1};
    // Keeps the label out of hit tests, leaving them to the image it covers.
    text->raycastTarget = false;
    return button;
}

Text* Button::Label() const {
    Object* t = GetObject().FindChild("Text");
    return t ? t->GetComponent<Text>() : nullptr;
}

} // namespace Velmora::Platform
