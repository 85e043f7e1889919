/*
 * Builds a layer from an object's children, gives it sprites and paints it. Build sorts the part
 * images into fills and outlines, or falls back on the object's own image; EnsureParts then adds
 * parts as pictures need them, and the Apply methods fill or blank them. SetFillColor settles the
 * tint mode, gradient and end stop, and skips a paint equal to the last one. Code that changes
 * pictures must therefore drop that cached paint before repainting, as AdoptFrom and
 * ReplacePictures do.
 */
#include "avatar/LayerSlot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "data/ClothingStore.h"
#include "data/Game.h"
#include "platform/core/Scene.h"
#include "tinting/SpriteBrighten.h"

namespace Velmora::Avatar {

using Platform::Vector2;
using Tinting::SpriteBrighten;

namespace {

constexpr Color White{1, 1, 1, 1};

bool HasSprite(const Image* i) {
    return i && i->sprite.Get() != nullptr;
}

// A colour counts as untinted only when red, green and blue are all above 0.96; alpha plays no
// part. {0.97, 0.97, 0.95} is tinted.
bool Tinted(Color c) {
    return !(c.r > 0.96f && c.g > 0.96f && c.b > 0.96f);
}

bool InSet(const std::vector<std::string>& set, std::string_view code) {
    return std::any_of(set.begin(), set.end(), [&](const std::string& s) {
        return Platform::NamesEqual(s, code, Platform::NameMatch::IgnoreAsciiCase);
    });
}

// The tolerance is a millionth of the larger magnitude, so near 0.5 a gap of 0.0000002 still
// matches. The tiny floor keeps it above zero, since the strict comparison would otherwise call
// two zeros different.
bool LiftNear(float a, float b) {
    float tolerance = std::max(0.000001f * std::max(std::fabs(a), std::fabs(b)),
                               8 * std::numeric_limits<float>::denorm_min());
    return std::fabs(a - b) < tolerance;
}

} // namespace

const std::vector<std::string>& LayerSlot::HairCurveOutlineLayers() {
    static const std::vector<std::string> set{"DM", "BF", "LH", "CF", "HF", "HFBZ", "SF", "BZ"};
    return set;
}

void LayerSlot::CenterRect(Platform::RectTransform& r, float side) {
    r.CenterInParent({side, side});
}

void LayerSlot::ResetPartScales() {
    auto reset = [](const Handle<Image>& h) {
        if (Image* i = h.Get()) i->GetObject().Rect().localScale = {1, 1};
    };
    for (const auto& h : fills_)
        reset(h);
    for (const auto& h : outlines_)
        reset(h);
    reset(legacy_);
}

// "S3" gives 3, while "S", "S0" and a name with a non-digit in its tail give 1. The limit is
// tested after each digit, so value is at most an int before it is multiplied and the long long
// cannot overflow.
int LayerSlot::ParseIndex(std::string_view name) {
    if (name.size() < 2) return 1;
    std::string_view digits = name.substr(1);
    long long value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return 1;
        value = value * 10 + (c - '0');
        if (value > std::numeric_limits<int>::max()) return 1; // does not parse as an int
    }
    return value < 2 ? 1 : static_cast<int>(value);
}

std::optional<LayerSlot> LayerSlot::Build(Object* root) {
    if (!root) return std::nullopt;
    struct Part {
        Image* image;
        int index;
    };
    std::vector<Part> outlines, fills;
    // Only direct children that carry an Image and match one of the two name patterns become
    // parts; the rest are left alone.
    for (Object* child : root->Children()) {
        Image* img = child->GetComponent<Image>();
        if (!img) continue;
        const std::string& name = child->Name();
        if (OutlineName.Matches(name))
            outlines.push_back({img, ParseIndex(name)});
        else if (FillName.Matches(name))
            fills.push_back({img, ParseIndex(name)});
    }
    auto byIndex = [](const Part& a, const Part& b) { return a.index < b.index; };
    // Stable, because different names can share an index: "S" and "S1" both parse as 1 and keep
    // their child order.
    std::stable_sort(outlines.begin(), outlines.end(), byIndex);
    std::stable_sort(fills.begin(), fills.end(), byIndex);

    Image* own = root->GetComponent<Image>();
    bool hasParts = !outlines.empty() || !fills.empty();
    if (!hasParts && !own) return std::nullopt;

    LayerSlot slot;
    slot.root_ = root->GetHandle();
    slot.legacy_ = Handle<Image>(own);
    slot.preferLegacy_ = !hasParts && own;
    for (const Part& p : outlines)
        slot.outlines_.emplace_back(p.image);
    for (const Part& p : fills)
        slot.fills_.emplace_back(p.image);
    // Once there are parts, the layer's own image is switched off so that it does not draw along
    // with them.
    if (own && hasParts) own->SetEnabled(false);
    HideIfNoSprite(own);
    for (auto& h : slot.outlines_)
        HideIfNoSprite(h.Get());
    for (auto& h : slot.fills_)
        HideIfNoSprite(h.Get());
    return slot;
}

