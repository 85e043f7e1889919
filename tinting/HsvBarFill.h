#pragma once
#include "platform/ui/Graphic.h"

namespace Velmora::Tinting {

// Writes each vertex's position along its bar into uv1.x (0 at the start of the bar, 1 at its
// end, over the longer side), which the strip shader turns into the strip's row. A reversed bar
// (right to left, top to bottom) is measured from its far edge, so the colour under the handle is
// the colour its value stands for.
class HsvBarFill : public Platform::MeshEffect {
  public:
    void ModifyMesh(Platform::UIMesh& mesh) override;
};

} // namespace Velmora::Tinting
