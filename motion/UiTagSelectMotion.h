#pragma once
#include <limits>

#include "motion/VelmoraSpring.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace Velmora::Motion {

// Slides a selected tag button out by selectOffsetX on a spring, on top of wherever its layout
// places it.
class UiTagSelectMotion : public Platform::Component {
  public:
    float selectOffsetX = 20;
    float stiffness = 0.35f;
    float damping = 0.72f;

    VelmoraSpring offsetSpring{0};
    Platform::Handle<Platform::Object> rt;
    bool selected = false;
    bool animating = false;
    float appliedOffset = 0;

    template <class V> void VisitFields(V& v) {
        v("selectOffsetX", selectOffsetX);
        v("stiffness", stiffness);
        v("damping", damping);
    }

    bool Selected() const { return selected; }
    void SetSelected(bool value);

  protected:
    void OnCreate() override;
    void OnUpdate() override;
    void OnLateUpdate() override;
    void OnDisable() override;

  private:
    // The x this motion last wrote; when the button is found elsewhere, a layout moved it and its
    // new place is the layout place, with no offset on it.
    float lastWrittenX = std::numeric_limits<float>::quiet_NaN();
};

} // namespace Velmora::Motion
