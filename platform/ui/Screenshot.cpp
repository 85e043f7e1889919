#include "platform/ui/Screenshot.h"

#include "platform/image/Png.h"
#include "platform/io/Files.h"
#include "platform/render/RenderDevice.h"
#include "platform/ui/SceneRenderer.h"

namespace Velmora::Platform {

Handle<Texture> Screenshot::Capture(Scene& scene, int width, int height) {
    return SceneRenderer::RenderScreen(scene, width, height, Color::Black());
}

Result<void> Screenshot::SavePng(Scene& scene, const std::string& path, int width, int height) {
    if (!RenderDevice::Available()) return Fail("no render device (" + RenderDevice::FailureReason() + ")");
    Handle<Texture> picture = Capture(scene, width, height);
    if (!picture) return Fail("rendering failed");
    Result<std::vector<std::uint8_t>> png = Png::Encode(*picture, PngEffort::Fast);
    Texture::Destroy(picture);
    if (!png) return Fail("PNG encoding failed");
    // The platform's atomic write: a unique temporary name beside the target, created
    // exclusively (a file or a link already there is never touched), removed on failure.
    return Files::WriteBytes(path, png.Value());
}

} // namespace Velmora::Platform
