/*
 * Turns canvas trees into batched OpenGL draws, either into a camera's render texture or into a
 * framebuffer the caller names. For each root canvas a CanvasDraw first walks the objects,
 * gathering world-space vertices, indices and batches on the CPU, then uploads them once and
 * issues one draw call per usable batch. Collect must therefore run before Draw. Transform, group
 * alpha and clip rect travel down the walk as arguments, while the vertex, index and batch lists
 * are shared by the whole canvas. Paint order is simply the order in which graphics are added.
 */
#include "platform/render/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/GlDevice.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask.h"

namespace Velmora::Platform {

void SetRenderStats(const RenderStats& stats);

namespace {

// A run of neighbouring indices drawn with the same state. The pointers are not owned, so a batch
// must not outlive the draw it was collected for; clip has meaning only when clipped is true.
struct Batch {
    Material* material = nullptr;
    Texture* texture = nullptr;
    bool clipped = false;
    Rect clip;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

// One canvas draw: the graphics in tree order turned into one vertex list and a batch list.
class CanvasDraw {
  public:
    CanvasDraw(Canvas& root, Rect viewport) : root_(root), viewport_(viewport) {
        Vector2 corners[4];
        root.GetObject().Rect().WorldCorners(corners);
        // This corner becomes the zero point of the canvas: Draw maps it to the viewport's x, y
        // and origin plus size to the opposite corner.
        origin_ = corners[0];
        size_ = root.GetObject().Rect().Size();
        // Draw divides by both sizes, so an empty canvas gets 1 instead.
        if (size_.x <= 0) size_.x = 1;
        if (size_.y <= 0) size_.y = 1;
        uv1_ = (root.additionalShaderChannels & CanvasChannelTexCoord1) != 0;
    }

    void Collect() {
        Object& o = root_.GetObject();
        Walk(o, Matrix2D{}, 1.0f, false, Rect{});
    }

