// The avatar's colour operations and the colours remembered per item.
#include <algorithm>
#include <cmath>

#include "avatar/BodyAvatar.h"
#include "data/ClothingStore.h"
#include "data/Game.h"
#include "data/TintStyle.h"
#include "platform/core/Log.h"
#include "tinting/SpriteBrighten.h"

namespace Velmora::Avatar {

using Data::TintStyle;
using Tinting::SpriteBrighten;

namespace {

bool Finite(Color c) {
    return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a);
}

// Colours from callers reach drawing only finite and within 0..1.
bool Clean(Color& c, float& lift) {
    // std::clamp hands a NaN straight back, since both of its comparisons are false, so the finite
    // check has to come first. Infinities are refused as well, not clamped. `lift` is only checked
    // here, not limited; BakeLift caps it at 1. On false neither value has been changed.
    if (!Finite(c) || !std::isfinite(lift)) return false;
    c = {std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f), std::clamp(c.b, 0.0f, 1.0f),
         std::clamp(c.a, 0.0f, 1.0f)};
    return true;
}

// An absent end counts as valid, so callers can test colour and end in one condition; a present
// one is clamped in place.
bool CleanEnd(std::optional<Color>& end) {
    if (!end) return true;
    float none = 0;
    return Clean(*end, none);
}

} // namespace

// Turns the lift into colour: every channel, alpha included, moves toward 1 by the share `lift`.
// With lift 0.5 a channel of 0.2 becomes 0.2 + 0.8 * 0.5 = 0.6, and a lift of 1 or more gives
// opaque white. Lifts up to 0.001 leave the colour as it is. `lift` ends as 0 either way, so it
// can't be applied a second time when the colour is painted or remembered.
void BodyAvatar::BakeLift(Color& color, float& lift) {
    if (lift > 0.001f) {
        float a = std::min(lift, 1.0f);
        color = {color.r + (1 - color.r) * a, color.g + (1 - color.g) * a, color.b + (1 - color.b) * a,
                 color.a + (1 - color.a) * a};
    }
    lift = 0;
}

// Returned by value, so a method that paints several layers can read the game's settings once and
// use the same ones throughout.
LayerSlot::Style BodyAvatar::CurrentStyle() {
    TintStyle& style = Data::Game::Get().tintStyle;
    return {style.Setting(), style.GradientAtOriginal()};
}

// Reads the image itself, not the colour remembered for the item, and doesn't check that the image
// is enabled.
std::optional<Color> BodyAvatar::LayerColor(std::string_view layerName) const {
    const LayerSlot* slot = slots_.Find(layerName);
    Image* primary = slot ? slot->PrimaryFill() : nullptr;
    if (!primary) return std::nullopt;
    return primary->color;
}

// Paints with lift 0, so a caller must have baked any lift into `color` first. Does nothing when
// the avatar lacks the layer, even if companions are recorded for it.
void BodyAvatar::PaintLayerColor(std::string_view layerName, Color color, std::optional<Color> gradientEnd,
                                 const LayerSlot::Style& style) {
    constexpr auto follow = LayerSlot::PaintRule::Follow;
    LayerSlot* slot = slots_.Find(layerName);
    if (!slot) return;
    slot->SetFillColor(color, 0, style, follow, gradientEnd);
    if (LayerSlot* back = backSlots_.Find(layerName))
        back->SetFillColor(color, 0, style, follow, gradientEnd);
    // The link is followed both ways: from a layer to the companions it owns, and from a companion
    // back to its owner. Whichever of them is recoloured, the two keep matching.
    for (const auto& code : wearing_.CompanionsOf(layerName))
        if (LayerSlot* c = slots_.Find(code)) c->SetFillColor(color, 0, style, follow, gradientEnd);
    if (const std::string* owner = wearing_.CompanionOwner(layerName))
        if (LayerSlot* o = slots_.Find(*owner)) o->SetFillColor(color, 0, style, follow, gradientEnd);
}

