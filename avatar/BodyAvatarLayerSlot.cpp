// The layer record: building it from the scene, its parts, placing sprites and painting colours.
#include <algorithm>
#include <cmath>
#include <limits>

#include "avatar/BodyAvatar.h"
#include "data/ClothingStore.h"
#include "platform/core/Scene.h"
#include "tinting/SpriteBrighten.h"
#include "tinting/TintStyle.h"

namespace Velmora::Avatar {

using Platform::Vector2;
using Tinting::SpriteBrighten;
using Tinting::TintStyle;

namespace {

constexpr Color White{1, 1, 1, 1};

bool HasSprite(const Image* i) {
    return i && i->sprite.Get() != nullptr;
}

// A colour counts as untinted only when red, green and blue are all above 0.96: (0.97, 0.97, 0.97)
// is untinted, (0.97, 0.97, 0.90) is tinted. Alpha plays no part.
bool Tinted(Color c) {
    return !(c.r > 0.96f && c.g > 0.96f && c.b > 0.96f);
}

bool InSet(const std::vector<std::string>& set, std::string_view code) {
    return std::any_of(set.begin(), set.end(), [&](const std::string& s) {
        return Platform::NamesEqual(s, code, Platform::NameMatch::IgnoreAsciiCase);
    });
}

// The tolerance grows with the values, and its tiny floor matters at zero: for two lifts of 0 the
// relative part is 0, and 0 < 0 would call them different.
bool LiftNear(float a, float b) {
    float tolerance = std::max(0.000001f * std::max(std::fabs(a), std::fabs(b)),
                               8 * std::numeric_limits<float>::denorm_min());
    return std::fabs(a - b) < tolerance;
}

} // namespace

// Reads the number after the first letter: "S12" gives 12. Anything without a usable number gives
// 1, as do "S", "S0" and "S2x", so a result is never below 1.
int BodyAvatar::LayerSlot::ParseIndex(std::string_view name) {
    if (name.size() < 2) return 1;
    std::string_view digits = name.substr(1);
    long long value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return 1;
        value = value * 10 + (c - '0');
        // Tested after each digit, so `value` is still small enough that the next multiplication
        // can't overflow it.
        if (value > std::numeric_limits<int>::max()) return 1; // does not parse as an int
    }
    return value < 2 ? 1 : static_cast<int>(value);
}

// Only direct children with an Image and a matching name become parts. A root with neither parts
// nor an Image of its own yields no slot.
std::optional<BodyAvatar::LayerSlot> BodyAvatar::LayerSlot::Build(Object* root) {
    if (!root) return std::nullopt;
    struct Part {
        Image* image;
        int index;
    };
    std::vector<Part> outlines, fills;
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
    // A stable sort keeps sibling order among parts with equal numbers, for example "S" and "S1",
    // which both parse as 1. The first fill after sorting is the one PrimaryFill returns.
    std::stable_sort(outlines.begin(), outlines.end(), byIndex);
    std::stable_sort(fills.begin(), fills.end(), byIndex);

    Image* own = root->GetComponent<Image>();
    bool hasParts = !outlines.empty() || !fills.empty();
    if (!hasParts && !own) return std::nullopt;

    LayerSlot slot;
    slot.Root = root->GetHandle();
    slot.Legacy = Handle<Image>(own);
    // The root's own image is the one drawn on only while there are no parts; once parts exist it
    // is disabled below so it doesn't show beneath them.
    slot.PreferLegacy = !hasParts && own;
    for (const Part& p : outlines)
        slot.Outlines.emplace_back(p.image);
    for (const Part& p : fills)
        slot.Fills.emplace_back(p.image);
    if (own && hasParts) own->SetEnabled(false);
    HideIfNoSprite(own);
    for (auto& h : slot.Outlines)
        HideIfNoSprite(h.Get());
    for (auto& h : slot.Fills)
        HideIfNoSprite(h.Get());
    return slot;
}

Image* BodyAvatar::LayerSlot::PrimaryFill() const {
    if (!Fills.empty()) return Fills.front().Get();
    return Legacy.Get();
}

// The longer side of the parent, else of the layer itself, else 888. A parent of 1024 by 768 gives
// 1024; sizes of 1 or less are treated as not set.
float BodyAvatar::LayerSlot::ResolveCanvasSize() const {
    Object* root = Root.Get();
    if (!root) return 888;
    if (Object* parent = root->Parent()) {
        Vector2 s = parent->Rect().Size();
        if (std::max(s.x, s.y) > 1) return std::max(s.x, s.y);
    }
    Vector2 own = root->Rect().Size();
    if (std::max(own.x, own.y) > 1) return std::max(own.x, own.y);
    return 888;
}

