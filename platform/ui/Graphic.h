#pragma once
#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"
#include "platform/image/Texture.h"
#include "platform/render/Material.h"
#include "platform/ui/UIVertex.h"

namespace Velmora::Platform {

class Canvas;

// Base of everything a canvas draws (images, text labels). Its mesh is built from the current
// fields each time it is drawn or asked for, then handed to the object's mesh effects.
class Graphic : public Component {
  public:
    Color color = Color::White();
    Handle<Material> material; // none: the default UI material
    bool raycastTarget = true; // takes part in pointer hit tests
    // A small picture that mostly stays put (a grid's thumbnails): while it does, it is drawn
    // through its canvas's page, so that many such pictures, each of its own texture, cost one
    // draw. Only for the default material; the pixels are the same either way.
    bool onPage = false;

    // The material it draws with: its own, else the default UI material (none without a shader).
    Handle<Material> MaterialForRendering() const;
    // The texture bound as the shader's main texture; none draws white.
    virtual Handle<Texture> MainTexture() const { return {}; }

    // The rect pointer hits are tested against, in the object's own rect space.
    virtual Rect HitRect() const;
    // Whether a world point falls inside HitRect (ignores raycastTarget, groups and masks).
    bool ContainsWorldPoint(Vector2 world) const;

    // Asks for the mesh to be rebuilt before it is next drawn or read.
    void SetVerticesDirty() { ++dirtyStamp_; }
    std::uint64_t DirtyStamp() const { return dirtyStamp_; }

    // The mesh in the object's rect space, after the mesh effects.
    const UIMesh& Mesh();
    // The nearest canvas up the tree (itself included), and its root.
    Canvas* GetCanvas() const;

    template <class V> void VisitFields(V& v) {
        v("color", color);
        v("material", material);
        v("raycastTarget", raycastTarget);
    }

  protected:
    // Writes the graphic's own vertices (before effects) into mesh, which arrives empty.
    virtual void PopulateMesh(UIMesh& mesh) = 0;
    void OnEnable() override { SetVerticesDirty(); }

  private:
    UIMesh mesh_;
    std::uint64_t dirtyStamp_ = 1;
};

// A component that rewrites the mesh of the graphic on the same object each time it is rebuilt
// (positions, colours, uv0, uv1). Enabling or disabling one rebuilds the graphic.
class MeshEffect : public Component {
  public:
    virtual void ModifyMesh(UIMesh& mesh) = 0;

  protected:
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace Velmora::Platform
