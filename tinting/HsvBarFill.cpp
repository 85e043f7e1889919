/*
 * Gives each vertex of a bar's mesh its relative position along the longer side, flipped for
 * reversed bars.
 */
#include "tinting/HsvBarFill.h"

#include <algorithm>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Object.h"
#include "platform/ui/ScrollBar.h"

namespace Velmora::Tinting {

void HsvBarFill::ModifyMesh(Platform::UIMesh& mesh) {
    if (!IsActiveAndEnabled() || mesh.vertices.empty()) return;
    Platform::Rect r = GetObject().Rect().ComputedRect();
    float length = std::max(r.width, r.height);
    if (length < 1) return;
    bool alongX = r.width >= r.height;
    auto* bar = GetObject().GetComponent<Platform::ScrollBar>();
    bool reversed = bar && bar->Reversed();
    for (Platform::UIVertex& v : mesh.vertices) {
        // On a bar from x = -100 with width 200, a vertex at x = 50 gets 0.75, or 0.25 when the
        // bar is reversed.
        float a = alongX ? (v.position.x - r.x) / length : (v.position.y - r.y) / length;
        a = std::clamp(a, 0.0f, 1.0f);
        if (reversed) a = 1 - a;
        v.uv1 = {a, 0};
    }
}

} // namespace Velmora::Tinting
