#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace Velmora::Platform {

class Material;
class RenderTexture;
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

// One graphic's share of a list, in tree order, with what its pixels depend on: two frames whose
// pieces compare equal draw the same pixels there.
struct DrawPiece {
    std::uint64_t material = 0, materialVersion = 0;
    // A digest of the material's other textures: each one's id, pixel version and sampling.
    std::uint64_t materialTextures = 0;
    std::uint64_t texture = 0, textureVersion = 0;
    std::uint8_t filter = 0, wrap = 0;
    bool clipped = false;
    Rect clip;
    std::uint32_t firstVertex = 0, vertexCount = 0;
    std::uint32_t firstIndex = 0, indexCount = 0; // into treeIndices, relative to firstVertex
    Rect bounds;                                  // of its vertices, canvas units
};

// A picture kept from frame to frame for small pictures that each would cost a draw of their own:
// each is drawn into it once at the very pixels it covers on the screen (same viewport, same
// vertices, no blending), then all are copied out of it texel for texel in one draw. Used once
// they stay as they are from one list to the next, and drawn again only when what it holds changes.
struct DrawPage {
    Handle<RenderTexture> target;
    std::uint64_t held = 0;  // digest of the pieces it was last drawn with
    std::uint64_t asked = 0; // digest of the pieces the last list had for it
    bool atRest = false;     // the last two lists had the same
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
    std::vector<DrawPiece> pieces;
    std::vector<std::uint32_t> treeIndices;
    // The pieces drawn through a page: drawn into it first (unblended, with the viewport the list
    // is submitted with) when `pageDigest` is not what it holds. A page command's clip is its own
    // area of the page, in the page's pixels: cleared, then drawn into.
    DrawPage* page = nullptr;
    std::uint64_t pageDigest = 0;
    Rect pageViewport;
    std::vector<DrawCommand> pageCommands;

    void Clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
        pieces.clear();
        treeIndices.clear();
        graphics = 0;
        page = nullptr;
        pageDigest = 0;
        pageCommands.clear();
    }
};

} // namespace Velmora::Platform
