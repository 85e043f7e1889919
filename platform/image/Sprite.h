#pragma once
#include <functional>
#include <string>

#include "platform/core/Asset.h"
#include "platform/core/Math.h"
#include "platform/image/Texture.h"

namespace Velmora::Platform {

// A rectangle of a texture drawn as one picture. Owned by a table inside this type like textures;
// destroying a sprite leaves its texture alone. Id() is the sprite's stable id: never reused, so
// maps keyed by sprite stay sound after the sprite is gone.
class Sprite final : public Asset {
  public:
    // `rect` is in texture pixels (x, y the bottom-left corner; canvas pixels on a cut texture),
    // `pivot` normalised within the rectangle ((0.5, 0.5) is its centre).
    static Handle<Sprite> Create(Handle<Texture> texture, Rect rect, Vector2 pivot = {0.5f, 0.5f},
                                 float pixelsPerUnit = 100.0f, std::string name = {});
    // A sprite over the whole texture (the whole canvas of a cut one), pivot at the centre, 100
    // pixels per unit.
    static Handle<Sprite> CreateFull(Handle<Texture> texture, std::string name = {});
    // A sprite whose texture is made the first time anything asks for it (GetTexture), so a
    // picture nobody shows costs no decoding and no memory. `textureSize` is the size the texture
    // will have (its canvas size when it will be cut); the rect and UVs are answered from it until
    // then. A load that gives none leaves
    // a sprite that draws nothing.
    static Handle<Sprite> CreateDeferred(std::function<Handle<Texture>()> load, Vector2 textureSize,
                                         Rect rect, Vector2 pivot = {0.5f, 0.5f},
                                         float pixelsPerUnit = 100.0f, std::string name = {});
    static void Destroy(Handle<Sprite> sprite);
    static std::size_t LiveCount();

    // Loads a deferred texture first.
    Handle<Texture> GetTexture() const {
        if (load_) LoadDeferred();
        return texture_;
    }
    // False while a deferred texture has not been asked for.
    bool TextureLoaded() const { return !load_; }
    Rect TextureRect() const { return rect_; }
    Vector2 Pivot() const { return pivot_; }
    // The pivot in pixels from the rectangle's bottom-left corner.
    Vector2 PivotPixels() const { return {pivot_.x * rect_.width, pivot_.y * rect_.height}; }
    float PixelsPerUnit() const { return pixelsPerUnit_; }
    // Size in world units.
    Vector2 UnitSize() const { return rect_.Size() / pixelsPerUnit_; }
    // The rectangle in texture coordinates (0..1, v up); zero when the texture is gone.
    Rect UvRect() const;
    // Nine-slice insets in texture pixels; all zero for a plain picture.
    struct Border {
        float left = 0, bottom = 0, right = 0, top = 0;
        bool operator==(const Border&) const = default;
    };
    const Border& GetBorder() const { return border_; }
    // Insets are clamped into the rectangle; negative or non-finite ones read as zero.
    void SetBorder(Border border);
    // Draws from another texture from now on (an atlas page holding the same pixels at `rect`,
    // same size): everything drawing the sprite follows it.
    void MoveTo(Handle<Texture> texture, Rect rect);

  private:
    Sprite(Handle<Texture> texture, Rect rect, Vector2 pivot, float pixelsPerUnit);
    friend struct SpriteTable;
    void LoadDeferred() const;

    mutable Handle<Texture> texture_;
    mutable std::function<Handle<Texture>()> load_;
    Vector2 deferredSize_;
    Rect rect_;
    Vector2 pivot_;
    float pixelsPerUnit_;
    Border border_;
};

} // namespace Velmora::Platform