// With fills present the answer is the first fill or null if its image is gone; the layer's own
// image stands in only when there are no fills.
Image* LayerSlot::PrimaryFill() const {
    if (!fills_.empty()) return fills_.front().Get();
    return legacy_.Get();
}

float LayerSlot::ResolveCanvasSize() const {
    Object* root = root_.Get();
    if (!root) return 888;
    if (Object* parent = root->Parent()) {
        Vector2 s = parent->Rect().Size();
        // The longer side is used, so a 600 x 900 parent gives 900. A longer side of 1 or less
        // counts as no size, and the next source is tried.
        if (std::max(s.x, s.y) > 1) return std::max(s.x, s.y);
    }
    Vector2 own = root->Rect().Size();
    if (std::max(own.x, own.y) > 1) return std::max(own.x, own.y);
    return 888;
}

Image* LayerSlot::CreatePart(const std::string& name) {
    Object* root = root_.Get();
    if (!root) return nullptr;
    // An existing child of that name, and its Image if it has one, is reused rather than doubled.
    // The part stays disabled until a sprite is applied to it.
    Object* o = root->FindChild(name);
    if (!o) o = root->GetScene().CreateObject(name, root);
    Image* img = o->GetComponent<Image>();
    if (!img) img = o->AddComponent<Image>();
    CenterRect(o->Rect(), ResolveCanvasSize());
    img->preserveAspect = true;
    img->raycastTarget = false;
    img->color = White;
    img->SetEnabled(false);
    return img;
}

// Authored names may have gaps ("S1", "S3"): the next one from `number` that is not already one
// of this layer's parts, so that each new fill or outline gets an image of its own.
std::string LayerSlot::FreePartName(char letter, std::size_t number) const {
    Object* root = root_.Get();
    auto isPart = [&](const Object* o) {
        for (const auto* list : {&fills_, &outlines_})
            for (const auto& h : *list)
                if (const Image* i = h.Get(); i && &i->GetObject() == o) return true;
        return false;
    };
    // With parts S1 and S3 the caller starts at 3; S3 is taken, so "S4" is returned. A child that
    // has the name but is not yet a part is acceptable, as CreatePart takes it over.
    for (;; ++number) {
        std::string name = letter + std::to_string(number);
        const Object* existing = root ? root->FindChild(name) : nullptr;
        if (!existing || !isPart(existing)) return name;
    }
}

// Fills take sibling positions from 0 and outlines follow, which puts outlines on top. A dead
// handle uses up no position, so there are no gaps.
void LayerSlot::ReorderParts() {
    int index = 0;
    for (auto& h : fills_)
        if (Image* i = h.Get()) i->GetObject().SetSiblingIndex(index++);
    for (auto& h : outlines_)
        if (Image* i = h.Get()) i->GetObject().SetSiblingIndex(index++);
}

// Only ever adds parts; surplus ones are blanked later by the Apply or Copy methods. A layer
// showing its own image stays that way as long as one fill and no outline will do.
void LayerSlot::EnsureParts(int outlineCount, int fillCount) {
    if (outlineCount <= 0 && fillCount <= 1 && preferLegacy_) return;
    if (preferLegacy_) {
        preferLegacy_ = false;
        if (Image* legacy = legacy_.Get()) legacy->SetEnabled(false);
    }
    while (static_cast<int>(fills_.size()) < fillCount) {
        Image* part = CreatePart(FreePartName('S', fills_.size() + 1));
        // CreatePart returns null when the root is gone; without the break the list would never
        // grow and the loop would not end.
        if (!part) break;
        fills_.emplace_back(part);
    }
    while (static_cast<int>(outlines_.size()) < outlineCount) {
        Image* part = CreatePart(FreePartName('B', outlines_.size() + 1));
        if (!part) break;
        outlines_.emplace_back(part);
    }
    ReorderParts();
}

