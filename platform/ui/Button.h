#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Fields.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerHandlers.h"

namespace Velmora::Platform {

class Scene;
class Text;

// The tints of a button's target graphic in each state.
struct ButtonColors {
    Color normalColor = Color::White();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1;
    float fadeDuration = 0.1f; // seconds of unscaled time

    template <class V> void VisitFields(V& v) {
        v("normalColor", normalColor);
        v("highlightedColor", highlightedColor);
        v("pressedColor", pressedColor);
        v("disabledColor", disabledColor);
        v("colorMultiplier", colorMultiplier);
        v("fadeDuration", fadeDuration);
    }
};

// A tappable control: a primary-button click (press and release on it, no drag between) raises
// Clicked while it is interactable. With the colour-tint transition it tints its target graphic
// (its own object's graphic when none is set) by state: normal, highlighted under a hovering
// pointer, pressed, disabled.
class Button : public Component,
               public PointerDownHandler,
               public PointerUpHandler,
               public PointerClickHandler,
               public PointerEnterHandler,
               public PointerExitHandler {
  public:
    enum class Transition { None, ColorTint };
    enum class State { Normal, Highlighted, Pressed, Disabled };

    bool interactable = true;
    Transition transition = Transition::ColorTint;
    Handle<Graphic> targetGraphic;
    ButtonColors colors;
    Event<> Clicked;

    template <class V> void VisitFields(V& v) {
        v("interactable", interactable);
        v("transition", transition);
        v("targetGraphic", targetGraphic);
        v("colors", colors);
    }

    // Interactable, enabled in an active object, and no canvas group above forbids it.
    bool IsInteractable() const;
    State CurrentState() const;

    // An object `name` under parent with an image (the target graphic) and a button, and a
    // child "Text" with a centred label filling it.
    static Button* CreateWithLabel(Scene& scene, std::string name, Object* parent, std::string label);
    // The label of a button made that way (the child "Text"), or null.
    Text* Label() const;

    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnPointerClick(const PointerEventData& e) override;
    void OnPointerEnter(const PointerEventData& e) override;
    void OnPointerExit(const PointerEventData& e) override;

  protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

  private:
    Color TargetTint() const;
    void ApplyTint(bool instant);

    int pressPointer_ = -2;  // the pointer holding it down
    int inside_ = 0;         // pointers over it
    Handle<Graphic> tinted_; // the graphic whose tint effect this button drives
    Color tintFrom_ = Color::White();
    Color tintTo_ = Color::White();
    float fadeTime_ = 0;
};

} // namespace Velmora::Platform
