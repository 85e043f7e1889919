#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/ClothingItem.h"
#include "data/LayerMap.h"
#include "data/OutfitSnapshot.h"

namespace Velmora::Data {

using Data::ClothingItem;
using Platform::Color;

// What the avatar wears, layer by layer, and the colours chosen for its items: the wearing rules
// without any pictures. A layer wears one item, which a new one replaces; a pair layer wears two,
// the newer in front, and a third sends the oldest away. A companion layer shows a picture that
// belongs to the item on its owner layer and goes with it.
class Wearing {
  public:
    static constexpr std::size_t PairCapacity = 2;
    static const std::vector<std::string>& PairLayers();
    static bool AllowsTwo(std::string_view layerName);
    // Bangs from the template sheet (LH_ ids other than LH_m, LH_p, LH_k), worn with the patch.
    static bool IsTemplateBangs(const ClothingItem* item);

    bool IsWorn(std::string_view layerName, std::string_view itemId) const;
    // How many items the layer's wearing order holds (a companion's picture is in none).
    std::size_t CountOn(std::string_view layerName) const;
    // What one Wear changed, for the avatar to show in a single pass.
    struct Change {
        // False when the item was already worn on its pair layer: nothing else is set.
        bool changed = false;
        EquippedSlot front; // the item now in front on its layer
        // The item that was in front and now sits behind the new one (pair layers only).
        std::optional<EquippedSlot> back;
        // Items the layer no longer wears: the one replaced, the oldest of a pair, or all that a
        // clear carried over.
        std::vector<EquippedSlot> sentAway;
        // Companion layers the layer's items showed pictures on, now taken off.
        std::vector<std::string> companionsReleased;
        // The companion layer the new item shows its picture on; empty for none.
        std::string companion;
    };
    // Puts the item on in front; on a pair layer the oldest goes when two are already worn. The
    // layer's companion pictures go with what it wore; `companionLayer` (when not empty) takes the
    // new item's.
    Change Wear(const std::string& layerName, const std::string& itemId,
                const std::string& companionLayer = {});

    enum class TakeOffResult {
        NoPair,  // the layer keeps no wearing order (nothing, or only a companion's picture)
        NotWorn, // the layer's order does not hold the item
        Front,   // the front item went; the one behind is now in front
        Behind,  // the item behind the front one went
        Last,    // the layer wears nothing now
    };
    TakeOffResult TakeOff(const std::string& layerName, std::string_view itemId);
    // The layer wears nothing (its companions are the caller's, see ReleaseCompanionsOf).
    void TakeOffLayer(std::string_view layerName);
    // Nothing is worn anywhere; the chosen colours stay.
    void TakeOffAll();
    // Only the layers `keep` names go on wearing what they wore (a companion picture stays worn
    // only when its layer and its owner are both kept); the chosen colours stay. What they wear
    // is carried over until something is put on there.
    void TakeOffAllBut(const std::function<bool(std::string_view)>& keep);
    // The outfit put on after the clear is complete: kept layers pair as usual again.
    void EndCarryOver() { carriedOver_.Clear(); }

    // The companion layer `code` shows a picture of `itemId`, worn on `owner`.
    void SetCompanion(const std::string& code, const std::string& owner, const std::string& itemId);
    // The companion layers `owner`'s item took, now taken off (their pictures are the caller's).
    std::vector<std::string> ReleaseCompanionsOf(std::string_view owner);
    std::vector<std::string> CompanionsOf(std::string_view owner) const;
    const std::string* CompanionOwner(std::string_view code) const { return companionOwner_.Find(code); }

    bool TryGetFront(std::string_view layerName, EquippedSlot& slot) const;
    // The wearing order of a layer, oldest first; none for a layer without one.
    const std::vector<EquippedSlot>* Order(std::string_view layerName) const {
        return order_.Find(layerName);
    }
    void CollectItemIds(std::string_view layerName, std::vector<std::string>* into) const;
    int CollectFrontLayers(std::vector<std::string>* into) const;
    // What an outfit record lists: each layer's items, oldest first, companions left out.
    std::vector<EquippedSlot> Record() const;

    // The colour the player chose for an item, and its lift (0 when none or at most 0.001).
    void RememberColor(const std::string& itemId, Color color, float lift);
    bool TryGetColor(const std::string& itemId, Color& color) const;
    float ChosenLift(const std::string& itemId) const;
    void ClearColors();
    // An item is worn in its chosen colour, else its preset one, else white; `plain` (outfits
    // dressed as they come) skips the chosen colour and the lift.
    Color ColorFor(const ClothingItem* item, bool plain) const;
    float LiftFor(const ClothingItem* item, bool plain) const;

  private:
    LayerMap<EquippedSlot> front_{false};
    LayerMap<std::vector<EquippedSlot>> order_{true};
    LayerMap<std::string> companionOwner_{false};
    // Layers that still wear what they wore before the last clear, with nothing put on or taken
    // off there since: the next item put on replaces it all, a pair included.
    LayerMap<bool> carriedOver_{true};
    std::unordered_map<std::string, Color> chosenColors_;
    std::unordered_map<std::string, float> chosenLifts_;
};

} // namespace Velmora::Data