void BodyAvatar::SetLayerColor(std::string_view layerName, Color color, float lift, bool noteSave,
                               std::optional<Color> gradientEnd) {
    if (!Clean(color, lift) || !CleanEnd(gradientEnd)) {
        Platform::Log::Warning("[BodyAvatar] 颜色无效，已忽略", &GetObject());
        return;
    }
    BakeLift(color, lift);
    // Checked before painting so that a layer the avatar doesn't have also leaves the outfit
    // unmarked.
    if (!slots_.Find(layerName)) return;
    PaintLayerColor(layerName, color, gradientEnd, CurrentStyle());
    if (noteSave) NoteOutfitIfNeeded();
}

void BodyAvatar::TintWorn(const std::string& itemId, const std::string& layerName, Color color,
                          const std::vector<std::string>* linked) {
    RememberChosenColor(itemId, color, 0);
    // Without linked layers this is an ordinary layer colour change, and SetLayerColor does the
    // checking, painting and noting.
    if (!linked) {
        if (!layerName.empty()) SetLayerColor(layerName, color, 0, true);
        return;
    }
    float lift = 0;
    if (!Clean(color, lift)) {
        Platform::Log::Warning("[BodyAvatar] 颜色无效，已忽略", &GetObject());
        return;
    }
    const LayerSlot::Style style = CurrentStyle();
    std::vector<std::string> worn;
    for (const std::string& layer : *linked) {
        EquippedSlot front;
        // A linked layer that wears nothing is neither painted nor remembered.
        if (!wearing_.TryGetFront(layer, front)) continue;
        PaintLayerColor(layer, color, std::nullopt, style);
        // The buffer is reused, so it is emptied first; an id left from the previous layer would
        // get this colour remembered through the wrong layer.
        worn.clear();
        wearing_.CollectItemIds(layer, &worn);
        for (const std::string& id : worn)
            RememberChosenColor(id, color, 0);
    }
    // The settings may tie a layer to others without listing it itself; it is the one tinted.
    if (!layerName.empty() && std::find(linked->begin(), linked->end(), layerName) == linked->end())
        PaintLayerColor(layerName, color, std::nullopt, style);
    // Linked layers are part of the outfit even while an outfit is being put on.
    if (auto* store = Data::Game::Get().Store()) store->NoteOutfitChanged();
}

void BodyAvatar::SetWornPieceColor(std::string_view layerName, int pieceIndex, Color color, float lift,
                                   std::optional<Color> gradientEnd) {
    if (layerName.empty()) return;
    if (!Clean(color, lift) || !CleanEnd(gradientEnd)) {
        Platform::Log::Warning("[BodyAvatar] 颜色无效，已忽略", &GetObject());
        return;
    }
    BakeLift(color, lift);
    const auto* order = wearing_.Order(layerName);
    // With no recorded pieces there is no index to honour, so the layer is coloured as a whole.
    // The lift is already baked in, hence the 0.
    if (!order || order->empty()) {
        SetLayerColor(layerName, color, 0, true, gradientEnd);
        return;
    }
    if (pieceIndex < 0 || pieceIndex >= static_cast<int>(order->size())) return;
    const LayerSlot::Style style = CurrentStyle();
    constexpr auto follow = LayerSlot::PaintRule::Follow;
    // Pieces are ordered from back to front: with two of them, index 1 is the front one in
    // `slots_` and index 0 the one in `backSlots_`.
    bool front = pieceIndex == static_cast<int>(order->size()) - 1;
    LayerSlot* target = front ? slots_.Find(layerName) : backSlots_.Find(layerName);
    if (!target) target = slots_.Find(layerName);
    if (target) target->SetFillColor(color, 0, style, follow, gradientEnd);
    // Companions take the front piece's colour, so recolouring a piece behind leaves them alone.
    if (front)
        for (const auto& code : wearing_.CompanionsOf(layerName))
            if (LayerSlot* c = slots_.Find(code)) c->SetFillColor(color, 0, style, follow, gradientEnd);
    RememberChosenColor((*order)[static_cast<std::size_t>(pieceIndex)].itemId, color, 0);
    NoteOutfitIfNeeded();
}

