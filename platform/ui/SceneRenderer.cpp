/*
 * Turns the object tree of each root canvas into a list of vertices, draw commands and piece
 * descriptions, and draws these lists into camera textures, a framebuffer or the kept screen
 * picture. CanvasCollector gathers the graphics, converts them and batches them; pictures at rest
 * go through a page texture per canvas. For the screen, UpdatePicture compares the new lists with
 * those last shown and redraws only where they differ. What outlives a frame sits in scene
 * extensions. RenderPhase draws cameras first, then the picture, then copies it to the window, and
 * needs an earlier SetScreenOutput for the last two.
 */
#include "platform/ui/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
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

// The pages of a scene's canvases, by canvas id; a canvas whose pictures need none gives its up.
struct PageStore : SceneExtension {
    // Element addresses in an unordered_map survive inserts and rehashing, which lets a collector
    // and its draw list point straight at an entry.
    std::unordered_map<std::uint64_t, DrawPage> pages;

    ~PageStore() override {
        for (auto& [id, page] : pages)
            RenderTexture::Destroy(page.target);
    }
};

// A running 64-bit hash: each byte is xored in and the value multiplied, so the order of the bytes
// counts as well as their values. Equal digests are taken to mean equal input.
struct Digest {
    std::uint64_t value = 1469598103934665603ull;
    void Bytes(const void* data, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) {
            value ^= b[i];
            value *= 1099511628211ull;
        }
    }
    void Word(std::uint64_t v) { Bytes(&v, sizeof v); }
};

// One canvas's graphics in tree order turned into its draw list.
class CanvasCollector {
  public:
    // Empties the list and settles how this collection may work: without a render device there is
    // no cropping and no paging, and without a viewport of at least 1 x 1 there is no paging.
    CanvasCollector(Canvas& root, DrawList& out, const Rect* viewport) : root_(root), out_(out) {
        out.Clear();
        pieces_.reserve(64);
        Vector2 corners[4];
        root.GetObject().Rect().WorldCorners(corners);
        out.origin = corners[0];
        out.size = root.GetObject().Rect().Size();
        // Later steps divide by the size to get pixels per unit; 1 keeps that scale finite for a
        // canvas with no extent.
        if (out.size.x <= 0) out.size.x = 1;
        if (out.size.y <= 0) out.size.y = 1;
        out.uv1 = (root.additionalShaderChannels & CanvasChannelTexCoord1) != 0;
        uv1_ = out.uv1;
        crop_ = RenderDevice::Available();
        if (viewport && crop_ && viewport->width >= 1 && viewport->height >= 1) {
            paging_ = true;
            viewport_ = *viewport;
            // The page reaches from pixel 0 to the viewport's far edge, so page pixels and
            // viewport pixels share coordinates: x = 100 with width 500.5 gives a page 601 wide.
            pageWidth_ = int(std::ceil(viewport->x + viewport->width));
            pageHeight_ = int(std::ceil(viewport->y + viewport->height));
            auto& pages = root.GetObject().GetScene().Extension<PageStore>().pages;
            auto it = pages.find(root.Id());
            // This is the flag the previous list of this canvas left behind; FinishPage overwrites
            // it at the end. A canvas with no entry yet counts as changing.
            atRest_ = it != pages.end() && it->second.atRest;
        }
    }

