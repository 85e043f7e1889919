#pragma once
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Object.h"

namespace Velmora::Pad {

// A key that takes another key's place while it shows: the other is hidden meanwhile and comes
// back when this one goes, so two keys of one place and one caption read as a single key. The
// scene lays both out in the same place.
class StandIn : public Platform::Component {
  public:
    Platform::Handle<Platform::Object> other;

    template <class V> void VisitFields(V& v) { v("other", other); }

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    bool hidOther = false;
};

} // namespace Velmora::Pad
