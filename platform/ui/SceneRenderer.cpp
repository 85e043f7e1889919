#include "platform/ui/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/io/Resources.h"
#include "platform/render/Material.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Shader.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"

namespace Velmora::Platform {

namespace {

// One canvas's graphics in tree order turned into its draw list.
class CanvasCollector {
  public:
    CanvasCollector(Canvas& root, DrawList& out) : root_(root), out_(out) {
        out.Clear();
        pieces_.reserve(64);
        Vector2 corners[4];
        root.GetObject().Rect().WorldCorners(corners);
        out.origin = corners[0];
        out.size = root.GetObject().Rect().Size();
        if (out.size.x <= 0) out.size.x = 1;
        if (out.size.y <= 0) out.size.y = 1;
        out.uv1 = (root.additionalShaderChannels & CanvasChannelTexCoord1) != 0;
        uv1_ = out.uv1;
        crop_ = RenderDevice::Available();
    }

    void Collect() {
        Object& o = root_.GetObject();
        Walk(o, Matrix2D{}, 1.0f, false, Rect{});
        // Pictures shown for the first time this frame are decoded together, on every core.
        std::vector<Handle<Sprite>> fresh;
        for (const Found& f : found_)
            if (auto* image = dynamic_cast<Image*>(f.graphic))
                if (const Sprite* s = image->sprite.Get(); s && !s->TextureLoaded())
                    fresh.push_back(image->sprite);
        Resources::Prefetch(fresh);
        for (const Found& f : found_)
            Add(*f.graphic, f.world, f.alpha, f.clipped, f.clip);
        Batch();
    }

  private:
    void Walk(Object& o, const Matrix2D& parentWorld, float alpha, bool clipped, Rect clip) {
        if (!o.ActiveSelf()) return;
        if (&o != &root_.GetObject())
            if (auto* c = o.GetComponent<Canvas>(); c && !c->Enabled()) return;
        Matrix2D world =
            &o == &root_.GetObject() ? o.Rect().WorldMatrix() : parentWorld * o.Rect().LocalMatrix();
        bool stop = false;
        float groupAlpha = 1;
        for (auto* g : o.GetComponents<CanvasGroup>()) {
            if (!g->Enabled()) continue;
            groupAlpha *= g->alpha;
            stop = stop || g->ignoreParentGroups;
        }
        alpha = (stop ? 1.0f : alpha) * groupAlpha;
        if (auto* m = o.GetComponent<RectMask>(); m && m->Enabled()) {
            Rect r = m->WorldRect();
            if (!clipped) {
                clip = r;
            } else {
                float x0 = std::max(clip.x, r.x), y0 = std::max(clip.y, r.y);
                float x1 = std::min(clip.x + clip.width, r.x + r.width);
                float y1 = std::min(clip.y + clip.height, r.y + r.height);
                clip = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
            }
            clipped = true;
        }
        if (alpha > 0 && !(clipped && (clip.width <= 0 || clip.height <= 0))) {
            for (auto& comp : o.Components()) {
                auto* g = dynamic_cast<Graphic*>(comp.get());
                if (!g || !g->IsActiveAndEnabled()) continue;
                found_.push_back({g, world, alpha, clipped, clip});
            }
        }
        for (std::size_t i = 0; i < o.ChildCount(); ++i)
            Walk(*o.Child(i), world, alpha, clipped, clip);
    }

