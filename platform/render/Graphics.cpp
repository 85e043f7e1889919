/*
 * Copies, clears, resizes and reads back textures on the GPU through the running GlDevice. Resize
 * chains the others: Blit draws the source into a temporary target, then ReadPixels brings that
 * target back into a new CPU-readable texture. The functions that draw also record in the device's
 * premultiplied map how the target's colour is stored, because ReadTexture consults that map to
 * decide whether to divide by alpha.
 */
#include "platform/render/Graphics.h"

#include <algorithm>

#include "platform/render/GlDevice.h"

namespace Velmora::Platform {

namespace {
// Also sets the viewport, because a full-screen quad covers the viewport and not the target as
// such.
bool BindTarget(GlDevice& d, RenderTexture& target) {
    GLuint fbo = d.Framebuffer(target);
    if (!fbo) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, target.Width(), target.Height());
    return true;
}
} // namespace

bool Graphics::Blit(Handle<Texture> source, Handle<RenderTexture> target) {
    GlDevice* d = GlDevice::Get();
    Texture* src = source.Get();
    RenderTexture* dst = target.Get();
    if (!d || !src || !dst || !BindTarget(*d, *dst)) return false;
    d->DrawFullscreen(*src);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // A plain copy: straight alpha, read back as it stands.
    if (Texture* color = dst->ColorTexture().Get()) d->premultiplied[color->Id()] = false;
    return d->Check("copying a texture");
}

bool Graphics::ReadPixels(Handle<RenderTexture> source, Handle<Texture> destination) {
    GlDevice* d = GlDevice::Get();
    RenderTexture* src = source.Get();
    Texture* dst = destination.Get();
    if (!d || !src || !dst) return false;
    Texture* color = src->ColorTexture().Get();
    if (!color) return false;
    // Creates the GL texture if needed; GlDevice::ReadTexture refuses a texture that has none.
    d->EnsureTexture(*color);
    std::vector<Color32> pixels;
    if (!d->ReadTexture(*color, pixels)) return false;
    // A destination that already fits and is readable keeps its storage.
    if (dst->Width() != src->Width() || dst->Height() != src->Height() || !dst->IsReadable())
        dst->Reinitialize(src->Width(), src->Height());
    dst->SetPixels(pixels);
    dst->Apply();
    return true;
}

std::optional<std::vector<Color32>> Graphics::ReadTexture(Handle<Texture> texture) {
    Texture* t = texture.Get();
    if (!t) return std::nullopt;
    return t->ReadPixels();
}

Handle<Texture> Graphics::Resize(Handle<Texture> source, int width, int height) {
    GlDevice* d = GlDevice::Get();
    Texture* src = source.Get();
    if (!d || !src) return {};
    width = std::max(width, 1);
    height = std::max(height, 1);
    Handle<RenderTexture> target = RenderTexture::GetTemporary(width, height);
    Handle<Texture> out;
    FilterMode filter = src->Filter();
    // The filter belongs to the source itself, so it must be put back whether or not the copy
    // succeeds.
    src->SetFilter(FilterMode::Bilinear);
    if (Blit(source, target)) {
        out = Texture::Create(width, height, src->Name());
        if (!ReadPixels(target, out)) {
            // A failed read gives none, not a blank texture.
            Texture::Destroy(out);
            out = {};
        }
    }
    src->SetFilter(filter);
    RenderTexture::ReleaseTemporary(target);
    return out;
}

bool Graphics::Clear(Handle<RenderTexture> target, Color c) {
    GlDevice* d = GlDevice::Get();
    RenderTexture* dst = target.Get();
    if (!d || !dst || !BindTarget(*d, *dst)) return false;
    glDisable(GL_SCISSOR_TEST);
    glClearColor(c.r, c.g, c.b, c.a);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The colour went in exactly as given, so a later read must not divide it by alpha.
    if (Texture* color = dst->ColorTexture().Get()) d->premultiplied[color->Id()] = false;
    return d->Check("clearing a target");
}

} // namespace Velmora::Platform
