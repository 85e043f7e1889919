#pragma once
#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"
#include "platform/ui/ScrollBar.h"

namespace Velmora::Tinting {

// Keeps a bar's handle at a fixed pixel size, centred where the bar would centre a handle of its
// handle size, so a thin bar still gets a thumb-sized knob.
class PinnedBarHandle : public Platform::Component {
  public:
    Platform::Vector2 size{80, 80};
    Platform::Vector2 offset{0, 0};
    Platform::Handle<Platform::Object> rect;
    Platform::Handle<Platform::ScrollBar> bar;
    bool applying = false;

    template <class V> void VisitFields(V& v) {
        v("size", size);
        v("offset", offset);
        v("rect", rect);
        v("bar", bar);
    }

    // The handle's centre along the bar, 0..1 of the track, for a value and handle size.
    static float PinnedPosition(float value, float handleSize, bool reversed);
    void Place();

  protected:
    void OnEnable() override { Place(); }
    void OnLateUpdate() override { Place(); }
};

} // namespace Velmora::Tinting