void LayerSlot::ApplyPartSprite(Image* image, Handle<Sprite> sprite, Color color) const {
    if (!image) return;
    image->sprite = sprite;
    image->SetEnabled(sprite.Get() != nullptr);
    // Without a sprite the image is only hidden; its colour and placement stay as they were.
    if (!sprite.Get()) return;
    image->color = color;
    auto& r = image->GetObject().Rect();
    // Both anchors sit at the parent's centre, so sizeDelta below is the part's actual size and
    // anchoredPosition its offset from that centre.
    r.anchorMin = {0.5f, 0.5f};
    r.anchorMax = {0.5f, 0.5f};
    r.pivot = {0.5f, 0.5f};
    Vector2 anchored, size;
    Data::ClothingStore* store = Data::Game::Get().Store();
    // The store's frame places the sprite where it belongs on the canvas; a sprite without a frame
    // is centred and stretched to the full canvas square.
    if (store && store->TryGetFrame(sprite, anchored, size)) {
        r.anchoredPosition = anchored;
        r.sizeDelta = size;
    } else {
        float c = ResolveCanvasSize();
        r.anchoredPosition = {0, 0};
        r.sizeDelta = {c, c};
    }
    image->SetVerticesDirty();
}

// Unlike ApplyPartSprite, this leaves the image's rectangle as the scene laid it out.
void LayerSlot::ApplyLegacySprite(Image* image, Handle<Sprite> sprite, Color color) {
    if (!image) return;
    image->sprite = sprite;
    image->SetEnabled(sprite.Get() != nullptr);
    if (sprite.Get()) image->color = color;
    image->SetVerticesDirty();
}

void LayerSlot::ApplyFills(const std::vector<Handle<Sprite>>& sprites, Color color) {
    Image* legacy = legacy_.Get();
    if ((preferLegacy_ || fills_.empty()) && legacy) {
        // The single image can show one picture only: the first sprite is used, and an empty list
        // hides it.
        ApplyLegacySprite(legacy, sprites.empty() ? Handle<Sprite>() : sprites.front(), color);
        return;
    }
    for (std::size_t i = 0; i < fills_.size(); ++i) {
        if (i < sprites.size())
            ApplyPartSprite(fills_[i].Get(), sprites[i], color);
        else
            ClearImage(fills_[i].Get());
    }
    ReorderParts();
}

void LayerSlot::ApplyOutlines(const std::vector<Handle<Sprite>>& sprites, Color color) {
    for (std::size_t i = 0; i < outlines_.size(); ++i) {
        if (i < sprites.size())
            ApplyPartSprite(outlines_[i].Get(), sprites[i], color);
        else
            ClearImage(outlines_[i].Get());
    }
    ReorderParts();
}

void LayerSlot::ClearImage(Image* image) {
    if (!image) return;
    image->sprite = Handle<Sprite>();
    image->color = White;
    image->SetEnabled(false);
    // Lift and tint setting are reset as well, so the next sprite shown here does not inherit
    // them.
    SpriteBrighten::Set(image, 0, Data::TintSetting{});
}

void LayerSlot::HideIfNoSprite(Image* image) {
    if (image && !image->sprite.Get()) image->SetEnabled(false);
}

void LayerSlot::CopyImage(Image* dst, const Image* src, const Data::TintSetting& style) {
    if (!dst) return;
    // A disabled source counts as blank even if it still holds a sprite, so hidden parts do not
    // reappear on the copy.
    if (!src || !HasSprite(src) || !src->Enabled()) {
        ClearImage(dst);
        return;
    }
    dst->sprite = src->sprite;
    dst->SetEnabled(true);
    dst->color = src->color;
    SpriteBrighten::Set(dst, SpriteBrighten::Get(src), style);
    dst->GetObject().Rect().CopyPlacementFrom(src->GetObject().Rect());
    dst->SetVerticesDirty();
}

