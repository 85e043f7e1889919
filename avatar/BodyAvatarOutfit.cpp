// Capturing what the avatar wears as a snapshot, and dressing it from one.
#include <algorithm>
#include <cmath>

#include "avatar/BodyAvatar.h"
#include "data/ClothingCatalog.h"
#include "data/ClothingStore.h"
#include "data/Game.h"
#include "tinting/SpriteBrighten.h"

namespace Velmora::Avatar {

using Tinting::SpriteBrighten;

namespace {

// Moves each channel the fraction t of the way to 1, alpha included: 0.4 with t = 0.5 gives 0.4 +
// 0.6 * 0.5 = 0.7.
Color TowardWhite(Color c, float t) {
    return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a + (1 - c.a) * t};
}

// NaN and both infinities become 0, so a bad lift means no lift; std::clamp alone would let NaN
// through.
float Clamp01(float v) {
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

} // namespace

OutfitSnapshot BodyAvatar::CaptureOutfit() const {
    OutfitSnapshot snap;
    snap.characterId = characterId;
    snap.slots = wearing_.Record();
    for (const auto& [code, slot] : slots_) {
        Image* primary = slot.PrimaryFill();
        if (!primary) continue;
        LayerColorEntry e = LayerColorEntry::From(code, primary->color);
        e.lift = SpriteBrighten::Get(primary);
        Color end;
        if (slot.TryGetGradientEnd(end)) {
            e.hasEnd = 1;
            e.er = end.r;
            e.eg = end.g;
            e.eb = end.b;
        }
        // The older item of a pair keeps its own colour, which the layer's colour would paint over.
        const auto* order = wearing_.Order(code);
        const LayerSlot* back = backSlots_.Find(code);
        Image* backFill = back ? back->PrimaryFill() : nullptr;
        if (order && order->size() > 1 && backFill) {
            // The entry's one lift field belongs to the primary fill, so the back piece's lift is
            // folded into its colour here and ApplyOutfit paints that colour with lift 0.
            Color c = TowardWhite(backFill->color, Clamp01(SpriteBrighten::Get(backFill)));
            e.hasBack = 1;
            e.br = c.r;
            e.bg = c.g;
            e.bb = c.b;
            e.ba = c.a;
        }
        snap.layerColors.push_back(std::move(e));
    }
    return snap;
}

void BodyAvatar::ApplyOutfit(OutfitSnapshot* snapshot, const Data::ClothingCatalog* catalog) {
    if (!snapshot) return;
    ClearClothes();
    Data::ClothingStore* store = Data::Game::Get().Store();
    auto layerNow = [store](const std::string& layer) { return store ? store->LayerNow(layer) : layer; };
    if (catalog) {
        for (EquippedSlot& s : snapshot->slots) {
            // The current layer name is written back into the caller's snapshot; without a store
            // the name stays as it was.
            s.layerName = layerNow(s.layerName);
            // The lookup widens step by step: the store, then the catalogue by layer and id, then
            // the catalogue by id alone. An item found in none of them is skipped.
            const ClothingItem* item = store ? store->Find(s.layerName, s.itemId) : nullptr;
            if (!item) item = catalog->Find(s.layerName, s.itemId);
            if (!item) item = catalog->Find(s.itemId);
            if (item) Equip(item);
        }
    }
    // Colours follow the Equip calls because the ids worn on each layer are read back below. This
    // loop runs even without a catalogue.
    for (LayerColorEntry& e : snapshot->layerColors) {
        if (e.layerName.empty()) continue;
        e.layerName = layerNow(e.layerName);
        Color c = TowardWhite(Data::SanitizeColor(e.ToColor()), Clamp01(e.lift));
        SetLayerColor(e.layerName, c, 0, true);
        std::vector<std::string> worn;
        CollectWornItemIds(e.layerName, &worn);
        for (const std::string& id : worn)
            RememberChosenColor(id, c, 0);
        // Comes after SetLayerColor, which would otherwise paint over the back piece. The size
        // check covers a pair of which only one item could be found.
        if (e.hasBack == 1 && worn.size() > 1)
            SetWornPieceColor(e.layerName, 0, Data::SanitizeColor(e.BackColor()), 0);
    }
    EndCarryOver();
}

} // namespace Velmora::Avatar
