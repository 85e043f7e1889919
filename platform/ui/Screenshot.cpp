#include "platform/ui/Screenshot.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/image/Png.h"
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
    namespace fs = std::filesystem;
    fs::path target(path);
    fs::path temp = target;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return fail("cannot write " + temp.string());
        out.write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
        out.flush();
        if (!out) return fail("cannot write " + temp.string());
    }
    std::error_code ec;
    fs::rename(temp, target, ec);
    if (ec) {
        fs::remove(temp, ec);
        return fail("cannot rename to " + target.string());
    }
    return true;
}

} // namespace Velmora::Platform
