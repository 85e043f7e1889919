#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/core/Asset.h"
#include "platform/image/Texture.h"

namespace Velmora::Platform {

// An off-screen RGBA8 picture the renderer draws into. Its colour texture is an ordinary
// (unreadable) texture, so it can be drawn as a sprite; read it back with Graphics::ReadPixels.
// Owned by a table inside this type like textures.
class RenderTexture final : public Asset {
  public:
    // A size below 1 is taken as 1. Made at once; the GPU side is made on first use.
    static Handle<RenderTexture> Create(int width, int height, std::string name = {});
    static void Destroy(Handle<RenderTexture> target);
    static std::size_t LiveCount();

    // Temporary targets: reused from a pool by size; release them when done.
    static Handle<RenderTexture> GetTemporary(int width, int height);
    static void ReleaseTemporary(Handle<RenderTexture> target);
    // Destroys the pooled targets nobody holds.
    static void TrimPool();

    int Width() const { return width_; }
    int Height() const { return height_; }
    Handle<Texture> ColorTexture() const { return color_; }

    std::uint32_t framebuffer = 0; // the renderer's object, 0 before first use

  private:
    RenderTexture(int width, int height);
    friend struct RenderTextureTable;
    int width_;
    int height_;
    Handle<Texture> color_;
    bool pooled_ = false;
    bool inUse_ = false;
};

} // namespace Velmora::Platform