    // Every UI shader takes its coverage from the sprite's alpha, so texels with alpha 0 draw
    // nothing: a plain textured quad is cut down to the texture's inked part (one texel of margin
    // for bilinear filtering). False when nothing of it is left.
    bool CropToContent(Texture& texture, const UIMesh& mesh) {
        cropped_.Clear();
        if (mesh.vertices.size() != 4 || mesh.indices.size() != 6) return true;
        const UIVertex* v = mesh.vertices.data();
        if (v[0].uv0.x != v[1].uv0.x || v[2].uv0.x != v[3].uv0.x || v[0].uv0.y != v[3].uv0.y ||
            v[1].uv0.y != v[2].uv0.y ||
            !(v[0].color == v[1].color && v[0].color == v[2].color && v[0].color == v[3].color))
            return true;
        float ua = v[0].uv0.x, ub = v[3].uv0.x, va = v[0].uv0.y, vb = v[1].uv0.y;
        if (!(ub > ua) || !(vb > va) || ua < 0 || va < 0 || ub > 1 || vb > 1) return true;
        InkBounds b;
        if (!RenderDevice::Ink(texture, b)) return true;
        if (b.x1 <= b.x0) return false;
        float w = float(b.width), h = float(b.height);
        float s0 = std::clamp(((b.x0 - 1) / w - ua) / (ub - ua), 0.0f, 1.0f);
        float s1 = std::clamp(((b.x1 + 1) / w - ua) / (ub - ua), 0.0f, 1.0f);
        float t0 = std::clamp(((b.y0 - 1) / h - va) / (vb - va), 0.0f, 1.0f);
        float t1 = std::clamp(((b.y1 + 1) / h - va) / (vb - va), 0.0f, 1.0f);
        if (s0 >= s1 || t0 >= t1) return false;
        if (s0 == 0 && t0 == 0 && s1 == 1 && t1 == 1) return true;
        auto at = [&](float s, float t) {
            auto mix2 = [](Vector2 a, Vector2 c, float k) { return Vector2::Lerp(a, c, k); };
            UIVertex r = v[0];
            r.position =
                mix2(mix2(v[0].position, v[3].position, s), mix2(v[1].position, v[2].position, s), t);
            r.uv0 = mix2(mix2(v[0].uv0, v[3].uv0, s), mix2(v[1].uv0, v[2].uv0, s), t);
            r.uv1 = mix2(mix2(v[0].uv1, v[3].uv1, s), mix2(v[1].uv1, v[2].uv1, s), t);
            return r;
        };
        cropped_.AddQuad(at(s0, t0), at(s0, t1), at(s1, t1), at(s1, t0));
        return true;
    }

    void Add(Graphic& g, const Matrix2D& world, float alpha, bool clipped, const Rect& clip) {
        Material* material = g.MaterialForRendering().Get();
        if (!material || !material->GetShader() || material->GetShader()->gpu.failed) return;
        const UIMesh* meshPtr = &g.Mesh();
        if (meshPtr->indices.empty()) return;
        Texture* texture = g.MainTexture().Get();
        if (texture && crop_) {
            if (!CropToContent(*texture, *meshPtr)) return;
            if (!cropped_.vertices.empty()) meshPtr = &cropped_;
        }
        const UIMesh& mesh = *meshPtr;
        auto& vertices_ = out_.vertices;
        auto& indices_ = out_.indices;
        auto base = static_cast<std::uint32_t>(vertices_.size());
        float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
        for (const UIVertex& v : mesh.vertices) {
            Vector2 p = world.Apply(v.position);
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
            Color c = v.color;
            c.a *= alpha;
            Color32 c32 = Color32::From(c);
            vertices_.push_back({p.x, p.y, c32.r, c32.g, c32.b, c32.a, v.uv0.x, v.uv0.y,
                                 uv1_ ? v.uv1.x : 0.0f, uv1_ ? v.uv1.y : 0.0f});
        }
        if (clipped &&
            (x1 < clip.x || y1 < clip.y || x0 > clip.x + clip.width || y0 > clip.y + clip.height)) {
            vertices_.resize(base);
            return;
        }
        auto first = static_cast<std::uint32_t>(indices_.size());
        for (std::uint32_t i : mesh.indices)
            if (i < mesh.vertices.size()) indices_.push_back(base + i);
        auto count = static_cast<std::uint32_t>(indices_.size()) - first;
        ++out_.graphics;
        if (count == 0) return;
        Piece piece{{material, texture, clipped, clip, first, count}, x0, y0, x1, y1};
        pieces_.push_back(piece);
    }

