#pragma once
#include "platform/core/Math.h"

namespace Velmora::Platform {

class Object;

// How big an object wants to be along one axis (0 horizontal, 1 vertical).
struct LayoutSize {
    float min = 0;
    float preferred = 0;
    float flexible = 0; // share of leftover space; 0 takes none
};

// A component that tells layout groups and size fitters how big its object wants to be: layout
// groups (from their children), text labels (from their text), images (from their sprite).
class LayoutContributor {
  public:
    virtual ~LayoutContributor() = default;
    // Called children first, horizontal axis before vertical; a vertical size may depend on the
    // width layout gave the object (wrapped text, grids).
    virtual void CalculateLayout(int /*axis*/) {}
    virtual LayoutSize GetLayoutSize(int axis) const = 0;
};

namespace LayoutUtility {
// The object's wanted size: the largest of its enabled contributors, preferred never below min;
// zeros without any.
LayoutSize SizeOf(const Object& object, int axis);
inline float& At(Vector2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}
inline float At(const Vector2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}
} // namespace LayoutUtility

} // namespace Velmora::Platform
