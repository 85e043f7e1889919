/*
 * Turns an image's settings into quads for its mesh. PopulateMesh takes the covered area from
 * DrawnRect, then either passes a bordered sprite to PopulateSliced, which emits up to nine quads,
 * or emits a single quad, cut short from the right when filled. Nothing is cached: the sprite
 * handle is resolved anew on each call and may come back empty, so the methods check the result
 * before using it.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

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
    // An empty side has no usable aspect and would lead to a division by zero, so the full rect is
    // returned as it is.
    if (tr.width <= 0 || tr.height <= 0 || r.width <= 0 || r.height <= 0) return r;
    float spriteAspect = tr.width / tr.height;
    float rectAspect = r.width / r.height;
    // Shrink one side about the pivot, the way the rect itself is placed.
    Vector2 pivot = GetObject().Rect().pivot;
    // A 200x100 sprite (aspect 2) in a 100x100 rect takes this branch: h is 50, and with pivot.y
    // 0.5 the rect starts 25 higher.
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
    // With anchors that span 300 units, a 100-unit-wide sprite needs a sizeDelta of -200. With
    // both anchors on one point the share is zero and sizeDelta is the sprite's size.
    rt.sizeDelta = s->TextureRect().Size() - parentSize;
    SetVerticesDirty();
}

void Image::PopulateMesh(UIMesh& mesh) {
    // A sprite (or its texture) destroyed under the image draws nothing rather than a white box.
    Sprite* s = sprite.Get();
    // A nonzero id means a sprite was assigned, so an image that has none passes this test and
    // draws its plain rectangle.
    if (sprite.Id() != 0 && (!s || !s->GetTexture())) return;
    Rect r = DrawnRect();
    // Without a border there is nothing to slice, and the image falls through to the single
    // stretched quad.
    if (type == ImageType::Sliced && s && s->GetBorder() != Sprite::Border{}) {
        PopulateSliced(mesh, *s, r);
        return;
    }
    Rect uv{0, 0, 1, 1};
    if (s) uv = s->UvRect();
    if (type == ImageType::Filled) {
        float f = std::clamp(fillAmount, 0.0f, 1.0f);
        // The negated test also stops NaN, which std::clamp lets through.
        if (!(f > 0)) return;
        // Rect and texture shrink by the same share, so the picture is cut and not squeezed: at
        // 0.25 a 200-unit rect draws 50 units showing the sprite's left quarter.
        r.width *= f;
        uv.width *= f;
    }
    if (r.width <= 0 || r.height <= 0) return;
    auto v = [&](float x, float y, float u, float t) { return UIVertex{{x, y}, color, {u, t}, {0, 0}}; };
    mesh.AddQuad(v(r.x, r.y, uv.x, uv.y), v(r.x, r.y + r.height, uv.x, uv.y + uv.height),
                 v(r.x + r.width, r.y + r.height, uv.x + uv.width, uv.y + uv.height),
                 v(r.x + r.width, r.y, uv.x + uv.width, uv.y));
}

void Image::PopulateSliced(UIMesh& mesh, const Sprite& s, Rect r) const {
    if (!(r.width > 0) || !(r.height > 0)) return;
    const Sprite::Border& b = s.GetBorder();
    Rect uv = s.UvRect();
    Rect px = s.TextureRect();
    float scale = std::isfinite(sliceScale) && sliceScale > 0 ? sliceScale : 1.0f;
    float l = b.left * scale, rt = b.right * scale, bt = b.bottom * scale, tp = b.top * scale;
    // Too small a rect: shrink opposite corners together so they meet instead of overlapping.
    if (l + rt > r.width) {
        // Borders of 30 and 10 in a rect 20 wide give k = 0.5, so they become 15 and 5 and the
        // middle column vanishes.
        float k = r.width / (l + rt);
        l *= k;
        rt *= k;
    }
    if (bt + tp > r.height) {
        float k = r.height / (bt + tp);
        bt *= k;
        tp *= k;
    }
    const float xs[4] = {r.x, r.x + l, r.x + r.width - rt, r.x + r.width};
    const float ys[4] = {r.y, r.y + bt, r.y + r.height - tp, r.y + r.height};
    // Texture cuts use the border's own pixels, without sliceScale or the shrinking above; those
    // change only how large a corner is drawn.
    const float us[4] = {uv.x, uv.x + uv.width * (b.left / px.width),
                         uv.x + uv.width * (1 - b.right / px.width), uv.x + uv.width};
    const float vs[4] = {uv.y, uv.y + uv.height * (b.bottom / px.height),
                         uv.y + uv.height * (1 - b.top / px.height), uv.y + uv.height};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // A missing border or a vanished middle leaves a strip of no width or height, which
            // gets no quad.
            if (!(xs[i + 1] > xs[i]) || !(ys[j + 1] > ys[j])) continue;
            auto v = [&](int xi, int yi) {
                return UIVertex{{xs[xi], ys[yi]}, color, {us[xi], vs[yi]}, {0, 0}};
            };
            mesh.AddQuad(v(i, j), v(i, j + 1), v(i + 1, j + 1), v(i + 1, j));
        }
}

} // namespace Velmora::Platform