    // The order of the steps matters: Batch replaces the index array with a sorted one built from
    // the pieces alone, so the page's indices can be appended only after it.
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
        FinishPage();
    }

  private:
    struct Piece {
        DrawCommand command;
        float x0, y0, x1, y1; // bounds of its vertices, canvas units
    };

    // Visits a parent before its children and the children by index, which gives the drawing
    // order. Matrix, alpha and clip are handed down the calls, so a mask or group affects its own
    // branch and not its siblings. An inactive object or a nested canvas that is disabled ends its
    // whole branch.
    void Walk(Object& o, const Matrix2D& parentWorld, float alpha, bool clipped, Rect clip) {
        if (!o.ActiveSelf()) return;
        if (&o != &root_.GetObject())
            if (auto* c = o.GetComponent<Canvas>(); c && !c->Enabled()) return;
        // The root takes its full world matrix because the objects above it are not walked; below
        // it each local matrix is multiplied onto the parent's.
        Matrix2D world =
            &o == &root_.GetObject() ? o.Rect().WorldMatrix() : parentWorld * o.Rect().LocalMatrix();
        bool stop = false;
        float groupAlpha = 1;
        for (auto* g : o.GetComponents<CanvasGroup>()) {
            if (!g->Enabled()) continue;
            groupAlpha *= g->alpha;
            stop = stop || g->ignoreParentGroups;
        }
        // One enabled group that ignores its parents restarts the product at 1. With a parent
        // alpha of 0.5 and a group alpha of 0.8 the result is 0.4, or 0.8 when the group has the
        // flag.
        alpha = (stop ? 1.0f : alpha) * groupAlpha;
        // The clip travels down with the walk, so a mask's box is worked out once and not again
        // for each graphic below it. Spans of 0..100 and 60..150 leave 60..100.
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
        // Only this object's own graphics are skipped here. The children are still visited,
        // because a group further down that ignores its parents can bring alpha back above 0.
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
        // A true result with cropped_ empty tells Add to use the mesh unchanged; a filled cropped_
        // replaces it. The buffer is shared by all graphics, so it is emptied before any early
        // return.
        cropped_.Clear();
        if (mesh.vertices.size() != 4 || mesh.indices.size() != 6) return true;
        const UIVertex* v = mesh.vertices.data();
        // Only an upright quad in one colour is cut: vertices 0 and 1 hold the low u, 2 and 3 the
        // high u, 0 and 3 the low v, 1 and 2 the high v. Anything sheared or shaded is drawn
        // whole.
        if (v[0].uv0.x != v[1].uv0.x || v[2].uv0.x != v[3].uv0.x || v[0].uv0.y != v[3].uv0.y ||
            v[1].uv0.y != v[2].uv0.y ||
            !(v[0].color == v[1].color && v[0].color == v[2].color && v[0].color == v[3].color))
            return true;
        float ua = v[0].uv0.x, ub = v[3].uv0.x, va = v[0].uv0.y, vb = v[1].uv0.y;
        // Outside 0..1 a texture may repeat, and a single ink box no longer tells what shows.
        // Writing the comparisons as !(a > b) makes NaN take this exit too, along with flipped
        // quads.
        if (!(ub > ua) || !(vb > va) || ua < 0 || va < 0 || ub > 1 || vb > 1) return true;
        InkBounds b;
        if (!RenderDevice::Ink(texture, b)) return true;
        if (b.x1 <= b.x0) return false;
        float w = float(b.width), h = float(b.height);
        // Turns ink bounds in texels into fractions of the quad. For a texture 100 wide, u from 0
        // to 0.5 and ink from 10 to 30, s0 = 0.09 / 0.5 = 0.18 and s1 = 0.31 / 0.5 = 0.62.
        // Clamping keeps the cut inside the original quad.
        float s0 = std::clamp(((b.x0 - 1) / w - ua) / (ub - ua), 0.0f, 1.0f);
        float s1 = std::clamp(((b.x1 + 1) / w - ua) / (ub - ua), 0.0f, 1.0f);
        float t0 = std::clamp(((b.y0 - 1) / h - va) / (vb - va), 0.0f, 1.0f);
        float t1 = std::clamp(((b.y1 + 1) / h - va) / (vb - va), 0.0f, 1.0f);
        // Both ends were clamped to the same side: the ink lies outside the part of the texture
        // this quad shows, as can happen with a sprite cut from a larger sheet.
        if (s0 >= s1 || t0 >= t1) return false;
        if (s0 == 0 && t0 == 0 && s1 == 1 && t1 == 1) return true;
        // Blends the four corners, with s running from vertex 0 to 3 and t from 0 to 1. Position
        // and both UV sets are blended alike, so the remaining part shows the same texels in the
        // same place.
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

    // Appends one graphic's vertices and indices to the shared arrays and records a piece for it.
    // A graphic that turns out to cover nothing leaves the arrays as they were, because the
    // vertices are cut back to base.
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
            // Alpha is multiplied in before the colour is rounded to 8 bits. A fade therefore ends
            // up in the vertices, where comparing frames will notice it.
            c.a *= alpha;
            Color32 c32 = Color32::From(c);
            // Without the extra UV channel zeros are written, so a change in uv1 alone does not
            // make two frames look different.
            vertices_.push_back({p.x, p.y, c32.r, c32.g, c32.b, c32.a, v.uv0.x, v.uv0.y,
                                 uv1_ ? v.uv1.x : 0.0f, uv1_ ? v.uv1.y : 0.0f});
        }
        // Off the canvas (a panel parked aside) or outside its mask, it covers no pixel.
        const Vector2 o = out_.origin, s = out_.size;
        if (x1 < o.x || y1 < o.y || x0 > o.x + s.x || y0 > o.y + s.y ||
            (clipped &&
             (x1 < clip.x || y1 < clip.y || x0 > clip.x + clip.width || y0 > clip.y + clip.height))) {
            vertices_.resize(base);
            return;
        }
        auto first = static_cast<std::uint32_t>(indices_.size());
        for (std::uint32_t i : mesh.indices)
            if (i < mesh.vertices.size()) indices_.push_back(base + i);
        auto count = static_cast<std::uint32_t>(indices_.size()) - first;
        ++out_.graphics;
        if (count == 0) {
            vertices_.resize(base);
            return;
        }
        Piece piece{{material, texture, clipped, clip, first, count}, x0, y0, x1, y1};
        PixelRect area;
        // PageArea has to be the last test, because it reserves the pixels when it succeeds; a
        // picture ruled out by another condition must not take them from a later one.
        const bool onPage = paging_ && texture && !g.material && g.onPage && PageArea(piece, area);
        // ToPage describes the piece itself when it succeeds, and returns false before doing so
        // when it cannot work. Either way each piece is described once, which keeps the list of
        // descriptions in tree order.
        if (!(onPage && atRest_ && ToPage(*material, *texture, piece, base, area))) {
            pieces_.push_back(piece);
            Describe(*material, texture, piece, base);
        }
        // Hashed even when the picture was drawn directly, since FinishPage can only see that the
        // content has come to rest by comparing digests from list to list.
        if (onPage) DigestForPage(base);
    }

    // The page's pixels a picture on it owns; false when it would share one with another.
    bool PageArea(const Piece& p, PixelRect& r) {
        // Maps the piece's bounds to page pixels. With a viewport 540 wide at 0 over a canvas 1080
        // wide at 0, sx is 0.5, so x from 100 to 201 becomes 50..100.5 and, with the spare pixels,
        // 49..102.
        const Vector2 o = out_.origin, s = out_.size;
        const float sx = viewport_.width / s.x, sy = viewport_.height / s.y;
        const float wx0 = viewport_.x + (p.x0 - o.x) * sx, wx1 = viewport_.x + (p.x1 - o.x) * sx;
        const float wy0 = viewport_.y + (p.y0 - o.y) * sy, wy1 = viewport_.y + (p.y1 - o.y) * sy;
        // Converting NaN or infinity to int is undefined, so such a picture stays off the page.
        if (!std::isfinite(wx0) || !std::isfinite(wx1) || !std::isfinite(wy0) || !std::isfinite(wy1))
            return false;
        // A pixel to spare on each side: those hold nothing and copy out as nothing.
        auto in = [](float v, int hi) { return int(std::clamp(v, 0.0f, float(hi))); };
        r = {in(std::floor(wx0) - 1, pageWidth_), in(std::floor(wy0) - 1, pageHeight_),
             in(std::ceil(wx1) + 1, pageWidth_), in(std::ceil(wy1) + 1, pageHeight_)};
        if (r.Empty()) return false;
        // The first picture in tree order gets the pixels. A later one whose widened area shares
        // even one pixel with it is drawn directly.
        for (const PixelRect& q : pageAreas_)
            if (!q.Intersect(r).Empty()) return false;
        pageAreas_.push_back(r);
        return true;
    }

    // What a picture on the page draws, from its description (the last one made).
    void DigestForPage(std::uint32_t base) {
        // Has to run right after the piece was described, as it reads the last entry. The clip is
        // left out on purpose: the page holds the picture without its mask, and the mask is
        // applied to the copy.
        const DrawPiece& d = out_.pieces.back();
        pageDigest_.Word(d.material);
        pageDigest_.Word(d.materialVersion);
        pageDigest_.Word(d.materialTextures);
        pageDigest_.Word(d.texture);
        pageDigest_.Word(d.textureVersion);
        pageDigest_.Word(std::uint64_t(d.filter) << 8 | d.wrap);
        pageDigest_.Bytes(out_.vertices.data() + base, d.vertexCount * sizeof(GpuVertex));
        pageDigest_.Bytes(out_.treeIndices.data() + d.firstIndex, d.indexCount * sizeof(std::uint32_t));
    }

    // A picture drawn through the canvas's page: into it at the pixels it covers, then copied out
    // of it by a quad over those pixels; false when there is no page.
    bool ToPage(Material& material, Texture& texture, const Piece& p, std::uint32_t base,
                const PixelRect& r) {
        // The description made below is that of the original picture, the same one Add makes for
        // direct drawing. A picture that moves onto the page or off it therefore does not count as
        // a difference between frames.
        Texture* pageTexture = PageTexture();
        if (!pageTexture) return false;
        const Vector2 o = out_.origin;
        const float sx = viewport_.width / out_.size.x, sy = viewport_.height / out_.size.y;
        // What the page holds of it: its own vertices and indices, drawn into the page first.
        Describe(material, &texture, p, base);
        auto& indices = out_.indices;
        const Rect area{float(r.x0), float(r.y0), float(r.x1 - r.x0), float(r.y1 - r.y0)};
        // The clip of a page command is the picture's own area in page pixels, not in canvas units
        // like the clips of ordinary commands. It keeps the drawing out of its neighbours' pixels.
        out_.pageCommands.push_back(
            {&material, &texture, true, area, std::uint32_t(pageIndices_.size()), p.command.indexCount});
        // The picture's indices are the last ones in the array, because Add has just appended
        // them, so they can be moved out and the array cut back. The vertices stay in the shared
        // array, where the moved indices still find them.
        pageIndices_.insert(pageIndices_.end(), indices.begin() + p.command.firstIndex, indices.end());
        indices.resize(p.command.firstIndex);

        // The copy: texel centres on pixel centres, nearest sampling, white.
        auto cx = [&](int px) { return o.x + (float(px) - viewport_.x) / sx; };
        // The reverse of the mapping in PageArea: with scale 0.5 and both origins at 0, pixel 49
        // lies at canvas position 98.
        auto cy = [&](int py) { return o.y + (float(py) - viewport_.y) / sy; };
        const float u0 = float(r.x0) / float(pageWidth_), u1 = float(r.x1) / float(pageWidth_);
        const float v0 = float(r.y0) / float(pageHeight_), v1 = float(r.y1) / float(pageHeight_);
        const float x0 = cx(r.x0), x1 = cx(r.x1), y0 = cy(r.y0), y1 = cy(r.y1);
        auto quad = static_cast<std::uint32_t>(out_.vertices.size());
        out_.vertices.push_back({x0, y0, 255, 255, 255, 255, u0, v0, 0, 0});
        out_.vertices.push_back({x0, y1, 255, 255, 255, 255, u0, v1, 0, 0});
        out_.vertices.push_back({x1, y1, 255, 255, 255, 255, u1, v1, 0, 0});
        out_.vertices.push_back({x1, y0, 255, 255, 255, 255, u1, v0, 0, 0});
        auto first = static_cast<std::uint32_t>(indices.size());
        for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u})
            indices.push_back(quad + k);
        // The copy takes the picture's place in tree order and keeps its mask. Since copies share
        // the page as their texture, those with equal material and clip can be merged by Batch
        // even though their original textures differ.
        pieces_.push_back(
            {{&material, pageTexture, p.command.clipped, p.command.clip, first, 6}, x0, y0, x1, y1});
        return true;
    }

    // Looks the page up once per collection and then keeps it in page_. A change of size replaces
    // the target, and held goes back to 0 because the new one holds nothing yet. On a null result
    // the caller draws the picture directly.
    Texture* PageTexture() {
        if (!page_) {
            DrawPage& page = root_.GetObject().GetScene().Extension<PageStore>().pages[root_.Id()];
            RenderTexture* t = page.target.Get();
            if (!t || t->Width() != pageWidth_ || t->Height() != pageHeight_) {
                RenderTexture::Destroy(page.target);
                page.target = RenderTexture::Create(pageWidth_, pageHeight_, "Page");
                page.held = 0;
                t = page.target.Get();
                if (!t || !t->ColorTexture()) return nullptr;
                t->ColorTexture()->SetFilter(FilterMode::Point);
                t->ColorTexture()->SetWrap(WrapMode::Clamp);
            }
            page_ = &page;
        }
        return page_->target->ColorTexture().Get();
    }

    // The page's pieces go after the list's own indices. Pictures that moved or changed since the
    // last list are drawn on their own: filling the page each frame would cost more than it
    // saves. A canvas with no pictures for its page lets it go.
    void FinishPage() {
        if (!paging_) return;
        auto& pages = root_.GetObject().GetScene().Extension<PageStore>().pages;
        if (pageAreas_.empty()) {
            if (auto it = pages.find(root_.Id()); it != pages.end()) {
                RenderTexture::Destroy(it->second.target);
                pages.erase(it);
            }
            return;
        }
        // The same vertices land on other pixels when the viewport or the canvas's placement
        // changes, so these belong to the digest as well.
        pageDigest_.Word(std::uint64_t(pageWidth_) << 32 | std::uint32_t(pageHeight_));
        pageDigest_.Bytes(&viewport_, sizeof viewport_);
        pageDigest_.Bytes(&out_.origin, sizeof out_.origin);
        pageDigest_.Bytes(&out_.size, sizeof out_.size);
        DrawPage& entry = pages[root_.Id()];
        // Two equal digests in a row put the canvas at rest, and the list after them uses the
        // page: with unchanged content, list 2 sets the flag and list 3 acts on it. When a picture
        // changes, that list may still use the page, and the next one draws directly.
        entry.atRest = entry.asked == pageDigest_.value;
        entry.asked = pageDigest_.value;
        if (!page_) return; // drawn on their own this time
        auto offset = static_cast<std::uint32_t>(out_.indices.size());
        out_.indices.insert(out_.indices.end(), pageIndices_.begin(), pageIndices_.end());
        // These commands counted from the start of pageIndices_. With 300 indices in front of
        // them, a command starting at 6 now starts at 306.
        for (DrawCommand& c : out_.pageCommands)
            c.firstIndex += offset;
        out_.page = page_;
        out_.pageDigest = pageDigest_.value;
        out_.pageViewport = viewport_;
    }

    // What the piece's pixels depend on, for telling frames apart.
    void Describe(Material& material, Texture* texture, const Piece& p, std::uint32_t base) {
        // Notes ids and version numbers instead of contents, so frames can be compared without
        // reading a pixel. Has to run before Batch, while the command's index range still points
        // at this piece's own indices.
        DrawPiece d;
        d.material = material.Id();
        d.materialVersion = material.Version();
        std::uint64_t digest = 1469598103934665603ull;
        auto mix = [&](std::uint64_t v) {
            for (int i = 0; i < 8; ++i) {
                digest ^= (v >> (8 * i)) & 0xff;
                digest *= 1099511628211ull;
            }
        };
        for (auto& [name, t] : material.Textures()) {
            Texture* mt = t.Get();
            // _MainTex is left out of this digest; the texture the graphic supplies is recorded
            // separately below.
            if (!mt || name == "_MainTex") continue;
            mix(mt->Id());
            mix(RenderDevice::PixelVersion(*mt));
            mix(std::uint64_t(mt->Filter()) << 8 | std::uint64_t(mt->Wrap()));
        }
        d.materialTextures = digest;
        if (texture) {
            d.texture = texture->Id();
            d.textureVersion = RenderDevice::PixelVersion(*texture);
            d.filter = std::uint8_t(texture->Filter());
            d.wrap = std::uint8_t(texture->Wrap());
        }
        d.clipped = p.command.clipped;
        if (d.clipped) d.clip = p.command.clip;
        d.firstVertex = base;
        d.vertexCount = static_cast<std::uint32_t>(out_.vertices.size()) - base;
        d.firstIndex = static_cast<std::uint32_t>(out_.treeIndices.size());
        d.indexCount = p.command.indexCount;
        // Stored relative to the piece's first vertex: index 402 of a piece starting at 400
        // becomes 2. An unchanged piece then compares equal even when graphics before it came,
        // went or grew.
        for (std::uint32_t k = 0; k < p.command.indexCount; ++k)
            out_.treeIndices.push_back(out_.indices[p.command.firstIndex + k] - base);
        d.bounds = {p.x0, p.y0, p.x1 - p.x0, p.y1 - p.y0};
        out_.pieces.push_back(d);
    }

    // Tells whether two pieces can share a draw command. The clip rects count only when both are
    // clipped, so leftover values in an unclipped command do not split a batch.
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
            // Say A and C share a state and B has another. If C overlaps only B, then A and B get
            // layer 0 and C gets layer 1. If C overlaps only A, it joins A in layer 0 and both go
            // out in one command.
            for (std::size_t j = 0; j < i; ++j) {
                const Piece& q = pieces_[j];
                bool same = SameState(p.command, q.command);
                // The first match already carries the index of the earliest piece of this state,
                // so all pieces of a state end up with the same number and the sort puts them side
                // by side.
                if (same && state == int(i)) state = slots[j].state;
                // Boxes that merely touch at an edge count as separate, which leaves neighbours in
                // a row free to share a layer.
                if (p.x0 >= q.x1 || q.x0 >= p.x1 || p.y0 >= q.y1 || q.y0 >= p.y1) continue;
                layer = std::max(layer, slots[j].layer + (same ? 0 : 1));
            }
            slots[i] = {layer, state, std::uint32_t(i)};
        }
        // Tree order as the last key is essential: std::sort is not stable, and overlapping pieces
        // of one state may sit in the same layer.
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
            // A command covers one continuous range, so the indices are copied out in drawing
            // order to bring the pieces of a batch next to each other.
            sorted_.insert(sorted_.end(), indices.begin() + c.firstIndex,
                           indices.begin() + c.firstIndex + c.indexCount);
            // The check looks only at the previous command, not at the layer, so the last batch of
            // one layer can go on into the next.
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
    // The page: only when the list's viewport is known (its pixels are the page's).
    bool paging_ = false;
    bool atRest_ = false; // the page's pictures are as the last list asked for them
    Rect viewport_;
    int pageWidth_ = 0, pageHeight_ = 0;
    // Stays null until a picture asks for the page; FinishPage reads null as drawn directly this
    // time and leaves the list without a page.
    DrawPage* page_ = nullptr;
    std::vector<PixelRect> pageAreas_;
    std::vector<std::uint32_t> pageIndices_;
    Digest pageDigest_;
};