// Repaints the slot with the colour and lift its main fill already has, so the end stop is the one
// value that is new. Accepts a null slot, which lets callers pass the result of Find directly.
void BodyAvatar::PaintGradientEnd(LayerSlot* slot, Color end, const LayerSlot::Style& style) {
    if (!slot) return;
    Image* primary = slot->PrimaryFill();
    if (!primary) return;
    slot->SetFillColor(primary->color, SpriteBrighten::Get(primary), style, LayerSlot::PaintRule::Follow,
                       end);
}

void BodyAvatar::PaintGradientEndOn(std::string_view layerName, Color end, const LayerSlot::Style& style) {
    PaintGradientEnd(slots_.Find(layerName), end, style);
    PaintGradientEnd(backSlots_.Find(layerName), end, style);
    for (const auto& code : wearing_.CompanionsOf(layerName))
        PaintGradientEnd(slots_.Find(code), end, style);
    if (const std::string* owner = wearing_.CompanionOwner(layerName))
        PaintGradientEnd(slots_.Find(*owner), end, style);
}

void BodyAvatar::SetLayerGradientEnd(std::string_view layerName, Color end) {
    float none = 0;
    if (!Clean(end, none)) return;
    PaintGradientEndOn(layerName, end, CurrentStyle());
}

void BodyAvatar::SetGradientEndOn(const std::string& layerName, Color end,
                                  const std::vector<std::string>* linked) {
    float none = 0;
    if (!Clean(end, none)) return;
    const LayerSlot::Style style = CurrentStyle();
    if (linked)
        for (const std::string& layer : *linked)
            PaintGradientEndOn(layer, end, style);
    // Skipped when `linked` already holds the layer, as the loop above has painted it then. The
    // comparison is exact, including case.
    if (!layerName.empty() &&
        (!linked || std::find(linked->begin(), linked->end(), layerName) == linked->end()))
        PaintGradientEndOn(layerName, end, style);
}

void BodyAvatar::RememberChosenColor(const std::string& itemId, Color color, float lift) {
    wearing_.RememberColor(itemId, color, lift);
}

bool BodyAvatar::TryGetChosenColor(const std::string& itemId, Color& color) const {
    return wearing_.TryGetColor(itemId, color);
}

float BodyAvatar::ChosenLift(const std::string& itemId) const {
    return wearing_.ChosenLift(itemId);
}

void BodyAvatar::ClearChosenColors() {
    wearing_.ClearColors();
}

// Covers front layers only, and does nothing unless the curve or two-colour setting is on. A null
// `skipLayers` skips none. Each layer is repainted with the colour and lift it already shows.
void BodyAvatar::RefreshCurveOnWornExcept(const std::vector<std::string>* skipLayers) {
    if (!Data::Game::Get().tintStyle.Curve() && !Data::Game::Get().tintStyle.TwoColor()) return;
    const LayerSlot::Style style = CurrentStyle();
    std::vector<std::string> worn;
    wearing_.CollectFrontLayers(&worn);
    for (const auto& code : worn) {
        if (code.empty()) continue;
        if (skipLayers && std::find(skipLayers->begin(), skipLayers->end(), code) != skipLayers->end())
            continue;
        LayerSlot* slot = slots_.Find(code);
        Image* primary = slot ? slot->PrimaryFill() : nullptr;
        if (!primary) continue;
        slot->SetFillColor(primary->color, SpriteBrighten::Get(primary), style, LayerSlot::PaintRule::Keep);
    }
}

// Goes over all slots, front and back, worn or not, and repaints each with its present colour and
// lift under one style. "RM" is left out in any letter case.
void BodyAvatar::RefreshTintStyle() {
    const LayerSlot::Style style = CurrentStyle();
    auto refresh = [&style](const std::string& code, LayerSlot& slot) {
        if (Platform::NamesEqual(code, "RM", Platform::NameMatch::IgnoreAsciiCase)) return;
        Image* primary = slot.PrimaryFill();
        if (!primary) return;
        slot.SetFillColor(primary->color, SpriteBrighten::Get(primary), style, LayerSlot::PaintRule::Keep);
    };
    for (auto& [code, slot] : slots_)
        refresh(code, slot);
    for (auto& [code, slot] : backSlots_)
        refresh(code, slot);
}

} // namespace Velmora::Avatar