    struct Piece {
        DrawCommand command;
        float x0, y0, x1, y1; // bounds of its vertices, canvas units
    };

    static bool SameState(const DrawCommand& a, const DrawCommand& b) {
        return a.material == b.material && a.texture == b.texture && a.clipped == b.clipped &&
               (!a.clipped || a.clip == b.clip);
    }

    // Graphics that share no pixel may be drawn in any order, so each goes to the lowest layer
    // above everything it overlaps (the same layer as an overlapped piece of its own state), and
    // within a layer pieces of one state are drawn together. Overlapping pieces keep their tree
    // order, so the picture is the one tree order gives.
    void Batch() {
        std::vector<DrawCommand>& commands = out_.commands;
        commands.clear();
        const std::size_t n = pieces_.size();
        if (n == 0) return;
        struct Slot {
            int layer;
            int state; // first piece of the same state, in tree order
            std::uint32_t order;
        };
        std::vector<Slot> slots(n);
        for (std::size_t i = 0; i < n; ++i) {
            const Piece& p = pieces_[i];
            int layer = 0, state = int(i);
            for (std::size_t j = 0; j < i; ++j) {
                const Piece& q = pieces_[j];
                bool same = SameState(p.command, q.command);
                if (same && state == int(i)) state = slots[j].state;
                if (p.x0 >= q.x1 || q.x0 >= p.x1 || p.y0 >= q.y1 || q.y0 >= p.y1) continue;
                layer = std::max(layer, slots[j].layer + (same ? 0 : 1));
            }
            slots[i] = {layer, state, std::uint32_t(i)};
        }
        std::sort(slots.begin(), slots.end(), [](const Slot& a, const Slot& b) {
            if (a.layer != b.layer) return a.layer < b.layer;
            if (a.state != b.state) return a.state < b.state;
            return a.order < b.order;
        });
        std::vector<std::uint32_t>& indices = out_.indices;
        sorted_.clear();
        sorted_.reserve(indices.size());
        for (const Slot& s : slots) {
            const DrawCommand& c = pieces_[s.order].command;
            auto first = static_cast<std::uint32_t>(sorted_.size());
            sorted_.insert(sorted_.end(), indices.begin() + c.firstIndex,
                           indices.begin() + c.firstIndex + c.indexCount);
            if (!commands.empty() && SameState(commands.back(), c)) {
                commands.back().indexCount += c.indexCount;
                continue;
            }
            DrawCommand merged = c;
            merged.firstIndex = first;
            commands.push_back(merged);
        }
        indices.swap(sorted_);
    }

