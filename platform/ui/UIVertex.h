#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace Velmora::Platform {

// One vertex of a graphic's mesh, in the graphic's own rect space (its pivot at the origin).
// uv1 reaches the shader only on canvases whose root turns on CanvasShaderChannels::TexCoord1.
struct UIVertex {
    Vector2 position;
    Color color;
    Vector2 uv0;
    Vector2 uv1;
};

// A graphic's triangles: three indices per triangle into vertices.
struct UIMesh {
    std::vector<UIVertex> vertices;
    std::vector<std::uint32_t> indices;

    void Clear() {
        vertices.clear();
        indices.clear();
    }
    // Adds a quad from bottom-left, top-left, top-right, bottom-right.
    void AddQuad(const UIVertex& bl, const UIVertex& tl, const UIVertex& tr, const UIVertex& br) {
        auto base = static_cast<std::uint32_t>(vertices.size());
        vertices.push_back(bl);
        vertices.push_back(tl);
        vertices.push_back(tr);
        vertices.push_back(br);
        indices.insert(indices.end(), {base, base + 1, base + 2, base + 2, base + 3, base});
    }
};

} // namespace Velmora::Platform