// The lists are kept with the scene so their storage is reused frame after frame.
struct RenderScratch : SceneExtension {
    DrawList list;
};

// The screen's state between frames. The lists in shown are those of the last update and next is
// filled for the coming one; swapping the two reuses their storage. While valid is false the
// picture cannot be patched, and the next update draws all of it.
struct ScreenOutput : SceneExtension {
    bool on = false;
    bool window = true;
    int width = 0, height = 0;
    Rect viewport;
    Color border = Color::Black();
    // The screen's picture, kept from frame to frame: a frame draws only where its pieces differ
    // from those the picture was drawn from, and a frame where none differ draws nothing.
    Handle<RenderTexture> picture;
    std::vector<DrawList> shown, next;
    std::vector<std::uint64_t> shownCanvases;
    bool valid = false;
    bool repaint = false;  // the window lost its picture: show it again
    bool newFrame = false; // the window's framebuffer holds a frame not yet presented
    SceneRenderer::ScreenFrames frames;

    ~ScreenOutput() override { RenderTexture::Destroy(picture); }
};

// Picture pixels a rect in canvas units may touch, with a pixel to spare on each side.
PixelRect ToPixels(const Rect& r, const DrawList& list, int w, int h) {
    const PixelRect all{0, 0, w, h};
    // With 540 pixels over 1080 units and the origin at 0, a rect at x = 100 with width 50 maps to
    // 50..75 and is widened to 49..76.
    float sx = float(w) / list.size.x, sy = float(h) / list.size.y;
    float x0 = std::floor((r.x - list.origin.x) * sx) - 1, y0 = std::floor((r.y - list.origin.y) * sy) - 1;
    float x1 = std::ceil((r.x + r.width - list.origin.x) * sx) + 1;
    float y1 = std::ceil((r.y + r.height - list.origin.y) * sy) + 1;
    // Redrawing too much only costs time, while too little would leave old pixels behind, so a
    // rect that cannot be placed counts as the whole picture.
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return all;
    auto in = [](float v, int hi) { return int(std::clamp(v, 0.0f, float(hi))); };
    return {in(x0, w), in(y0, h), in(x1, w), in(y1, h)};
}

