// The avatar's colour operations and the colours remembered per item.
#include <algorithm>
#include <cmath>

#include "avatar/BodyAvatar.h"
#include "platform/core/Log.h"
#include "tinting/SpriteBrighten.h"
#include "tinting/TintStyle.h"

namespace Velmora::Avatar {

using Tinting::SpriteBrighten;
using Tinting::TintStyle;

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
    LayerSlot* slot = slots.Find(layerName);
    if (!slot) return;
    slot->SetFillColor(color, 0, std::nullopt, gradientEnd, true);
    if (LayerSlot* back = backSlots.Find(layerName))
        back->SetFillColor(color, 0, std::nullopt, gradientEnd, true);
    for (const auto& [code, owner] : companionOwner)
        if (owner == layerName)
            if (LayerSlot* c = slots.Find(code)) c->SetFillColor(color, 0, std::nullopt, gradientEnd, true);
    if (const std::string* owner = companionOwner.Find(layerName))
        if (LayerSlot* o = slots.Find(*owner)) o->SetFillColor(color, 0, std::nullopt, gradientEnd, true);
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
    const auto* order = wearOrder.Find(layerName);
    if (!order || order->empty()) {
        SetLayerColor(layerName, color, 0, true, gradientEnd);
        return;
    }
    if (pieceIndex < 0 || pieceIndex >= static_cast<int>(order->size())) return;
    bool front = pieceIndex == static_cast<int>(order->size()) - 1;
    LayerSlot* target = front ? slots.Find(layerName) : backSlots.Find(layerName);
    if (!target) target = slots.Find(layerName);
    if (target) target->SetFillColor(color, 0, std::nullopt, gradientEnd, true);
    if (front)
        for (const auto& [code, owner] : companionOwner)
            if (owner == layerName)
                if (LayerSlot* c = slots.Find(code))
                    c->SetFillColor(color, 0, std::nullopt, gradientEnd, true);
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
    PaintGradientEnd(slots.Find(layerName), end);
    PaintGradientEnd(backSlots.Find(layerName), end);
    for (const auto& [code, owner] : companionOwner)
        if (owner == layerName) PaintGradientEnd(slots.Find(code), end);
    if (const std::string* owner = companionOwner.Find(layerName)) PaintGradientEnd(slots.Find(*owner), end);
}

void BodyAvatar::RepaintLayerNextTime(std::string_view layerName) {
    if (LayerSlot* slot = slots.Find(layerName)) slot->repaintNext = true;
}

void BodyAvatar::RememberChosenColor(const std::string& itemId, Color color, float lift) {
    if (itemId.empty() || !Clean(color, lift)) return;
    chosenColors[itemId] = color;
    if (lift <= 0.001f)
        chosenLifts.erase(itemId);
    else
        chosenLifts[itemId] = std::min(lift, 1.0f);
}

bool BodyAvatar::TryGetChosenColor(const std::string& itemId, Color& color) const {
    if (itemId.empty()) return false;
    auto it = chosenColors.find(itemId);
    if (it == chosenColors.end()) return false;
    color = it->second;
    return true;
}

float BodyAvatar::ChosenLift(const std::string& itemId) const {
    if (itemId.empty()) return 0;
    auto it = chosenLifts.find(itemId);
    return it == chosenLifts.end() ? 0 : it->second;
}

void BodyAvatar::ClearChosenColors() {
    chosenColors.clear();
    chosenLifts.clear();
}

void BodyAvatar::RefreshCurveOnWornExcept(const std::vector<std::string>* skipLayers) {
    if (!TintStyle::Curve() && !TintStyle::TwoColor()) return;
    for (const auto& [code, record] : wearByLayer) {
        if (code.empty()) continue;
        if (skipLayers && std::find(skipLayers->begin(), skipLayers->end(), code) != skipLayers->end())
            continue;
        LayerSlot* slot = slots.Find(code);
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
    for (auto& [code, slot] : slots)
        refresh(code, slot);
    for (auto& [code, slot] : backSlots)
        refresh(code, slot);
}

} // namespace Velmora::Avatar
