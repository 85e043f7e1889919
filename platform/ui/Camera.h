#pragma once
#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"
#include "platform/render/RenderTexture.h"

namespace Velmora::Platform {

// An orthographic camera that draws the camera-space canvases naming it into its target, every
// frame in the render phase (lowest depth first) or at once through Render(). It sees
// 2 x orthographicSize canvas units high, the target's aspect wide, centred on its canvas.
class Camera : public Component {
  public:
    float orthographicSize = 5;
    Color clearColor = Color::Clear(); // alpha 0 keeps uncovered pixels transparent
    float depth = 0;
    Handle<RenderTexture> targetTexture; // none: draws nothing

    // Width / height of the target (1 without one).
    float Aspect() const;
    // Lays out the canvases and draws now; false without a device or target.
    bool Render();

    template <class V> void VisitFields(V& v) {
        v("orthographicSize", orthographicSize);
        v("clearColor", clearColor);
        v("depth", depth);
    }
};

} // namespace Velmora::Platform
