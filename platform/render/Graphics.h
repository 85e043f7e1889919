#pragma once
#include <optional>
#include <vector>

#include "platform/core/Math.h"
#include "platform/image/Texture.h"
#include "platform/render/RenderTexture.h"

namespace Velmora::Platform {

// Picture operations through the GPU. Each returns false / none when there is no render device.
class Graphics {
  public:
    // Draws the whole texture (readable or not) stretched over the whole target, bilinear.
    static bool Blit(Handle<Texture> source, Handle<RenderTexture> target);
    // Reads the whole target into a readable texture of the same size (bottom row first) and
    // marks it for upload.
    static bool ReadPixels(Handle<RenderTexture> source, Handle<Texture> destination);
    // The pixels of any texture, bottom row first: the CPU copy, else a target copy.
    static std::optional<std::vector<Color32>> ReadTexture(Handle<Texture> texture);
    // A new readable texture of the given size, bilinearly resized on the GPU; none without a
    // device.
    static Handle<Texture> Resize(Handle<Texture> source, int width, int height);
    // Clears a target to a colour.
    static bool Clear(Handle<RenderTexture> target, Color color);
};

} // namespace Velmora::Platform