    struct Found {
        Graphic* graphic;
        Matrix2D world;
        float alpha;
        bool clipped;
        Rect clip;
    };
    std::vector<Found> found_; // the walk's graphics in drawing order
    std::vector<Piece> pieces_;
    std::vector<std::uint32_t> sorted_;
    UIMesh cropped_;
    Canvas& root_;
    DrawList& out_;
    bool uv1_ = false;
    bool crop_ = false;
};

// The lists are kept with the scene so their storage is reused frame after frame.
struct RenderScratch : SceneExtension {
    DrawList list;
};

struct ScreenOutput : SceneExtension {
    bool on = false;
    int width = 0, height = 0;
    Rect viewport;
    Color border = Color::Black();
};

bool DrawCanvases(Scene& scene, const std::vector<Canvas*>& canvases, Rect viewport) {
    if (!RenderDevice::Available()) return false;
    DrawList& list = scene.Extension<RenderScratch>().list;
    RenderStats stats;
    for (Canvas* c : canvases) {
        SceneRenderer::Collect(*c, list);
        if (!RenderDevice::Submit(list, viewport, stats)) return false;
    }
    RenderDevice::SetLastStats(stats);
    return true;
}

bool IsScreenCanvas(const Canvas& c) {
    return c.renderMode == CanvasRenderMode::Screen || !c.worldCamera;
}

std::vector<Canvas*> RootCanvases(Scene& scene) {
    std::vector<Canvas*> out;
    for (auto* c : scene.FindComponents<Canvas>())
        if (c->IsActiveAndEnabled() && c->IsRootCanvas()) out.push_back(c);
    return out;
}

} // namespace

void SceneRenderer::Collect(Canvas& root, DrawList& out) {
    CanvasCollector collector(root, out);
    collector.Collect();
}

bool SceneRenderer::RenderCamera(Scene& scene, Camera& camera) {
    RenderTexture* target = camera.targetTexture.Get();
    if (!RenderDevice::Available() || !target) return false;
    if (!RenderDevice::BeginTarget(*target, camera.clearColor)) return false;
    std::vector<Canvas*> mine;
    for (Canvas* cv : RootCanvases(scene))
        if (!IsScreenCanvas(*cv) && cv->worldCamera.Get() == &camera) mine.push_back(cv);
    bool ok = DrawCanvases(scene, mine, Rect{0, 0, float(target->Width()), float(target->Height())});
    return RenderDevice::EndTarget() && ok;
}

void SceneRenderer::RenderCameras(Scene& scene) {
    std::vector<Camera*> cameras;
    for (auto* c : scene.FindComponents<Camera>())
        if (c->IsActiveAndEnabled() && c->targetTexture) cameras.push_back(c);
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](Camera* a, Camera* b) { return a->depth < b->depth; });
    for (Camera* c : cameras)
        if (!RenderCamera(scene, *c)) return;
}

bool SceneRenderer::RenderScreenCanvases(Scene& scene, unsigned framebuffer, Rect viewport) {
    if (!RenderDevice::Available()) return false;
    RenderDevice::BindFramebuffer(framebuffer);
    std::vector<Canvas*> screen;
    for (Canvas* c : RootCanvases(scene))
        if (IsScreenCanvas(*c)) screen.push_back(c);
    return DrawCanvases(scene, screen, viewport);
}

void SceneRenderer::RenderPhase(Scene& scene) {
    if (!RenderDevice::Available()) return;
    RenderCameras(scene);
    auto& out = scene.Extension<ScreenOutput>();
    if (!out.on || !RenderDevice::Available()) return;
    RenderDevice::ClearFramebuffer(0, out.width, out.height, out.border);
    RenderScreenCanvases(scene, 0, out.viewport);
}

void SceneRenderer::SetScreenOutput(Scene& scene, int fbWidth, int fbHeight, Rect viewport, Color border) {
    auto& out = scene.Extension<ScreenOutput>();
    out.on = true;
    out.width = std::max(fbWidth, 1);
    out.height = std::max(fbHeight, 1);
    out.viewport = viewport;
    out.border = border;
    Canvas::SetScreenSize(scene, static_cast<int>(viewport.width), static_cast<int>(viewport.height));
}

void SceneRenderer::ClearScreenOutput(Scene& scene) {
    scene.Extension<ScreenOutput>().on = false;
}

bool SceneRenderer::DrawToScreen(Scene& scene, Rect viewport) {
    if (!RenderDevice::Available()) return false;
    return RenderScreenCanvases(scene, 0, viewport);
}

Handle<Texture> SceneRenderer::RenderScreen(Scene& scene, int width, int height, Color clear) {
    if (!RenderDevice::Available()) return {};
    width = std::max(width, 1);
    height = std::max(height, 1);
    Vector2 oldScreen = Canvas::ScreenSize(scene);
    Canvas::SetScreenSize(scene, width, height);
    Canvas::ForceUpdateCanvases(scene);
    Handle<Texture> result = RenderDevice::RenderToTexture(width, height, clear, [&](unsigned fbo) {
        return RenderScreenCanvases(scene, fbo, Rect{0, 0, float(width), float(height)});
    });
    Canvas::SetScreenSize(scene, static_cast<int>(oldScreen.x), static_cast<int>(oldScreen.y));
    Canvas::ForceUpdateCanvases(scene);
    return result;
}

} // namespace Velmora::Platform
