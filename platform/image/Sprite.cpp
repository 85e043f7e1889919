/*
 * Sprites live in a table keyed by id and kept as engine state: creation puts them in, Destroy
 * takes them out, and callers hold handles. A sprite has its texture from the start or carries a
 * load function, and load_ being set is what marks it as deferred. The first GetTexture runs that
 * function through LoadDeferred; until then UvRect answers from the size given at creation.
 */
#include "platform/image/Sprite.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>

#include "platform/core/Engine.h"

namespace Velmora::Platform {

struct SpriteTable {
    std::unordered_map<std::uint64_t, std::unique_ptr<Sprite>> live;
    static SpriteTable& Get() { return Engine::Get().State<SpriteTable>(); }
    static Sprite* Make(Handle<Texture> t, Rect r, Vector2 p, float ppu) { return new Sprite(t, r, p, ppu); }
};

// UnitSize divides by pixelsPerUnit_, so zero, negative or non-finite values become 100.
Sprite::Sprite(Handle<Texture> texture, Rect rect, Vector2 pivot, float pixelsPerUnit)
    : texture_(texture), rect_(rect), pivot_(pivot),
      pixelsPerUnit_(std::isfinite(pixelsPerUnit) && pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f) {}

Handle<Sprite> Sprite::Create(Handle<Texture> texture, Rect rect, Vector2 pivot, float pixelsPerUnit,
                              std::string name) {
    if (!texture) return {};
    std::unique_ptr<Sprite> s(SpriteTable::Make(texture, rect, pivot, pixelsPerUnit));
    s->SetName(std::move(name));
    Handle<Sprite> h(s.get());
    // std::move is only a cast and emplace takes references, so `s` still holds the sprite when
    // its Id() is read.
    SpriteTable::Get().live.emplace(s->Id(), std::move(s));
    return h;
}

Handle<Sprite> Sprite::CreateFull(Handle<Texture> texture, std::string name) {
    if (!texture) return {};
    Vector2 size = texture->CanvasSize();
    Rect r{0, 0, size.x, size.y};
    return Create(texture, r, {0.5f, 0.5f}, 100.0f, std::move(name));
}

Handle<Sprite> Sprite::CreateDeferred(std::function<Handle<Texture>()> load, Vector2 textureSize, Rect rect,
                                      Vector2 pivot, float pixelsPerUnit, std::string name) {
    if (!load) return {};
    std::unique_ptr<Sprite> s(SpriteTable::Make({}, rect, pivot, pixelsPerUnit));
    s->SetName(std::move(name));
    s->load_ = std::move(load);
    s->deferredSize_ = textureSize;
    Handle<Sprite> h(s.get());
    SpriteTable::Get().live.emplace(s->Id(), std::move(s));
    return h;
}

void Sprite::LoadDeferred() const {
    // Moved out first: a load that asks for this sprite again finds it settled.
    std::function<Handle<Texture>()> load = std::move(load_);
    // A moved-from function is left in an unspecified state, and GetTexture and UvRect test load_,
    // so it is emptied explicitly.
    load_ = nullptr;
    texture_ = load();
}

void Sprite::Destroy(Handle<Sprite> sprite) {
    auto& table = SpriteTable::Get();
    auto it = table.live.find(sprite.Id());
    if (it == table.live.end()) return;
    std::unique_ptr<Sprite> dead = std::move(it->second);
    table.live.erase(it);
}

std::size_t Sprite::LiveCount() {
    return SpriteTable::Get().live.size();
}

// Left and bottom are clamped first and the opposite sides get what remains: on a rectangle 10
// wide, left 8 and right 5 become 8 and 2.
void Sprite::SetBorder(Border b) {
    auto clean = [](float v, float limit) { return std::isfinite(v) && v > 0 ? std::min(v, limit) : 0.0f; };
    b.left = clean(b.left, rect_.width);
    b.right = clean(b.right, rect_.width - b.left);
    b.bottom = clean(b.bottom, rect_.height);
    b.top = clean(b.top, rect_.height - b.bottom);
    border_ = b;
}

void Sprite::MoveTo(Handle<Texture> texture, Rect rect) {
    if (!texture) return;
    // Drops a pending load, which would otherwise replace the new texture at the next GetTexture.
    load_ = nullptr;
    texture_ = texture;
    rect_ = rect;
}

// Never triggers a deferred load. A 32x32 rectangle at (64, 0) of a 256x128 texture gives (0.25,
// 0, 0.125, 0.25).
Rect Sprite::UvRect() const {
    Vector2 size = deferredSize_;
    if (!load_) {
        Texture* t = texture_.Get();
        if (!t) return {};
        size = t->CanvasSize();
    }
    float w = size.x, h = size.y;
    return {rect_.x / w, rect_.y / h, rect_.width / w, rect_.height / h};
}

} // namespace Velmora::Platform
