/*
 * Creates, pools and destroys off-screen targets, which are owned by one table kept in the
 * engine's state. Callers hold handles; the table's map from id to object decides how long a
 * target lives. Releasing a pooled target only marks it idle, so its memory goes back through
 * Destroy or TrimPool.
 */
#include "platform/render/RenderTexture.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/Engine.h"

namespace Velmora::Platform {

struct RenderTextureTable {
    std::unordered_map<std::uint64_t, std::unique_ptr<RenderTexture>> live;
    std::vector<Handle<RenderTexture>> pool;
    static RenderTextureTable& Get() { return Engine::Get().State<RenderTextureTable>(); }
};

RenderTexture::RenderTexture(int width, int height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)) {
    // Takes the clamped members, not the raw arguments, so a 0 x 5 request makes a 1 x 5 texture.
    color_ = Texture::Create(width_, height_, "RenderTexture");
    if (Texture* t = color_.Get()) {
        t->SetWrap(WrapMode::Clamp);
        // The GPU side starts empty; nothing on the CPU is worth uploading.
        t->gpu.dirty = false;
        t->MakeUnreadable();
    }
}

Handle<RenderTexture> RenderTexture::Create(int width, int height, std::string name) {
    auto rt = std::unique_ptr<RenderTexture>(new RenderTexture(width, height));
    rt->SetName(std::move(name));
    RenderTexture* raw = rt.get();
    RenderTextureTable::Get().live.emplace(raw->Id(), std::move(rt));
    return raw;
}

void RenderTexture::Destroy(Handle<RenderTexture> target) {
    auto& t = RenderTextureTable::Get();
    auto it = t.live.find(target.Id());
    if (it == t.live.end()) return;
    // Moved out of the map first, so the object is still alive for the lines below; it dies at the
    // end of the function.
    std::unique_ptr<RenderTexture> dead = std::move(it->second);
    t.live.erase(it);
    std::erase(t.pool, target);
    // The texture's destroy hook frees the framebuffer along with it.
    Texture::Destroy(dead->color_);
}

std::size_t RenderTexture::LiveCount() {
    return RenderTextureTable::Get().live.size();
}

Handle<RenderTexture> RenderTexture::GetTemporary(int width, int height) {
    auto& t = RenderTextureTable::Get();
    // Clamped as in the constructor; otherwise a request for 0 x 0 would miss the idle 1 x 1
    // target made for it and grow the pool each time.
    width = std::max(width, 1);
    height = std::max(height, 1);
    for (auto& h : t.pool) {
        RenderTexture* rt = h.Get();
        if (rt && !rt->inUse_ && rt->width_ == width && rt->height_ == height) {
            rt->inUse_ = true;
            return h;
        }
    }
    Handle<RenderTexture> h = Create(width, height, "TemporaryRenderTexture");
    h->pooled_ = true;
    h->inUse_ = true;
    t.pool.push_back(h);
    return h;
}

void RenderTexture::ReleaseTemporary(Handle<RenderTexture> target) {
    RenderTexture* rt = target.Get();
    if (!rt) return;
    if (!rt->pooled_) {
        Destroy(target);
        return;
    }
    rt->inUse_ = false;
}

void RenderTexture::TrimPool() {
    auto& t = RenderTextureTable::Get();
    // Collected first because Destroy erases from pool, which would invalidate a loop over it.
    std::vector<Handle<RenderTexture>> idle;
    for (auto& h : t.pool)
        if (h && !h->inUse_) idle.push_back(h);
    for (auto& h : idle)
        Destroy(h);
}

} // namespace Velmora::Platform
