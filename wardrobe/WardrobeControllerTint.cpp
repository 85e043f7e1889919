// The wardrobe's side of the colour panel: which worn layer the panel edits, and how its edits
// become part of the outfit (the item's remembered colour, the avatar's layer colours, the layers
// the random settings tint together, the save).
#include <algorithm>

#include "data/Game.h"
#include "data/RandomRules.h"
#include "import/ImportedSave.h"
#include "import/ImportedWardrobe.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "wardrobe/WardrobeController.h"

namespace Velmora::Wardrobe {

using Platform::Color;
using Tinting::LayerColorController;

LayerColorController* WardrobeController::ColorPanel() {
    if (!colorController)
        colorController = GetScene().FindComponent<LayerColorController>(Platform::Inactive::Include);
    return colorController.Get();
}

void WardrobeController::SetColorController(LayerColorController* controller) {
    colorController = controller;
    HookColorEvents();
}

void WardrobeController::HookColorEvents() {
    LayerColorController* current = ColorPanel();
    if (Platform::Handle<LayerColorController>(current) == hookedColor) return;
    UnhookColorEvents();
    hookedColor = current;
    if (!current) return;
    Platform::Handle<WardrobeController> self = HandleAs<WardrobeController>();
    tintHook_ = current->PlayerTintApplied.Add([self](Color c, float lift) {
        if (WardrobeController* w = self.Get()) w->OnPlayerTintApplied(c, lift);
    });
    gradientEndHook_ = current->PlayerGradientEndApplied.Add([self](Color end) {
        if (WardrobeController* w = self.Get()) w->OnGradientEndApplied(end);
    });
}

void WardrobeController::UnhookColorEvents() {
    if (LayerColorController* hooked = hookedColor.Get()) {
        hooked->PlayerTintApplied.Remove(tintHook_);
        hooked->PlayerGradientEndApplied.Remove(gradientEndHook_);
    }
    hookedColor.Reset();
    tintHook_ = gradientEndHook_ = 0;
}

void WardrobeController::ApplyTintSelection(const std::string& layerName) {
    LayerColorController* panel = ColorPanel();
    Avatar::BodyAvatar* avatar = targetAvatar.Get();
    if (!panel || !avatar) return;
    Platform::Image* image = nullptr;
    if (!avatar->TryGetLayer(layerName, image) || !image) {
        Platform::Log::Warning(
            "[WardrobeController] 找不到图层「" + layerName + "」的 Image，染色条无法显示。", &GetObject());
        return;
    }
    panel->SetTintTarget(image, true);
    panel->ShowPanel();
}

const ClothingItem* WardrobeController::FindTintedItem() const {
    if (!tintItemId) return nullptr;
    if (const Data::ClothingCatalog* cat = catalog.Get())
        if (const ClothingItem* item = cat->Find(*tintItemId)) return item;
    return Import::ImportedWardrobe::Find({}, *tintItemId);
}

void WardrobeController::RestoreTintIfStillSelected() {
    LayerColorController* panel = ColorPanel();
    if (!panel) return;
    if (tintItemId) {
        const ClothingItem* item = FindTintedItem();
        Avatar::BodyAvatar* avatar = targetAvatar.Get();
        if (item && avatar && avatar->IsWearing(item)) {
            ApplyTintSelection(item->layerName);
            return;
        }
    }
    tintItemId.reset();
    InvalidateTintLinkCache();
    panel->ClearTintTarget();
}

void WardrobeController::ClearTintIfNotWorn() {
    tintItemId.reset();
    InvalidateTintLinkCache();
    if (LayerColorController* panel = ColorPanel()) panel->ClearTintTarget();
}

void WardrobeController::InvalidateTintLinkCache() {
    tintLinkCacheKey.reset();
    tintLinkCacheTogether = false;
    tintLinkedScratch.clear();
}

bool WardrobeController::ResolveTintLinked(const ClothingItem* tinted) {
    const Data::RandomRules* rules = Data::Game::Get().RulesInForce();
    if (!tinted || !rules) {
        InvalidateTintLinkCache();
        return false;
    }
    std::string key = "L|" + tintItemId.value_or("") + "|" + tinted->layerName + "|" +
                      std::to_string(rules->TintLinkMask());
    if (tintLinkCacheKey && *tintLinkCacheKey == key)
        return tintLinkCacheTogether && !tintLinkedScratch.empty();
    tintLinkCacheKey = std::move(key);
    tintLinkedScratch.clear();
    tintLinkCacheTogether = rules->CollectLinked(tinted->layerName, catalog.Get(), &tintLinkedScratch);
    return tintLinkCacheTogether;
}

void WardrobeController::OnPlayerTintApplied(Color color, float lift) {
    Avatar::BodyAvatar* avatar = targetAvatar.Get();
    if (!avatar || !tintItemId) return;
    avatar->RememberChosenColor(*tintItemId, color, lift);
    const ClothingItem* tinted = FindTintedItem();
    // The panel has just drawn on the layer's main fill with the style it knows; an unchanged
    // colour must still bring the layer back to the avatar's own rule for it.
    if (tinted) avatar->RepaintLayerNextTime(tinted->layerName);
    if (ResolveTintLinked(tinted)) {
        tintWornIdsScratch.clear();
        for (const std::string& layer : tintLinkedScratch) {
            Data::EquippedSlot worn;
            if (!avatar->TryGetWearOnLayer(layer, worn)) continue;
            avatar->SetLayerColor(layer, color, lift, false);
            std::size_t first = tintWornIdsScratch.size();
            avatar->CollectWornItemIds(layer, &tintWornIdsScratch);
            for (std::size_t i = first; i < tintWornIdsScratch.size(); ++i)
                avatar->RememberChosenColor(tintWornIdsScratch[i], color, lift);
        }
        // The settings may tie a layer to others without listing it itself; it is the one tinted.
        if (tinted && !tinted->layerName.empty() &&
            std::find(tintLinkedScratch.begin(), tintLinkedScratch.end(), tinted->layerName) ==
                tintLinkedScratch.end())
            avatar->SetLayerColor(tinted->layerName, color, lift, false);
        Import::ImportedSave::Get().NoteOutfitChanged();
        return;
    }
    if (tinted && !tinted->layerName.empty()) avatar->SetLayerColor(tinted->layerName, color, lift, true);
}

void WardrobeController::OnGradientEndApplied(Color end) {
    Avatar::BodyAvatar* avatar = targetAvatar.Get();
    if (!avatar || !tintItemId) return;
    const ClothingItem* tinted = FindTintedItem();
    if (ResolveTintLinked(tinted)) {
        for (const std::string& layer : tintLinkedScratch)
            avatar->SetLayerGradientEnd(layer, end);
        if (tinted && !tinted->layerName.empty() &&
            std::find(tintLinkedScratch.begin(), tintLinkedScratch.end(), tinted->layerName) ==
                tintLinkedScratch.end())
            avatar->SetLayerGradientEnd(tinted->layerName, end);
        return;
    }
    if (tinted && !tinted->layerName.empty()) avatar->SetLayerGradientEnd(tinted->layerName, end);
}

} // namespace Velmora::Wardrobe
