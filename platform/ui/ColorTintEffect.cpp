/*
 * Stores a tint and multiplies it into the mesh's vertex colours whenever the effect runs, marking
 * the graphic dirty only when the tint differs from the stored one.
 */
#include "platform/ui/ColorTintEffect.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Object.h"

namespace Velmora::Platform {

void ColorTintEffect::SetTint(Color tint) {
    if (tint == tint_) return;
    tint_ = tint;
    if (auto* g = GetObject().GetComponent<Graphic>()) g->SetVerticesDirty();
}

void ColorTintEffect::ModifyMesh(UIMesh& mesh) {
    if (tint_ == Color::White()) return;
    for (auto& v : mesh.vertices) {
        v.color.r *= tint_.r;
        v.color.g *= tint_.g;
        v.color.b *= tint_.b;
        v.color.a *= tint_.a;
    }
}

} // namespace Velmora::Platform