Image* BodyAvatar::LayerSlot::CreatePart(const std::string& name) {
    Object* root = Root.Get();
    if (!root) return nullptr;
    Object* o = root->FindChild(name);
    // A child that already has this name is reused, and gets an Image if it has none, so no second
    // object of the same name is created. The part stays disabled until a sprite is applied to it.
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
std::string BodyAvatar::LayerSlot::FreePartName(char letter, std::size_t number) const {
    Object* root = Root.Get();
    auto isPart = [&](const Object* o) {
        for (const auto* list : {&Fills, &Outlines})
            for (const auto& h : *list)
                if (const Image* i = h.Get(); i && &i->GetObject() == o) return true;
        return false;
    };
    // With fills "S1" and "S3" the search starts at 3, finds "S3" already in use as a part and
    // returns "S4". A child that isn't a part may be returned by name, and CreatePart then takes
    // it over.
    for (;; ++number) {
        std::string name = letter + std::to_string(number);
        const Object* existing = root ? root->FindChild(name) : nullptr;
        if (!existing || !isPart(existing)) return name;
    }
}

// Fills get the lowest sibling indexes and outlines the next ones, so outlines are drawn on top.
// Handles whose image is gone use up no index.
void BodyAvatar::LayerSlot::ReorderParts() {
    int index = 0;
    for (auto& h : Fills)
        if (Image* i = h.Get()) i->GetObject().SetSiblingIndex(index++);
    for (auto& h : Outlines)
        if (Image* i = h.Get()) i->GetObject().SetSiblingIndex(index++);
}

// Only adds parts, never removes them; the Apply methods clear the surplus. They also ignore
// sprites beyond the existing parts, so this has to run before them.
void BodyAvatar::LayerSlot::EnsureParts(int outlineCount, int fillCount) {
    // One fill without outlines fits on the root's own image, so no part is created for it. Any
    // outline or a second fill moves the layer to parts for good.
    if (outlineCount <= 0 && fillCount <= 1 && PreferLegacy) return;
    if (PreferLegacy) {
        PreferLegacy = false;
        if (Image* legacy = Legacy.Get()) legacy->SetEnabled(false);
    }
    while (static_cast<int>(Fills.size()) < fillCount) {
        Image* part = CreatePart(FreePartName('S', Fills.size() + 1));
        // Creation fails when the layer's root is gone; without the break the list would never
        // grow and the loop would not end.
        if (!part) break;
        Fills.emplace_back(part);
    }
    while (static_cast<int>(Outlines.size()) < outlineCount) {
        Image* part = CreatePart(FreePartName('B', Outlines.size() + 1));
        if (!part) break;
        Outlines.emplace_back(part);
    }
    ReorderParts();
}

void BodyAvatar::LayerSlot::ApplyPartSprite(Image* image, Handle<Sprite> sprite, Color color) const {
    if (!image) return;
    image->sprite = sprite;
    image->SetEnabled(sprite.Get() != nullptr);
    // An empty sprite just hides the image; its colour and placement stay as they were.
    if (!sprite.Get()) return;
    image->color = color;
    auto& r = image->GetObject().Rect();
    r.anchorMin = {0.5f, 0.5f};
    r.anchorMax = {0.5f, 0.5f};
    r.pivot = {0.5f, 0.5f};
    Vector2 anchored, size;
    Data::ClothingStore* store = Data::ClothingStore::Installed();
    // The store's frame gives the picture's offset and size around the centre. Without one the
    // picture is centred and fills the square canvas.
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

void BodyAvatar::LayerSlot::ApplyLegacySprite(Image* image, Handle<Sprite> sprite, Color color) {
    if (!image) return;
    image->sprite = sprite;
    image->SetEnabled(sprite.Get() != nullptr);
    if (sprite.Get()) image->color = color;
    image->SetVerticesDirty();
}

void BodyAvatar::LayerSlot::ApplyFills(const std::vector<Handle<Sprite>>& sprites, Color color) {
    Image* legacy = Legacy.Get();
    // The single image can show one picture, so only the first sprite is used, and an empty list
    // hides it.
    if ((PreferLegacy || Fills.empty()) && legacy) {
        ApplyLegacySprite(legacy, sprites.empty() ? Handle<Sprite>() : sprites.front(), color);
        return;
    }
    for (std::size_t i = 0; i < Fills.size(); ++i) {
        if (i < sprites.size())
            ApplyPartSprite(Fills[i].Get(), sprites[i], color);
        else
            ClearImage(Fills[i].Get());
    }
    ReorderParts();
}

void BodyAvatar::LayerSlot::ApplyOutlines(const std::vector<Handle<Sprite>>& sprites, Color color) {
    for (std::size_t i = 0; i < Outlines.size(); ++i) {
        if (i < sprites.size())
            ApplyPartSprite(Outlines[i].Get(), sprites[i], color);
        else
            ClearImage(Outlines[i].Get());
    }
    ReorderParts();
}

void BodyAvatar::LayerSlot::ClearImage(Image* image) {
    if (!image) return;
    image->sprite = Handle<Sprite>();
    image->color = White;
    image->SetEnabled(false);
    // The tint settings are reset together with the sprite, so the next picture on this image
    // doesn't start with the old item's lift or gradient.
    SpriteBrighten::Set(image, 0, Tinting::TintSetting{});
}

void BodyAvatar::LayerSlot::HideIfNoSprite(Image* image) {
    if (image && !image->sprite.Get()) image->SetEnabled(false);
}

void BodyAvatar::LayerSlot::CopyImage(Image* dst, const Image* src) {
    if (!dst) return;
    // A source that is hidden or has no sprite leaves the target cleared, so the copy never keeps
    // a picture the source doesn't show.
    if (!src || !HasSprite(src) || !src->Enabled()) {
        ClearImage(dst);
        return;
    }
    dst->sprite = src->sprite;
    dst->SetEnabled(true);
    dst->color = src->color;
    SpriteBrighten::Set(dst, SpriteBrighten::Get(src));
    dst->GetObject().Rect().CopyPlacementFrom(src->GetObject().Rect());
    dst->SetVerticesDirty();
}

void BodyAvatar::LayerSlot::CopyImages(const std::vector<Handle<Image>>& dst,
                                       const std::vector<Handle<Image>>& src) {
    for (std::size_t i = 0; i < dst.size(); ++i) {
        if (i < src.size())
            CopyImage(dst[i].Get(), src[i].Get());
        else
            ClearImage(dst[i].Get());
    }
}

void BodyAvatar::LayerSlot::AdoptFrom(const LayerSlot* other) {
    if (!other) return;
    int n = static_cast<int>(other->Fills.size());
    if (n == 0) n = HasSprite(other->Legacy.Get()) ? 1 : 0;
    EnsureParts(static_cast<int>(other->Outlines.size()), n);
    CopyImages(Fills, other->Fills);
    CopyImages(Outlines, other->Outlines);
    if (Fills.empty() && Legacy.Get()) CopyImage(Legacy.Get(), other->PrimaryFill());
    // The copies are tinted with the current style; the adopted item keeps its own mode and
    // gradient end, so it is repainted with them (a refresh would show the same).
    CopyTintStateFrom(*other);
    // The record copied from the other slot describes its images, not these. If it stayed, the
    // repaint below could match it and be skipped. The adopted mode and gradient end are kept.
    ForgetLastPaint();
    if (Image* primary = PrimaryFill(); HasSprite(primary) && primary->Enabled())
        SetFillColor(primary->color, SpriteBrighten::Get(primary), std::nullopt, std::nullopt, false);
}

void BodyAvatar::LayerSlot::CopyTintStateFrom(const LayerSlot& other) {
    lastPaint = other.lastPaint;
    repaintNext = other.repaintNext;
    ownedMode = other.ownedMode;
    gradientEnd = other.gradientEnd;
}

void BodyAvatar::LayerSlot::ForgetLastPaint() {
    lastPaint.reset();
    repaintNext = false;
}

void BodyAvatar::LayerSlot::ResetTintCache() {
    ForgetLastPaint();
    ownedMode.reset();
    gradientEnd.reset();
}

// Colours match when their squared distance is below 1e-10, so a step of 1/255 in one channel
// (about 1.5e-5 squared) is a change. The style stamp is compared too, so a new stamp forces a
// repaint even with the same colour and setting.
bool BodyAvatar::LayerSlot::Paint::Same(const Paint& o) const {
    float dr = color.r - o.color.r, dg = color.g - o.color.g, db = color.b - o.color.b, da = color.a - o.color.a;
    return dr * dr + dg * dg + db * db + da * da < 1e-10f && LiftNear(lift, o.lift) && setting == o.setting &&
           styleStamp == o.styleStamp;
}

void BodyAvatar::LayerSlot::Clear() {
    // The images are about to turn white, so the paint record must go as well; otherwise painting
    // the next item in the same colour would be taken for a repeat and skipped.
    ResetTintCache();
    for (auto& h : Outlines)
        ClearImage(h.Get());
    for (auto& h : Fills)
        ClearImage(h.Get());
    if (Fills.empty()) ClearImage(Legacy.Get());
}

// `end` is written in both cases: white with false when the layer has no end of its own.
bool BodyAvatar::LayerSlot::TryGetGradientEnd(Color& end) const {
    end = gradientEnd.value_or(White);
    return gradientEnd.has_value();
}

// Settles the tint mode and gradient first, then paints fills and outlines. With `shareEnd` the
// layer takes the shared style and stores it as its own; without it, the layer keeps the mode and
// end it already has. A `curveOverride` of false forces plain hue with no gradient.
void BodyAvatar::LayerSlot::SetFillColor(Color color, float lift, std::optional<bool> curveOverride,
                                         std::optional<Color> nextEnd, bool shareEnd) {
    using Tinting::GradientKind;
    using Tinting::TintMode;
    if (nextEnd) gradientEnd = Color{nextEnd->r, nextEnd->g, nextEnd->b, 1};
    Object* root = Root.Get();
    bool body = root && Platform::NamesEqual(root->Name(), "RM", Platform::NameMatch::IgnoreAsciiCase);
    bool forcedOff = curveOverride.has_value() && !*curveOverride;
    bool tinted = Tinted(color);

    // First match wins: forced off or "RM", then the layer's own mode, then the mode of its last
    // paint, then the shared curve setting, which applies to tinted colours only.
    TintMode mode;
    if (forcedOff || body)
        mode = TintMode::Hue;
    else if (!shareEnd && ownedMode)
        mode = *ownedMode;
    else if (!shareEnd && lastPaint)
        mode = lastPaint->setting.mode;
    else if (tinted && TintStyle::Curve())
        mode = TintMode::Curve;
    else
        mode = TintMode::Hue;

    GradientKind kind;
    if (forcedOff || body)
        kind = GradientKind::None;
    else if (TintStyle::GradientAtOriginal() && !gradientEnd)
        kind = GradientKind::None;
    else if (tinted || gradientEnd)
        kind = Tinting::ToGradientKind(TintStyle::GradKind());
    else
        kind = GradientKind::None;

    if (shareEnd) {
        // A forced-off paint doesn't overwrite the stored mode, so a later paint without
        // `shareEnd` can return to it.
        if (!forcedOff) ownedMode = mode;
        if (kind != GradientKind::None && !gradientEnd) gradientEnd = TintStyle::GradientEnd();
    } else if (!gradientEnd) {
        // A layer that doesn't take the shared end and has none of its own is painted without a
        // gradient.
        kind = GradientKind::None;
    }
    Color end = gradientEnd.value_or(TintStyle::GradientEnd());

    Paint paint{color, lift, Tinting::TintSetting{mode, kind, end, false}, TintStyle::MaterialStamp()};
    // An identical request stops here. A part that was disabled during the last paint therefore
    // stays unpainted unless `repaintNext` is set or the record was forgotten.
    if (lastPaint && !repaintNext && paint.Same(*lastPaint)) return;
    lastPaint = paint;
    repaintNext = false;
    const Tinting::TintSetting& fill = paint.setting;

    if (Image* legacy = Legacy.Get(); Fills.empty() && legacy) {
        legacy->color = color;
        legacy->SetVerticesDirty();
        SpriteBrighten::Set(legacy, lift, fill);
        return;
    }
    for (auto& h : Fills) {
        Image* f = h.Get();
        if (!f || !f->Enabled()) continue;
        f->color = color;
        f->SetVerticesDirty();
        SpriteBrighten::Set(f, lift, fill);
    }
    bool hair = root && InSet(HairCurveOutlineLayers(), root->Name());
    for (auto& h : Outlines) {
        Image* o = h.Get();
        if (!o || !o->Enabled()) continue;
        // Tested before the curve mode, so with a luma gradient the outlines take the full colour
        // even when the fills use the curve.
        if (kind == GradientKind::Luma) {
            o->color = color;
            Tinting::TintSetting keepValue;
            keepValue.keepValue = true;
            SpriteBrighten::Set(o, 0, keepValue);
        } else if (mode == TintMode::Curve) {
            const float k = HairCurveOutlineMix;
            // For listed layers the outline moves from white toward the colour by the share k: if
            // k were 0.5, a channel of 0.4 would give 1 + (0.4 - 1) * 0.5 = 0.7. Other layers keep
            // white outlines, which leaves their pictures untinted.
            o->color = hair ? Color{1 + (color.r - 1) * k, 1 + (color.g - 1) * k, 1 + (color.b - 1) * k,
                                    1 + (color.a - 1) * k}
                            : White;
            SpriteBrighten::Set(o, 0, Tinting::TintSetting{});
        } else {
            o->color = color;
            SpriteBrighten::Set(o, lift, Tinting::TintSetting{TintMode::Hue, kind, end, false});
        }
        o->SetVerticesDirty();
    }
}

} // namespace Velmora::Avatar
