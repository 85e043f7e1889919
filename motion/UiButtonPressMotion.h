#pragma once
#include "motion/VelmoraSpring.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/PointerHandlers.h"

namespace Velmora::Motion {

// Shrinks a control while it is held and springs it back on release; Pulse gives a tap the same
// dip without a press.
class UiButtonPressMotion : public Platform::Component,
                            public Platform::PointerDownHandler,
                            public Platform::PointerUpHandler,
                            public Platform::PointerExitHandler {
  public:
    Platform::Handle<Platform::Object> scaleTarget; // none: this object
    float pressScale = 0.9f;
    float stiffness = 0.35f;
    float damping = 0.72f;

    VelmoraSpring spring{1};
    bool pressed = false;
    bool animating = false;

    template <class V> void VisitFields(V& v) {
        v("scaleTarget", scaleTarget);
        v("pressScale", pressScale);
        v("stiffness", stiffness);
        v("damping", damping);
    }

    void Pulse();

    void OnPointerDown(const Platform::PointerEventData& e) override;
    void OnPointerUp(const Platform::PointerEventData& e) override;
    void OnPointerExit(const Platform::PointerEventData& e) override;

  protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnUpdate() override;
};

} // namespace Velmora::Motion