void LayerSlot::CopyImages(const std::vector<Handle<Image>>& dst, const std::vector<Handle<Image>>& src,
                           const Data::TintSetting& style) {
    for (std::size_t i = 0; i < dst.size(); ++i) {
        if (i < src.size())
            CopyImage(dst[i].Get(), src[i].Get(), style);
        else
            ClearImage(dst[i].Get());
    }
}

void LayerSlot::AdoptFrom(const LayerSlot* other, const Style& style) {
    if (!other) return;
    int n = static_cast<int>(other->fills_.size());
    if (n == 0) n = HasSprite(other->legacy_.Get()) ? 1 : 0;
    EnsureParts(static_cast<int>(other->outlines_.size()), n);
    CopyImages(fills_, other->fills_, style.setting);
    CopyImages(outlines_, other->outlines_, style.setting);
    if (fills_.empty() && legacy_.Get()) CopyImage(legacy_.Get(), other->PrimaryFill(), style.setting);
    // The copies are tinted with the current style; the adopted item keeps its own mode and
    // gradient end, so it is repainted with them (a refresh would show the same).
    CopyTintStateFrom(*other);
    // The paint record just copied could equal the paint requested below, which would then be
    // skipped and leave the copies with the shared style's setting.
    ForgetLastPaint();
    if (Image* primary = PrimaryFill(); HasSprite(primary) && primary->Enabled())
        SetFillColor(primary->color, SpriteBrighten::Get(primary), style, PaintRule::Keep);
}

void LayerSlot::ReplacePictures(const std::vector<Handle<Sprite>>& outlines,
                                const std::vector<Handle<Sprite>>& fills, const Style& style) {
    // Colour and lift are read before EnsureParts, which may replace the layer's own image with a
    // new white fill as the primary one.
    Image* primary = PrimaryFill();
    Color color = primary ? primary->color : Color{1, 1, 1, 1};
    float lift = primary ? SpriteBrighten::Get(primary) : 0;
    EnsureParts(static_cast<int>(outlines.size()), static_cast<int>(fills.size()));
    ApplyOutlines(outlines, color);
    ApplyFills(fills, color);
    // New parts have no tint yet: painted as a refresh, so the item's own mode and end stay.
    ForgetLastPaint();
    SetFillColor(color, lift, style, PaintRule::Keep);
}

void LayerSlot::CopyTintStateFrom(const LayerSlot& other) {
    lastPaint_ = other.lastPaint_;
    ownedMode_ = other.ownedMode_;
    gradientEnd_ = other.gradientEnd_;
}

void LayerSlot::ForgetLastPaint() {
    lastPaint_.reset();
}

// Goes further than ForgetLastPaint: the mode and gradient end the item took are dropped too, so
// the next item starts without them.
void LayerSlot::ResetTintCache() {
    ForgetLastPaint();
    ownedMode_.reset();
    gradientEnd_.reset();
}

bool LayerSlot::Paint::Same(const Paint& o) const {
    float dr = color.r - o.color.r, dg = color.g - o.color.g, db = color.b - o.color.b,
          da = color.a - o.color.a;
    // The squared colour distance must stay below 1e-10, a distance of 0.00001. One 8-bit step,
    // about 0.0039, is well above that and repaints.
    return dr * dr + dg * dg + db * db + da * da < 1e-10f && LiftNear(lift, o.lift) && setting == o.setting &&
           styleStamp == o.styleStamp;
}

void LayerSlot::Clear() {
    ResetTintCache();
    for (auto& h : outlines_)
        ClearImage(h.Get());
    for (auto& h : fills_)
        ClearImage(h.Get());
    if (fills_.empty()) ClearImage(legacy_.Get());
}

bool LayerSlot::TryGetGradientEnd(Color& end) const {
    // The output is written even when the result is false; it is then white.
    end = gradientEnd_.value_or(White);
    return gradientEnd_.has_value();
}

