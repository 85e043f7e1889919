/*
 * Works out a mask's axis-aligned bounding box and intersects the boxes of the active masks on an
 * object and its ancestors, climbing parent by parent, so a caller needs only one rect.
 */
#include "platform/ui/RectMask.h"

#include <algorithm>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Object.h"

namespace Velmora::Platform {

Rect RectMask::WorldRect() const {
    Vector2 c[4];
    GetObject().Rect().WorldCorners(c);
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (auto& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool RectMask::ClipRectFor(const Object& object, Rect& clip) {
    bool any = false;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (const Object* o = &object; o; o = o->Parent()) {
        auto* m = o->GetComponent<RectMask>();
        if (!m || !m->IsActiveAndEnabled()) continue;
        Rect r = m->WorldRect();
        if (!any) {
            x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
            any = true;
        } else {
            x0 = std::max(x0, r.x);
            y0 = std::max(y0, r.y);
            x1 = std::min(x1, r.x + r.width);
            y1 = std::min(y1, r.y + r.height);
        }
    }
    // Masks that do not meet would give a negative span, so it is clamped: x0 = 50 and x1 = 30
    // give width 0. The result is still true, which means everything is clipped.
    if (any) clip = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    return any;
}

} // namespace Velmora::Platform
