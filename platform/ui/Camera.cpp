/*
 * Works out a camera's aspect from its target and draws the camera on demand, updating the scene's
 * canvases first so the drawing uses current sizes and layout.
 */
#include "platform/ui/Camera.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/SceneRenderer.h"

namespace Velmora::Platform {

float Camera::Aspect() const {
    RenderTexture* rt = targetTexture.Get();
    return rt ? float(rt->Width()) / float(rt->Height()) : 1.0f;
}

bool Camera::Render() {
    Canvas::ForceUpdateCanvases(GetScene());
    return SceneRenderer::RenderCamera(GetScene(), *this);
}

} // namespace Velmora::Platform
