#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace Velmora::Platform {

class Object;

// Clips the graphics on and below its object to its rect; nested masks intersect. Clipping is
// axis-aligned in canvas space (a rotated mask clips to its bounding box). Pointer hits outside
// the mask miss what it clips.
class RectMask : public Component {
  public:
    // The world-space clip rect that applies to `object` (the intersection of the enabled masks
    // above it); false when nothing clips it.
    static bool ClipRectFor(const Object& object, Rect& clip);
    // The mask's own rect in world space (bounding box of its corners).
    Rect WorldRect() const;

    template <class V> void VisitFields(V&) {}
};

} // namespace Velmora::Platform
