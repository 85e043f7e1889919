#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace Velmora::Platform {

class Material;
class Texture;

// The vertex layout of every UI draw: canvas-space position, straight-alpha colour, two uvs.
struct GpuVertex {
    float x, y;
    std::uint8_t r, g, b, a;
    float u0, v0, u1, v1;
};

// A run of indices drawn with one material, texture (none: white) and clip rect.
struct DrawCommand {
    Material* material = nullptr;
    Texture* texture = nullptr;
    bool clipped = false;
    Rect clip; // canvas units
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

// What one canvas draws, in order: the UI collects it, the renderer only submits it. Positions
// are canvas units; the viewport shows the canvas rect from `origin`, `size` wide and high.
struct DrawList {
    Vector2 origin;
    Vector2 size{1, 1};
    bool uv1 = false; // the shaders get the second uv channel
    std::vector<GpuVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<DrawCommand> commands;
    int graphics = 0; // graphics that reached the list

    void Clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
        graphics = 0;
    }
};

} // namespace Velmora::Platform