// The counts are compared before the arrays because they set how many bytes are read from both
// sides.
bool SamePiece(const DrawList& a, std::size_t i, const DrawList& b, std::size_t j) {
    const DrawPiece& p = a.pieces[i];
    const DrawPiece& q = b.pieces[j];
    if (p.material != q.material || p.materialVersion != q.materialVersion ||
        p.materialTextures != q.materialTextures || p.texture != q.texture ||
        p.textureVersion != q.textureVersion || p.filter != q.filter || p.wrap != q.wrap ||
        p.clipped != q.clipped || (p.clipped && !(p.clip == q.clip)) || p.vertexCount != q.vertexCount ||
        p.indexCount != q.indexCount)
        return false;
    // Comparing bytes is stricter than comparing floats: 0.0 and -0.0 count as different, which
    // costs a redraw but hides no change.
    return std::memcmp(a.vertices.data() + p.firstVertex, b.vertices.data() + q.firstVertex,
                       p.vertexCount * sizeof(GpuVertex)) == 0 &&
           std::memcmp(a.treeIndices.data() + p.firstIndex, b.treeIndices.data() + q.firstIndex,
                       p.indexCount * sizeof(std::uint32_t)) == 0;
}

// Where two frames of one canvas may differ. Pieces that compare equal draw the same pixels, and
// the picture is the one tree order gives, so a pixel no differing piece touches is unchanged.
void Damage(const DrawList& was, const DrawList& now, int w, int h, std::vector<PixelRect>& out) {
    // Equal pieces are stripped from the front and the back, so one insertion does not mark
    // everything after it. From A B C to A X B C, pre is 1 and suf is 2, and only X is left. The
    // limits on suf keep it from counting a piece already in pre.
    const std::size_t n = was.pieces.size(), m = now.pieces.size();
    std::size_t pre = 0, suf = 0;
    while (pre < n && pre < m && SamePiece(was, pre, now, pre))
        ++pre;
    while (suf < n - pre && suf < m - pre && SamePiece(was, n - 1 - suf, now, m - 1 - suf))
        ++suf;
    auto add = [&](const DrawList& l, std::size_t k) {
        const DrawPiece& p = l.pieces[k];
        Rect r = p.bounds;
        if (p.clipped) {
            float x0 = std::max(r.x, p.clip.x), y0 = std::max(r.y, p.clip.y);
            float x1 = std::min(r.x + r.width, p.clip.x + p.clip.width);
            float y1 = std::min(r.y + r.height, p.clip.y + p.clip.height);
            if (x1 < x0 || y1 < y0) return;
            r = {x0, y0, x1 - x0, y1 - y0};
        }
        if (PixelRect px = ToPixels(r, l, w, h); !px.Empty()) out.push_back(px);
    };
    // With as many old pieces left as new ones they are compared in pairs. A differing pair adds
    // both areas: the old one, because what lay beneath may show again, and the new one.
    if (n - suf - pre == m - suf - pre) {
        for (std::size_t k = pre; k < n - suf; ++k)
            if (!SamePiece(was, k, now, k)) {
                add(was, k);
                add(now, k);
            }
        return;
    }
    // With unequal counts there is no telling which piece became which, so everything left on both
    // sides is redrawn.
    for (std::size_t k = pre; k < n - suf; ++k)
        add(was, k);
    for (std::size_t k = pre; k < m - suf; ++k)
        add(now, k);
}

