#include "platform/ui/Screenshot.h"

#include "platform/image/Png.h"
#include "platform/io/Files.h"
#include "platform/render/RenderDevice.h"
#include "platform/ui/SceneRenderer.h"

namespace Velmora::Platform {

Handle<Texture> Screenshot::Capture(Scene& scene, int width, int height) {
    return SceneRenderer::RenderScreen(scene, width, height, Color::Black());
}

bool Screenshot::SavePng(Scene& scene, const std::string& path, int width, int height, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    if (!RenderDevice::Available()) return fail("no render device (" + RenderDevice::FailureReason() + ")");
    Handle<Texture> picture = Capture(scene, width, height);
    if (!picture) return fail("rendering failed");
    std::optional<std::vector<std::uint8_t>> png = Png::Encode(*picture, PngEffort::Fast);
    Texture::Destroy(picture);
    if (!png || png->empty()) return fail("PNG encoding failed");
    // The platform's atomic write: a unique temporary name beside the target, created
    // exclusively (a file or a link already there is never touched), removed on failure.
    Result<void> written = Files::WriteBytes(path, *png);
    if (!written) return fail(written.Error());
    return true;
}

} // namespace Velmora::Platform