void LayerSlot::SetFillColor(Color color, float lift, const Style& style, PaintRule rule,
                             std::optional<Color> nextEnd) {
    using Data::GradientKind;
    using Data::TintMode;
    // Stored before the gradient kind is chosen, since having an end of its own can switch the
    // gradient on. Its alpha is forced to 1.
    if (nextEnd) gradientEnd_ = Color{nextEnd->r, nextEnd->g, nextEnd->b, 1};
    Object* root = root_.Get();
    // A root named "RM", in either case, is painted in Hue mode without a gradient under every
    // rule.
    bool body = root && Platform::NamesEqual(root->Name(), "RM", Platform::NameMatch::IgnoreAsciiCase);
    bool plain = rule == PaintRule::Plain;
    bool keep = rule == PaintRule::Keep;
    bool tinted = Tinted(color);

    // The first match wins. Keep prefers the mode the item took, then that of the last paint;
    // otherwise Curve needs both a curve style and a tinted colour, so a near-white layer gets
    // Hue.
    TintMode mode;
    if (plain || body)
        mode = TintMode::Hue;
    else if (keep && ownedMode_)
        mode = *ownedMode_;
    else if (keep && lastPaint_)
        mode = lastPaint_->setting.mode;
    else if (tinted && style.setting.Curve())
        mode = TintMode::Curve;
    else
        mode = TintMode::Hue;

    GradientKind kind;
    if (plain || body)
        kind = GradientKind::None;
    else if (style.heldAtOriginal && !gradientEnd_)
        kind = GradientKind::None;
    else if (tinted || gradientEnd_)
        kind = style.setting.gradient;
    else
        kind = GradientKind::None;

    // Follow records the mode, and the style's end only if the layer has none: a layer that took a
    // red end keeps it when the style's end turns blue, until a new end is passed or the tint
    // state is reset. Plain records neither. Keep without an end of its own gets no gradient, so a
    // shared style change does not grade an item that had none.
    if (!keep) {
        if (!plain) ownedMode_ = mode;
        if (kind != GradientKind::None && !gradientEnd_) gradientEnd_ = style.setting.gradientEnd;
    } else if (!gradientEnd_) {
        kind = GradientKind::None;
    }
    Color end = gradientEnd_.value_or(style.setting.gradientEnd);

    // The style's mode stamps the paint: a mode switch repaints even a layer that keeps its own.
    Paint paint{color, lift, Data::TintSetting{mode, kind, end, false}, static_cast<int>(style.setting.mode)};
    // The mode and end recorded above stand even when the drawing is skipped.
    if (lastPaint_ && paint.Same(*lastPaint_)) return;
    lastPaint_ = paint;
    const Data::TintSetting& fill = paint.setting;

    if (Image* legacy = legacy_.Get(); fills_.empty() && legacy) {
        legacy->color = color;
        legacy->SetVerticesDirty();
        SpriteBrighten::Set(legacy, lift, fill);
        return;
    }
    for (auto& h : fills_) {
        Image* f = h.Get();
        // Hidden fills are passed over although the paint is recorded as done, so a part shown
        // later needs ForgetLastPaint before the same colour will reach it.
        if (!f || !f->Enabled()) continue;
        f->color = color;
        f->SetVerticesDirty();
        SpriteBrighten::Set(f, lift, fill);
    }
    bool hair = root && InSet(HairCurveOutlineLayers(), root->Name());
    for (auto& h : outlines_) {
        Image* o = h.Get();
        if (!o || !o->Enabled()) continue;
        // Under a Luma gradient the outlines take the flat colour with keepValue set and no lift,
        // instead of the gradient the fills get.
        if (kind == GradientKind::Luma) {
            o->color = color;
            Data::TintSetting keepValue;
            keepValue.keepValue = true;
            SpriteBrighten::Set(o, 0, keepValue);
        } else if (mode == TintMode::Curve) {
            const float k = HairCurveOutlineMix;
            // Layers in the hair list move 62% of the way from white to the colour: a channel of
            // 0.5 becomes 1 - 0.5 * 0.62 = 0.69. Other outlines stay white under Curve.
            o->color = hair ? Color{1 + (color.r - 1) * k, 1 + (color.g - 1) * k, 1 + (color.b - 1) * k,
                                    1 + (color.a - 1) * k}
                            : White;
            SpriteBrighten::Set(o, 0, Data::TintSetting{});
        } else {
            // In the remaining case the outlines follow the fills, with the same colour, lift,
            // gradient kind and end.
            o->color = color;
            SpriteBrighten::Set(o, lift, Data::TintSetting{TintMode::Hue, kind, end, false});
        }
        o->SetVerticesDirty();
    }
}

} // namespace Velmora::Avatar
