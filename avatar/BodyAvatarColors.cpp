// The avatar's colour operations and the colours remembered per item.
#include <algorithm>
#include <cmath>

#include "avatar/BodyAvatar.h"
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
    if (!Finite(c) || !std::isfinite(lift)) return false;
    c = {std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f), std::clamp(c.b, 0.0f, 1.0f),
         std::clamp(c.a, 0.0f, 1.0f)};
    return true;
}

bool CleanEnd(std::optional<Color>& end) {
    if (!end) return true;
    float none = 0;
    return Clean(*end, none);
}

} // namespace

void BodyAvatar::BakeLift(Color& color, float& lift) {
    if (lift > 0.001f) {
        float a = std::min(lift, 1.0f);
        color = {color.r + (1 - color.r) * a, color.g + (1 - color.g) * a, color.b + (1 - color.b) * a,
                 color.a + (1 - color.a) * a};
    }
    lift = 0;
}

void BodyAvatar::SetLayerColor(std::string_view layerName, Color color, float lift, bool noteSave,
                               std::optional<Color> gradientEnd) {
    if (!Clean(color, lift) || !CleanEnd(gradientEnd)) {
        Platform::Log::Warning("[BodyAvatar] 颜色无效，已忽略", &GetObject());
        return;
    }
    BakeLift(color, lift);
    LayerSlot* slot = slots_.Find(layerName);
    if (!slot) return;
    slot->SetFillColor(color, 0, std::nullopt, gradientEnd, true);
    if (LayerSlot* back = backSlots_.Find(layerName))
        back->SetFillColor(color, 0, std::nullopt, gradientEnd, true);
    for (const auto& code : wearing_.CompanionsOf(layerName))
        if (LayerSlot* c = slots_.Find(code)) c->SetFillColor(color, 0, std::nullopt, gradientEnd, true);
    if (const std::string* owner = wearing_.CompanionOwner(layerName))
        if (LayerSlot* o = slots_.Find(*owner)) o->SetFillColor(color, 0, std::nullopt, gradientEnd, true);
    if (noteSave) NoteOutfitIfNeeded();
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
    if (!order || order->empty()) {
        SetLayerColor(layerName, color, 0, true, gradientEnd);
        return;
    }
    if (pieceIndex < 0 || pieceIndex >= static_cast<int>(order->size())) return;
    bool front = pieceIndex == static_cast<int>(order->size()) - 1;
    LayerSlot* target = front ? slots_.Find(layerName) : backSlots_.Find(layerName);
    if (!target) target = slots_.Find(layerName);
    if (target) target->SetFillColor(color, 0, std::nullopt, gradientEnd, true);
    if (front)
        for (const auto& code : wearing_.CompanionsOf(layerName))
            if (LayerSlot* c = slots_.Find(code)) c->SetFillColor(color, 0, std::nullopt, gradientEnd, true);
    RememberChosenColor((*order)[static_cast<std::size_t>(pieceIndex)].itemId, color, 0);
    NoteOutfitIfNeeded();
}

void BodyAvatar::PaintGradientEnd(LayerSlot* slot, Color end) {
    if (!slot) return;
    Image* primary = slot->PrimaryFill();
    if (!primary) return;
    slot->SetFillColor(primary->color, SpriteBrighten::Get(primary), std::nullopt, end, true);
}

void BodyAvatar::SetLayerGradientEnd(std::string_view layerName, Color end) {
    float none = 0;
    if (!Clean(end, none)) return;
    PaintGradientEnd(slots_.Find(layerName), end);
    PaintGradientEnd(backSlots_.Find(layerName), end);
    for (const auto& code : wearing_.CompanionsOf(layerName))
        PaintGradientEnd(slots_.Find(code), end);
    if (const std::string* owner = wearing_.CompanionOwner(layerName))
        PaintGradientEnd(slots_.Find(*owner), end);
}

void BodyAvatar::RepaintLayerNextTime(std::string_view layerName) {
    if (LayerSlot* slot = slots_.Find(layerName)) slot->RepaintNextTime();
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

void BodyAvatar::RefreshCurveOnWornExcept(const std::vector<std::string>* skipLayers) {
    if (!Data::Game::Get().tintStyle.Curve() && !Data::Game::Get().tintStyle.TwoColor()) return;
    std::vector<std::string> worn;
    wearing_.CollectFrontLayers(&worn);
    for (const auto& code : worn) {
        if (code.empty()) continue;
        if (skipLayers && std::find(skipLayers->begin(), skipLayers->end(), code) != skipLayers->end())
            continue;
        LayerSlot* slot = slots_.Find(code);
        Image* primary = slot ? slot->PrimaryFill() : nullptr;
        if (!primary) continue;
        slot->SetFillColor(primary->color, SpriteBrighten::Get(primary), std::nullopt, std::nullopt, false);
    }
}

void BodyAvatar::RefreshTintStyle() {
    auto refresh = [](const std::string& code, LayerSlot& slot) {
        if (Platform::NamesEqual(code, "RM", Platform::NameMatch::IgnoreAsciiCase)) return;
        Image* primary = slot.PrimaryFill();
        if (!primary) return;
        slot.SetFillColor(primary->color, SpriteBrighten::Get(primary), std::nullopt, std::nullopt, false);
    };
    for (auto& [code, slot] : slots_)
        refresh(code, slot);
    for (auto& [code, slot] : backSlots_)
        refresh(code, slot);
}

} // namespace Velmora::Avatar