// Overlapping or touching areas become one, so no pixel is drawn twice.
void MergeAreas(std::vector<PixelRect>& areas) {
    // Starts over after each merge, because the grown area may now reach one that was passed
    // before. Each merge removes an entry, so the loop ends.
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < areas.size() && !merged; ++i)
            for (std::size_t j = i + 1; j < areas.size(); ++j) {
                const PixelRect& a = areas[i];
                const PixelRect& b = areas[j];
                // Strict comparisons make touching areas merge too: 0..10 and 10..20 become 0..20.
                if (a.x0 > b.x1 || b.x0 > a.x1 || a.y0 > b.y1 || b.y0 > a.y1) continue;
                areas[i] = a.Union(b);
                areas.erase(areas.begin() + std::ptrdiff_t(j));
                merged = true;
                break;
            }
    }
}

bool DrawCanvases(Scene& scene, const std::vector<Canvas*>& canvases, Rect viewport) {
    if (!RenderDevice::Available()) return false;
    DrawList& list = scene.Extension<RenderScratch>().list;
    RenderStats stats;
    for (Canvas* c : canvases) {
        // One scratch list serves all the canvases in turn, and collecting empties it, so each
        // canvas has to be submitted before the next is collected.
        SceneRenderer::Collect(*c, list, &viewport);
        // The list's commands may sample the page, so it is filled first.
        if (!RenderDevice::FillPage(list, stats) || !RenderDevice::Submit(list, viewport, stats))
            return false;
    }
    RenderDevice::SetLastStats(stats);
    return true;
}

