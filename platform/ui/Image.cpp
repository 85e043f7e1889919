#include "platform/ui/Image.h"

#include <algorithm>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Object.h"


namespace Velmora::Platform {

Handle<Texture> Image::MainTexture() const {
    Sprite* s = sprite.Get();
    return s ? s->GetTexture() : Handle<Texture>();
}

Rect Image::DrawnRect() const {
    Rect r = GetObject().Rect().ComputedRect();
    Sprite* s = sprite.Get();
    if (!preserveAspect || !s) return r;
    Rect tr = s->TextureRect();
    if (tr.width <= 0 || tr.height <= 0 || r.width <= 0 || r.height <= 0) return r;
    float spriteAspect = tr.width / tr.height;
    float rectAspect = r.width / r.height;
    // Shrink one side about the pivot, the way the rect itself is placed.
    Vector2 pivot = GetObject().Rect().pivot;
    if (spriteAspect > rectAspect) {
        float h = r.width / spriteAspect;
        r.y += (r.height - h) * pivot.y;
        r.height = h;
    } else {
        float w = r.height * spriteAspect;
        r.x += (r.width - w) * pivot.x;
        r.width = w;
    }
    return r;
}

void Image::SetNativeSize() {
    Sprite* s = sprite.Get();
    if (!s) return;
    auto& rt = GetObject().Rect();
    Vector2 parentSize = rt.Size() - rt.sizeDelta; // the anchors' share of the parent
    rt.sizeDelta = s->TextureRect().Size() - parentSize;
    SetVerticesDirty();
}

void Image::PopulateMesh(UIMesh& mesh) {
    // A sprite (or its texture) destroyed under the image draws nothing rather than a white box.
    Sprite* s = sprite.Get();
    if (sprite.Id() != 0 && (!s || !s->GetTexture())) return;
    Rect r = DrawnRect();
    Rect uv{0, 0, 1, 1};
    if (s) uv = s->UvRect();
    if (type == ImageType::Filled) {
        float f = std::clamp(fillAmount, 0.0f, 1.0f);
        if (!(f > 0)) return;
        r.width *= f;
        uv.width *= f;
    }
    if (r.width <= 0 || r.height <= 0) return;
    auto v = [&](float x, float y, float u, float t) { return UIVertex{{x, y}, color, {u, t}, {0, 0}}; };
    mesh.AddQuad(v(r.x, r.y, uv.x, uv.y), v(r.x, r.y + r.height, uv.x, uv.y + uv.height),
                 v(r.x + r.width, r.y + r.height, uv.x + uv.width, uv.y + uv.height),
                 v(r.x + r.width, r.y, uv.x + uv.width, uv.y));
}

} // namespace Velmora::Platform
