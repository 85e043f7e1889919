#pragma once
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace Velmora::Testing {

// The box an object's rect covers in world units, for layout checks.
inline Platform::Rect WorldBox(const Platform::Object& o) {
    Platform::Vector2 c[4];
    o.Rect().WorldCorners(c);
    return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
}

// Whether two boxes share more than an edge.
inline bool Overlap(const Platform::Rect& a, const Platform::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

} // namespace Velmora::Testing