    bool Draw(GlDevice& d, RenderStats& stats) {
        // An empty canvas counts as success; false would make DrawCanvases drop the canvases after
        // it.
        if (indices_.empty()) return true;
        d.UploadVertices(vertices_, indices_);
        glViewport(GLint(viewport_.x), GLint(viewport_.y), GLsizei(viewport_.width),
                   GLsizei(viewport_.height));
        glEnable(GL_BLEND);
        // Straight-alpha colour, alpha accumulated on its own: over a transparent clear the target
        // ends up premultiplied with the right coverage, so soft edges stay soft.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glBindVertexArray(d.vao);
        Material* currentMaterial = nullptr;
        GlProgram* program = nullptr;
        for (const Batch& b : batches_) {
            if (b.material != currentMaterial) {
                currentMaterial = b.material;
                program = d.Program(*b.material->GetShader());
                // currentMaterial is already set, so later batches of this material skip the
                // lookup too and fall out at the null check below.
                if (!program) continue;
                glUseProgram(program->id);
                // Scale and offset that take world positions to clip space. With origin x 50 and
                // width 200 the scale is 0.01 and the offset -1.5, so x 50 gives -1 and x 250
                // gives 1.
                if (program->viewScaleOffset >= 0)
                    glUniform4f(program->viewScaleOffset, 2 / size_.x, 2 / size_.y,
                                -1 - 2 * origin_.x / size_.x, -1 - 2 * origin_.y / size_.y);
                for (auto& [name, v] : b.material->Floats())
                    if (GLint loc = program->Uniform(name); loc >= 0) glUniform1f(loc, v);
                for (auto& [name, c] : b.material->Colors())
                    if (GLint loc = program->Uniform(name); loc >= 0) glUniform4f(loc, c.r, c.g, c.b, c.a);
                // Unit 0 is kept for the batch's own texture, which can change while the material
                // stays. A texture the program has no uniform for uses up no unit.
                int unit = 1;
                for (auto& [name, t] : b.material->Textures()) {
                    if (name == "_MainTex") continue;
                    GLint loc = program->Uniform(name);
                    if (loc < 0) continue;
                    d.BindTexture(t.Get(), unit);
                    glUniform1i(loc, unit);
                    ++unit;
                }
                if (GLint loc = program->Uniform("_MainTex"); loc >= 0) glUniform1i(loc, 0);
            }
            if (!program) continue;
            d.BindTexture(b.texture, 0);
            if (b.clipped) {
                glEnable(GL_SCISSOR_TEST);
                // Scissor boxes are in framebuffer pixels, clip rects in world units. Both edges
                // are rounded rather than the width, so adjoining clips meet without a gap. With
                // origin 0, scale 2 and viewport x 0, a clip from 10.3 to 60.3 becomes pixels 21
                // to 121, width 100. Negative sizes are cut to 0 because glScissor rejects them.
                float sx = viewport_.width / size_.x, sy = viewport_.height / size_.y;
                float x0 = std::floor(viewport_.x + (b.clip.x - origin_.x) * sx + 0.5f);
                float y0 = std::floor(viewport_.y + (b.clip.y - origin_.y) * sy + 0.5f);
                float x1 = std::floor(viewport_.x + (b.clip.x + b.clip.width - origin_.x) * sx + 0.5f);
                float y1 = std::floor(viewport_.y + (b.clip.y + b.clip.height - origin_.y) * sy + 0.5f);
                glScissor(GLint(x0), GLint(y0), GLsizei(std::max(0.0f, x1 - x0)),
                          GLsizei(std::max(0.0f, y1 - y0)));
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            // With an index buffer bound, the last argument is a byte offset: firstIndex 6 means
            // byte 24.
            glDrawElements(GL_TRIANGLES, GLsizei(b.indexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(std::uintptr_t(b.firstIndex) * sizeof(std::uint32_t)));
            ++stats.drawCalls;
        }
        // A scissor left on would also limit later clears, since glClear obeys it.
        glDisable(GL_SCISSOR_TEST);
        glBindVertexArray(0);
        stats.vertices += int(vertices_.size());
        stats.graphics += graphics_;
        return d.Check("drawing a canvas");
    }

  private:
    // Depth first, an object before its children, so children and later siblings paint on top.
    // Alpha and clip are passed by value, so what one branch changes does not leak into its
    // siblings. An inactive object ends its whole subtree.
    void Walk(Object& o, const Matrix2D& parentWorld, float alpha, bool clipped, Rect clip) {
        if (!o.ActiveSelf()) return;
        // A disabled nested canvas hides its subtree, while an enabled one is drawn as part of
        // this root. The root itself was already checked in RootCanvases.
        if (&o != &root_.GetObject())
            if (auto* c = o.GetComponent<Canvas>(); c && !c->Enabled()) return;
        // The root starts from its full world matrix, so the matrix passed in by Collect is not
        // used; descendants only multiply their local one on.
        Matrix2D world =
            &o == &root_.GetObject() ? o.Rect().WorldMatrix() : parentWorld * o.Rect().LocalMatrix();
        bool stop = false;
        float groupAlpha = 1;
        for (auto* g : o.GetComponents<CanvasGroup>()) {
            if (!g->Enabled()) continue;
            groupAlpha *= g->alpha;
            stop = stop || g->ignoreParentGroups;
        }
        // Ignoring parent groups drops the inherited alpha but keeps the object's own. Inherited
        // 0.5 with a group of 0.8 gives 0.4, or 0.8 when the group ignores its parents.
        alpha = (stop ? 1.0f : alpha) * groupAlpha;
        if (auto* m = o.GetComponent<RectMask>(); m && m->Enabled()) {
            Rect r = m->WorldRect();
            if (!clipped) {
                clip = r;
            } else {
                // Nested masks intersect: x 0 to 100 with x 60 to 140 leaves x 60, width 40. Masks
                // that do not overlap give size 0, and the clip then stays empty for the rest of
                // the subtree.
                float x0 = std::max(clip.x, r.x), y0 = std::max(clip.y, r.y);
                float x1 = std::min(clip.x + clip.width, r.x + r.width);
                float y1 = std::min(clip.y + clip.height, r.y + r.height);
                clip = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
            }
            clipped = true;
        }
        // Only this object's own graphics are skipped. Its children are still walked, because a
        // group further down may ignore its parents and become visible again.
        if (alpha > 0 && !(clipped && (clip.width <= 0 || clip.height <= 0))) {
            for (auto& comp : o.Components()) {
                auto* g = dynamic_cast<Graphic*>(comp.get());
                if (!g || !g->IsActiveAndEnabled()) continue;
                Add(*g, world, alpha, clipped, clip);
            }
        }
        for (std::size_t i = 0; i < o.ChildCount(); ++i)
            Walk(*o.Child(i), world, alpha, clipped, clip);
    }

    // Every UI shader takes its coverage from the sprite's alpha, so texels with alpha 0 draw
    // nothing: a plain textured quad is cut down to the texture's inked part (one texel of margin
    // for bilinear filtering). False when nothing of it is left.
    bool CropToContent(GlDevice& d, Texture& texture, const UIMesh& mesh) {
        // An empty cropped_ together with a true result tells Add to use the original mesh; the
        // early returns below rely on this clear.
        cropped_.Clear();
        if (mesh.vertices.size() != 4 || mesh.indices.size() != 6) return true;
        const UIVertex* v = mesh.vertices.data();
        // Only an upright quad of one colour qualifies, with corners in the order lower left,
        // upper left, upper right, lower right in texture space. The colour has to be uniform
        // because the new corners copy it from the first vertex.
        if (v[0].uv0.x != v[1].uv0.x || v[2].uv0.x != v[3].uv0.x || v[0].uv0.y != v[3].uv0.y ||
            v[1].uv0.y != v[2].uv0.y ||
            !(v[0].color == v[1].color && v[0].color == v[2].color && v[0].color == v[3].color))
            return true;
        float ua = v[0].uv0.x, ub = v[3].uv0.x, va = v[0].uv0.y, vb = v[1].uv0.y;
        // Mirrored, empty or repeating texture ranges are left whole, as the fractions below
        // assume a rising range inside 0..1.
        if (!(ub > ua) || !(vb > va) || ua < 0 || va < 0 || ub > 1 || vb > 1) return true;
        // Must come before the lookup, which relies on the texture's GPU id and its entry in the
        // device's map.
        d.EnsureTexture(texture);
        auto it = d.textures.find(texture.gpu.id);
        if (it == d.textures.end() || !it->second.boundsKnown) return true;
        const auto& b = it->second;
        if (b.x1 <= b.x0) return false;
        float w = float(b.width), h = float(b.height);
        // The inked bounds, widened by one texel, as fractions of the quad. For a 100 texel wide
        // texture with ink from 20 to 50 and u running 0 to 1, s0 is 0.19 and s1 is 0.51.
        float s0 = std::clamp(((b.x0 - 1) / w - ua) / (ub - ua), 0.0f, 1.0f);
        float s1 = std::clamp(((b.x1 + 1) / w - ua) / (ub - ua), 0.0f, 1.0f);
        float t0 = std::clamp(((b.y0 - 1) / h - va) / (vb - va), 0.0f, 1.0f);
        float t1 = std::clamp(((b.y1 + 1) / h - va) / (vb - va), 0.0f, 1.0f);
        // The ink lies outside the part of the texture this quad shows.
        if (s0 >= s1 || t0 >= t1) return false;
        if (s0 == 0 && t0 == 0 && s1 == 1 && t1 == 1) return true;
        // Blends along the lower and upper edges by s, then between them by t, so position and
        // both texture coordinates stay in step even when the quad is rotated or skewed.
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

    // Appends one graphic to the shared lists, or leaves them as they were when it has no usable
    // material, no indices, no ink or lies outside the clip.
    void Add(Graphic& g, const Matrix2D& world, float alpha, bool clipped, const Rect& clip) {
        Material* material = g.MaterialForRendering().Get();
        if (!material || !material->GetShader() || material->GetShader()->gpu.failed) return;
        const UIMesh* meshPtr = &g.Mesh();
        if (meshPtr->indices.empty()) return;
        Texture* texture = g.MainTexture().Get();
        if (texture && device_) {
            if (!CropToContent(*device_, *texture, *meshPtr)) return;
            // The next Add overwrites cropped_, so the mesh has to be fully copied within this
            // call.
            if (!cropped_.vertices.empty()) meshPtr = &cropped_;
        }
        const UIMesh& mesh = *meshPtr;
        auto base = static_cast<std::uint32_t>(vertices_.size());
        float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
        for (const UIVertex& v : mesh.vertices) {
            // Transforming here, not in the shader, is what lets graphics of different objects
            // share a batch; group alpha goes into the vertex colour for the same reason.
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
            // Undoes the vertices just added. No index refers to them yet, so the lists stay
            // consistent.
            vertices_.resize(base);
            return;
        }
        auto first = static_cast<std::uint32_t>(indices_.size());
        // Mesh indices count from 0 and are shifted to the shared list: index 2 with base 8
        // becomes 10. One beyond the mesh's own vertices is left out, as it could reach another
        // graphic's.
        for (std::uint32_t i : mesh.indices)
            if (i < mesh.vertices.size()) indices_.push_back(base + i);
        auto count = static_cast<std::uint32_t>(indices_.size()) - first;
        ++graphics_;
        // Only the latest batch may grow; joining an earlier one would change the paint order.
        // Textures A, B, A thus make three batches.
        if (!batches_.empty()) {
            Batch& last = batches_.back();
            if (last.material == material && last.texture == texture && last.clipped == clipped &&
                (!clipped || last.clip == clip)) {
                last.indexCount += count;
                return;
            }
        }
        batches_.push_back({material, texture, clipped, clip, first, count});
    }

    GlDevice* device_ = GlDevice::Get();
    UIMesh cropped_;
    Canvas& root_;
    Rect viewport_;
    Vector2 origin_, size_;
    bool uv1_ = false;
    int graphics_ = 0;
    std::vector<GpuVertex> vertices_;
    std::vector<std::uint32_t> indices_;
    std::vector<Batch> batches_;
};

// Draws the canvases in the given order and stops at the first failure, in which case no stats are
// handed over. An empty list succeeds with zero stats.
bool DrawCanvases(Scene& scene, const std::vector<Canvas*>& canvases, Rect viewport) {
    GlDevice* d = GlDevice::Get();
    if (!d) return false;
    RenderStats stats;
    for (Canvas* c : canvases) {
        CanvasDraw draw(*c, viewport);
        draw.Collect();
        if (!draw.Draw(*d, stats)) return false;
    }
    (void)scene;
    SetRenderStats(stats);
    return true;
}

// A canvas meant for a camera but without one counts as a screen canvas.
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

bool SceneRenderer::RenderCamera(Scene& scene, Camera& camera) {
    GlDevice* d = GlDevice::Get();
    RenderTexture* target = camera.targetTexture.Get();
    if (!d || !target) return false;
    GLuint fbo = d->Framebuffer(*target);
    if (!fbo) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    // glClear obeys the scissor, so a leftover box would clear only part of the target.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, target->Width(), target->Height());
    Color c = camera.clearColor;
    // The target holds premultiplied colour; readers turn it back into straight alpha.
    glClearColor(c.r * c.a, c.g * c.a, c.b * c.a, c.a);
    glClear(GL_COLOR_BUFFER_BIT);
    if (Texture* color = target->ColorTexture().Get()) d->premultiplied[color->Id()] = true;
    std::vector<Canvas*> mine;
    for (Canvas* cv : RootCanvases(scene))
        if (!IsScreenCanvas(*cv) && cv->worldCamera.Get() == &camera) mine.push_back(cv);
    bool ok = DrawCanvases(scene, mine, Rect{0, 0, float(target->Width()), float(target->Height())});
    // Reached after a failed draw as well, so the target does not stay bound.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return ok && d->Check("drawing a camera");
}

void SceneRenderer::RenderCameras(Scene& scene) {
    std::vector<Camera*> cameras;
    for (auto* c : scene.FindComponents<Camera>())
        if (c->IsActiveAndEnabled() && c->targetTexture) cameras.push_back(c);
    // Stable, so cameras of equal depth keep the order they were found in. Lower depths finish
    // first, and a later camera can show their targets as textures.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](Camera* a, Camera* b) { return a->depth < b->depth; });
    for (Camera* c : cameras)
        if (!RenderCamera(scene, *c)) return;
}

// Neither clears the framebuffer nor unbinds it afterwards; both are left to the caller.
bool SceneRenderer::RenderScreenCanvases(Scene& scene, unsigned framebuffer, Rect viewport) {
    GlDevice* d = GlDevice::Get();
    if (!d) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    std::vector<Canvas*> screen;
    for (Canvas* c : RootCanvases(scene))
        if (IsScreenCanvas(*c)) screen.push_back(c);
    return DrawCanvases(scene, screen, viewport);
}

} // namespace Velmora::Platform
