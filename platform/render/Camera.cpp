/*
 * Registers Camera as a component; its aspect follows the target texture, or is 1 without one, and
 * Render hands over to SceneRenderer.
 */
#include "platform/render/Camera.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/render/SceneRenderer.h"

VELMORA_COMPONENT(Velmora::Platform::Camera, "Camera")

namespace Velmora::Platform {

float Camera::Aspect() const {
    RenderTexture* rt = targetTexture.Get();
    return rt ? float(rt->Width()) / float(rt->Height()) : 1.0f;
}

bool Camera::Render() {
    return SceneRenderer::RenderCamera(GetScene(), *this);
}

} // namespace Velmora::Platform
