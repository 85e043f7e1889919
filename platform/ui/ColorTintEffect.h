#pragma once
#include "platform/core/Math.h"
#include "platform/ui/Graphic.h"

namespace Velmora::Platform {

// Multiplies the vertex colours of the graphic on its object by a tint, on top of the graphic's
// own colour (which stays the game's to set). Buttons put one on their target graphic for their
// colour transition.
class ColorTintEffect : public MeshEffect {
  public:
    Color Tint() const { return tint_; }
    void SetTint(Color tint);
    void ModifyMesh(UIMesh& mesh) override;

  private:
    Color tint_ = Color::White();
};

} // namespace Velmora::Platform
