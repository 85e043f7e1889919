/*
 * Supplies what a graphic is drawn and hit-tested with: its material, its mesh and its rect.
 * Mesh() refills a single buffer owned by the graphic, first through PopulateMesh and then through
 * the active effects on the same object, so the next call overwrites the contents of the returned
 * reference.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/render/Shader.h"
#include "platform/ui/Canvas.h"

namespace Velmora::Platform {

namespace {
// One shared default material for every graphic without its own.
struct DefaultMaterialSlot {
    Handle<Material> material;
};
Handle<Material>& DefaultMaterial() {
    return Engine::Get().State<DefaultMaterialSlot>().material;
}
} // namespace

Handle<Material> Graphic::MaterialForRendering() const {
    if (material) return material;
    auto& m = DefaultMaterial();
    if (!m || !m->GetShader()) { // also after the shaders were forgotten (tests)
        Material::Destroy(m);
        m = Material::Create(Shader::Default(), "Default UI Material");
    }
    return m;
}

Rect Graphic::HitRect() const {
    return GetObject().Rect().ComputedRect();
}

bool Graphic::ContainsWorldPoint(Vector2 world) const {
    Vector2 local = GetObject().Rect().WorldToLocal(world);
    Rect r = HitRect();
    // All four edges count as inside, so rects that touch both contain a point on their shared
    // edge.
    return local.x >= r.x && local.y >= r.y && local.x <= r.x + r.width && local.y <= r.y + r.height;
}

const UIMesh& Graphic::Mesh() {
    mesh_.Clear();
    PopulateMesh(mesh_);
    // Effects run in component order, each on the result of the one before, so reordering them can
    // change the mesh.
    for (auto& c : GetObject().Components()) {
        auto* effect = dynamic_cast<MeshEffect*>(c.get());
        if (!effect || !effect->IsActiveAndEnabled()) continue;
        Scene::Guard("mesh effect", &GetObject(), effect, [&] { effect->ModifyMesh(mesh_); });
    }
    return mesh_;
}

Canvas* Graphic::GetCanvas() const {
    return GetObject().GetComponentInParent<Canvas>();
}

void MeshEffect::OnEnable() {
    if (auto* g = GetObject().GetComponent<Graphic>()) g->SetVerticesDirty();
}

// A mesh built earlier still carries this effect's changes, so switching it off needs a rebuild as
// well.
void MeshEffect::OnDisable() {
    if (auto* g = GetObject().GetComponent<Graphic>()) g->SetVerticesDirty();
}

} // namespace Velmora::Platform