// A canvas in another mode but without a camera counts as a screen canvas. RenderCamera uses the
// same test, so no canvas is drawn by both routes.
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

void SceneRenderer::Collect(Canvas& root, DrawList& out, const Rect* viewport) {
    CanvasCollector collector(root, out, viewport);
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
    // EndTarget stands on the left so that a failed draw cannot skip it through the short circuit;
    // the target is ended either way.
    return RenderDevice::EndTarget() && ok;
}

void SceneRenderer::RenderCameras(Scene& scene) {
    std::vector<Camera*> cameras;
    for (auto* c : scene.FindComponents<Camera>())
        if (c->IsActiveAndEnabled() && c->targetTexture) cameras.push_back(c);
    // Lower depth is drawn first, and cameras of equal depth keep the order in which they were
    // found. A texture shown by another camera's canvas is up to date only if its own camera comes
    // earlier.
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

namespace {

// Brings the screen picture up to date; false when nothing needed drawing or drawing failed.
bool UpdatePicture(Scene& scene, ScreenOutput& out) {
    const int w = std::max(int(out.viewport.width), 1), h = std::max(int(out.viewport.height), 1);
    RenderTexture* picture = out.picture.Get();
    if (!picture || picture->Width() != w || picture->Height() != h) {
        RenderTexture::Destroy(out.picture);
        out.picture = RenderTexture::Create(w, h, "ScreenPicture");
        picture = out.picture.Get();
        // A new texture has nothing in it to patch, so the next comparison must not rely on the
        // old lists.
        out.valid = false;
    }
    std::vector<std::uint64_t> ids;
    std::vector<Canvas*> canvases;
    for (Canvas* c : RootCanvases(scene))
        if (IsScreenCanvas(*c)) {
            canvases.push_back(c);
            ids.push_back(c->Id());
        }
    // The picture starts at 0, 0 whatever the viewport's place in the window; that offset comes in
    // only with the copy to the window.
    const Rect viewport{0, 0, float(w), float(h)};
    out.next.resize(canvases.size());
    for (std::size_t i = 0; i < canvases.size(); ++i)
        SceneRenderer::Collect(*canvases[i], out.next[i], &viewport);

    const PixelRect all{0, 0, w, h};
    std::vector<PixelRect> areas;
    // Lists are compared by position, so shown[i] and next[i] must belong to the same canvas. One
    // added, removed or reordered canvas changes the ids and forces a full draw.
    bool full = !out.valid || ids != out.shownCanvases;
    for (std::size_t i = 0; i < canvases.size() && !full; ++i) {
        const DrawList &was = out.shown[i], &now = out.next[i];
        // A moved or resized canvas maps its units to other pixels, so comparing its pieces would
        // say nothing about the pixels.
        full = !(was.origin == now.origin) || !(was.size == now.size) || was.uv1 != now.uv1;
        if (!full) Damage(was, now, w, h, areas);
    }
    if (!full) {
        MergeAreas(areas);
        // The areas no longer overlap after merging, so their sum is the number of pixels to
        // redraw. For a picture of 1080 x 1920, more than 1,036,800 pixels, which is half, means a
        // full draw, and so do nine small areas.
        long long area = 0;
        for (const PixelRect& a : areas)
            area += a.Area();
        // Past a point, one draw of everything costs less than many scissored ones.
        full = areas.size() > 8 || area * 2 > all.Area();
        if (areas.empty()) {
            ++out.frames.unchanged;
            out.shown.swap(out.next);
            return false;
        }
    }
    if (full) areas.assign(1, all);

    RenderStats stats;
    bool ok = true;
    // Pages have targets of their own, so all of them are filled before the picture is bound for
    // drawing.
    for (const DrawList& list : out.next)
        ok = ok && RenderDevice::FillPage(list, stats);
    ok = ok && RenderDevice::BindTarget(*picture);
    for (const PixelRect& a : areas) {
        if (!ok) break;
        // Each area is cleared and then gets all canvases in order, limited to that area. The
        // clear is needed because blended graphics would otherwise add to what the last frame left
        // there.
        RenderDevice::ClearArea(a, out.border);
        for (const DrawList& list : out.next)
            if (!RenderDevice::Submit(list, viewport, stats, full ? nullptr : &a)) ok = false;
    }
    RenderDevice::BindFramebuffer(0);
    RenderDevice::SetLastStats(stats);
    out.shown.swap(out.next);
    out.shownCanvases = std::move(ids);
    // A failed draw may leave the picture half done. The lists have been swapped by now, so it is
    // this flag that makes the next update start from scratch.
    out.valid = ok;
    if (!ok) return false;
    if (full) {
        ++out.frames.full;
    } else {
        ++out.frames.partial;
        out.frames.lastAreas = areas;
    }
    return true;
}

} // namespace

// Cameras go first, since screen canvases may show the textures they draw. Availability is tested
// again afterwards because the device may have been lost on the way.
void SceneRenderer::RenderPhase(Scene& scene) {
    if (!RenderDevice::Available()) return;
    RenderCameras(scene);
    auto& out = scene.Extension<ScreenOutput>();
    if (!out.on || !RenderDevice::Available()) return;
    bool drawn = UpdatePicture(scene, out);
    // A repaint request alone is enough to copy the picture again without redrawing it. An invalid
    // picture is not copied.
    if (!out.window || !(drawn || out.repaint) || !out.valid) return;
    if (RenderDevice::CopyToWindow(*out.picture.Get(), out.width, out.height, out.viewport, out.border)) {
        out.newFrame = true;
        // Cleared only after a copy that worked, so a pending request outlives a failed one.
        out.repaint = false;
    }
}

void SceneRenderer::SetScreenOutput(Scene& scene, int fbWidth, int fbHeight, Rect viewport, Color border,
                                    bool window) {
    auto& out = scene.Extension<ScreenOutput>();
    out.on = true;
    out.window = window;
    out.width = std::max(fbWidth, 1);
    out.height = std::max(fbHeight, 1);
    out.viewport = viewport;
    out.border = border;
    out.valid = false; // the framebuffer is new, or its border is
    out.frames = {};
    // Canvases are laid out for the viewport and not for the whole framebuffer, whose remaining
    // part belongs to the border.
    Canvas::SetScreenSize(scene, static_cast<int>(viewport.width), static_cast<int>(viewport.height));
}

// Drops the picture and stops the screen part of RenderPhase until SetScreenOutput is called
// again; cameras are still drawn.
void SceneRenderer::ClearScreenOutput(Scene& scene) {
    auto& out = scene.Extension<ScreenOutput>();
    out.on = false;
    out.valid = false;
    RenderTexture::Destroy(out.picture);
    out.picture = {};
}

// Reading the flag clears it, so several copies between two calls are reported once.
bool SceneRenderer::TakeNewFrame(Scene& scene) {
    auto& out = scene.Extension<ScreenOutput>();
    bool fresh = out.newFrame;
    out.newFrame = false;
    return fresh;
}

// Draws nothing itself: the request waits for the next RenderPhase that has a valid picture and
// window output.
void SceneRenderer::RepaintScreen(Scene& scene) {
    scene.Extension<ScreenOutput>().repaint = true;
}

Handle<Texture> SceneRenderer::ScreenPicture(Scene& scene) {
    RenderTexture* picture = scene.Extension<ScreenOutput>().picture.Get();
    return picture ? picture->ColorTexture() : Handle<Texture>();
}

const SceneRenderer::ScreenFrames& SceneRenderer::ScreenFrameCounts(Scene& scene) {
    return scene.Extension<ScreenOutput>().frames;
}

bool SceneRenderer::DrawToScreen(Scene& scene, Rect viewport) {
    if (!RenderDevice::Available()) return false;
    return RenderScreenCanvases(scene, 0, viewport);
}

// Draws the screen canvases at another size and puts the old size back. The first forced update
// lays them out for the new size before drawing, the second restores the layout for whoever comes
// next. A differing size also changes the page digests, so the canvases' pictures have to come to
// rest again.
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
