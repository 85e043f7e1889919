// The wardrobe's side of the colour panel: which worn layer the panel edits, and how its edits
// become part of the outfit (the item's remembered colour, the avatar's layer colours, the layers
// the random settings tint together, the save).
#include <algorithm>

#include "data/Game.h"
#include "data/RandomRules.h"
#include "import/ImportedWardrobe.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "wardrobe/WardrobeController.h"

namespace Velmora::Wardrobe {

using Platform::Color;
using Tinting::LayerColorController;

// Searches the scene while no panel is known, hidden ones included, as the panel is often inactive
// when first needed. The result can still be null.
LayerColorController* WardrobeController::ColorPanel() {
    if (!colorController)
        colorController = GetScene().FindComponent<LayerColorController>(Platform::Inactive::Include);
    return colorController.Get();
}

// Passing null does not detach the grid: HookColorEvents then looks for a panel in the scene and
// hooks that one.
void WardrobeController::SetColorController(LayerColorController* controller) {
    colorController = controller;
    HookColorEvents();
}

void WardrobeController::HookColorEvents() {
    LayerColorController* current = ColorPanel();
    // Already hooked to this panel: adding the callbacks again would apply every colour twice.
    if (Platform::Handle<LayerColorController>(current) == hookedColor) return;
    UnhookColorEvents();
    hookedColor = current;
    if (!current) return;
    Platform::Handle<WardrobeController> self = HandleAs<WardrobeController>();
    tintHook_ = current->ColorChosen.Add([self](Color c) {
        if (WardrobeController* w = self.Get()) w->OnColorChosen(c);
    });
    gradientEndHook_ = current->GradientEndChosen.Add([self](Color end) {
        if (WardrobeController* w = self.Get()) w->OnGradientEndChosen(end);
    });
}

void WardrobeController::UnhookColorEvents() {
    // If the panel is gone, its events went with it, and only the handle and the ids are reset.
    if (LayerColorController* hooked = hookedColor.Get()) {
        hooked->ColorChosen.Remove(tintHook_);
        hooked->GradientEndChosen.Remove(gradientEndHook_);
    }
    hookedColor.Reset();
    tintHook_ = gradientEndHook_ = 0;
}

void WardrobeController::ApplyTintSelection(const std::string& layerName, std::optional<Color> layerColor) {
    LayerColorController* panel = ColorPanel();
    if (!panel || !targetAvatar) return;
    // No colour means the avatar has no image for this layer. The panel is then left as it was,
    // neither aimed nor shown.
    if (!layerColor) {
        Platform::Log::Warning(
            "[WardrobeController] 找不到图层「" + layerName + "」的 Image，染色条无法显示。", &GetObject());
        return;
    }
    panel->SetTintTarget(*layerColor);
    panel->ShowPanel();
}

const ClothingItem* WardrobeController::FindTintedItem() const {
    if (!tintItemId) return nullptr;
    // The catalog is asked first, so its item wins if an imported one has the same id.
    if (const Data::ClothingCatalog* cat = catalog.Get())
        if (const ClothingItem* item = cat->Find(*tintItemId)) return item;
    return Import::ImportedWardrobe::Find({}, *tintItemId);
}

// Keeps the edit only while the item can be found and the avatar wears it, and reads the layer's
// colour again from the avatar; otherwise id, link cache and panel target are all cleared. Without
// a panel nothing changes, not even the id.
void WardrobeController::RestoreTintIfStillSelected() {
    LayerColorController* panel = ColorPanel();
    if (!panel) return;
    if (tintItemId) {
        const ClothingItem* item = FindTintedItem();
        Avatar::BodyAvatar* avatar = targetAvatar.Get();
        if (item && avatar && avatar->Worn().IsWorn(item->layerName, item->itemId)) {
            ApplyTintSelection(item->layerName, avatar->LayerColor(item->layerName));
            return;
        }
    }
    tintItemId.reset();
    InvalidateTintLinkCache();
    panel->ClearTintTarget();
}

// Makes no worn check of its own: it clears the tint in any case, so the caller decides when that
// is due.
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
    // An item "hat1" on layer "Hat" with mask 5 gives "L|hat1|Hat|5". Another item, layer or mask
    // changes the key and forces a new lookup. The catalog is not part of it, so a catalog change
    // has to invalidate the cache, as SetCatalog does through ClearCategoryView.
    std::string key = "L|" + tintItemId.value_or("") + "|" + tinted->layerName + "|" +
                      std::to_string(rules->TintLinkMask());
    // Repeated colour events for one item stop here and reuse the layers already collected.
    if (tintLinkCacheKey && *tintLinkCacheKey == key)
        return tintLinkCacheTogether && !tintLinkedScratch.empty();
    tintLinkCacheKey = std::move(key);
    tintLinkedScratch.clear();
    tintLinkCacheTogether = rules->CollectLinked(tinted->layerName, catalog.Get(), &tintLinkedScratch);
    return tintLinkCacheTogether;
}

void WardrobeController::OnColorChosen(Color color) {
    Avatar::BodyAvatar* avatar = targetAvatar.Get();
    if (!avatar || !tintItemId) return;
    const ClothingItem* tinted = FindTintedItem();
    // Linked layers are passed only when the rules tint them together; null leaves the edit to the
    // item's own layer.
    const std::vector<std::string>* linked = ResolveTintLinked(tinted) ? &tintLinkedScratch : nullptr;
    avatar->TintWorn(*tintItemId, tinted ? tinted->layerName : std::string(), color, linked);
}

void WardrobeController::OnGradientEndChosen(Color end) {
    Avatar::BodyAvatar* avatar = targetAvatar.Get();
    if (!avatar || !tintItemId) return;
    // Works like OnColorChosen, but SetGradientEndOn gets only the layer name, not the item id; an
    // item that cannot be found gives an empty name and no linked layers.
    const ClothingItem* tinted = FindTintedItem();
    const std::vector<std::string>* linked = ResolveTintLinked(tinted) ? &tintLinkedScratch : nullptr;
    avatar->SetGradientEndOn(tinted ? tinted->layerName : std::string(), end, linked);
}

} // namespace Velmora::Wardrobe
