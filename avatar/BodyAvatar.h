#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "avatar/LayerSlot.h"
#include "data/ClothingItem.h"
#include "data/LayerMap.h"
#include "data/OutfitSnapshot.h"
#include "data/Wearing.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/image/Sprite.h"
#include "platform/ui/Image.h"

namespace Velmora::Data {
class ClothingCatalog;
}

namespace Velmora::Avatar {

using Data::ClothingItem;
using Data::EquippedSlot;
using Data::LayerColorEntry;
using Data::LayerMap;
using Data::OutfitSnapshot;
using Data::Wearing;
using Platform::Color;
using Platform::Handle;
using Platform::Image;
using Platform::Object;
using Platform::Sprite;

// The layered paper doll. Its direct children are its layers, one per layer code, a later sibling
// drawing on top; each layer shows its item through fill parts (S1..Sn, tinted) and outline parts
// (B1..Bn) drawn above them. What it wears follows the rules of `Wearing`; the avatar paints it.
class BodyAvatar : public Platform::Component {
  public:
    // Serialised.
    std::string characterId = "Default";
    std::vector<std::string> keepOnClear;
    std::vector<std::string> swappableLayers;
    Handle<Sprite> lhS2;

    static constexpr const char* BackSlotSuffix = "_back";

    Platform::Event<BodyAvatar*, const ClothingItem*> Equipped;

    template <class V> void VisitFields(V& v) {
        v("characterId", characterId);
        v("keepOnClear", keepOnClear);
        v("swappableLayers", swappableLayers);
        v("lhS2", lhS2);
    }

    const std::string& CharacterId() const { return characterId; }

    // What is shown and worn, read-only.
    const LayerMap<LayerSlot>& Layers() const { return slots_; }
    const LayerSlot* FindLayer(std::string_view layerName) const { return slots_.Find(layerName); }
    // The copy behind a pair layer showing its older item; none when the layer wears one.
    const LayerSlot* FindBackLayer(std::string_view layerName) const { return backSlots_.Find(layerName); }
    const Wearing& Worn() const { return wearing_; }

    // Layers.
    bool TryGetLayer(std::string_view layerName, Image*& image) const;
    bool TryGetLayerRootRect(std::string_view layerName, Platform::RectTransform*& rect) const;
    int CollectActivePartRects(std::string_view layerName, std::vector<Handle<Object>>* buffer) const;
    void ResetLayerPartScales(std::string_view layerName);

    // Wearing.
    bool Equip(const ClothingItem* item);
    // What a tap on an item did: it went on, came off or stayed as it was; and the colour its
    // layer shows afterwards (none when the avatar has no image for that layer).
    struct Toggled {
        bool wasWorn = false;
        bool wentOn = false;
        bool worn = false;
        std::optional<Color> layerColor;
    };
    // Takes the item off when it is worn, else puts it on.
    Toggled ToggleEquip(const ClothingItem* item);
    bool IsWearing(const ClothingItem* item) const;
    // The worn item's pictures were replaced (the same piece imported again): it shows the new
    // ones where it is worn. A single layer wears it again; on a pair layer each piece keeps its
    // place and colour. False when it is not worn or has no picture.
    bool ShowNewPictures(const ClothingItem* item);
    void RemoveOne(const ClothingItem* item);
    void UnequipLayer(const std::string& layerName);
    void ClearLayers(const std::vector<std::string>* layerNames);
    void ClearClothes();
    // An outfit put on after ClearClothes is complete: until then the first item on a layer the
    // clear kept replaces what it kept; from now on it pairs with it as usual.
    void EndCarryOver() { wearing_.EndCarryOver(); }
    void StripAllClothes();
    void CollectWornItemIds(std::string_view layerName, std::vector<std::string>* into) const;
    bool TryGetWearOnLayer(std::string_view layerName, EquippedSlot& slot) const;
    void BeginOutfitBatch(bool plainEquipColors);
    void EndOutfitBatch();
    bool IsOutfitBatching() const { return outfitBatch_ > 0; }
    Color ColorForEquip(const ClothingItem* item) const;
    float LiftForEquip(const ClothingItem* item) const;

    // Colours.
    // The colour the layer's main fill shows; none without one.
    std::optional<Color> LayerColor(std::string_view layerName) const;
    // The player chose `color` for the worn item `itemId` on `layerName`: it is remembered for the
    // item and painted on its layer; with `linked`, also on each of those layers that wears
    // something, and remembered for what they wear.
    void TintWorn(const std::string& itemId, const std::string& layerName, Color color,
                  const std::vector<std::string>* linked);
    // The gradient's end stop was moved for `layerName`: it reaches that layer and each of `linked`.
    void SetGradientEndOn(const std::string& layerName, Color end, const std::vector<std::string>* linked);
    void SetLayerColor(std::string_view layerName, Color color, float lift, bool noteSave,
                       std::optional<Color> gradientEnd = std::nullopt);
    void SetWornPieceColor(std::string_view layerName, int pieceIndex, Color color, float lift,
                           std::optional<Color> gradientEnd = std::nullopt);
    void SetLayerGradientEnd(std::string_view layerName, Color end);
    void RememberChosenColor(const std::string& itemId, Color color, float lift);
    bool TryGetChosenColor(const std::string& itemId, Color& color) const;
    float ChosenLift(const std::string& itemId) const;
    void ClearChosenColors();
    static void BakeLift(Color& color, float& lift);
    void RefreshCurveOnWornExcept(const std::vector<std::string>* skipLayers);
    void RefreshTintStyle();

    // Outfit snapshots.
    OutfitSnapshot CaptureOutfit() const;
    // Dresses and colours the avatar from `snapshot` (nothing when none); items come from the
    // imported registry, then `catalog` (colours only without one). Layer names in the snapshot
    // are brought up to date in place.
    void ApplyOutfit(OutfitSnapshot* snapshot, const Data::ClothingCatalog* catalog);

  protected:
    void OnCreate() override;

  private:
    void RebuildLayerCache();
    // Layers a clear leaves as they are, and layers nothing may be put on or taken off.
    bool CanSwap(std::string_view layerName) const;
    bool IsKept(std::string_view layerName) const;
    void NoteOutfitIfNeeded();
    // Template bangs are worn with the shared bangs patch as an extra fill.
    void AppendLhPatch(std::vector<Handle<Sprite>>& fills) const;
    LayerSlot* CreateOverflowLayer(const std::string& layerName);
    void CloneBehind(const std::string& layerName, LayerSlot* front);
    void DestroyBack(std::string_view layerName);
    void DestroyAllBacks();
    // The tint style every layer of one pass is painted under.
    static LayerSlot::Style CurrentStyle();
    // Shows what one Wear changed: the front item moved behind or the back slot gone, the item
    // painted in front, released companion pictures cleared and the new one shown.
    void ShowWear(const Wearing::Change& change, LayerSlot& slot, const ClothingItem& item,
                  const std::vector<Handle<Sprite>>& fills, Color equipColor, float equipLift,
                  LayerSlot* companion);
    void PaintSlot(LayerSlot& slot, const ClothingItem& item, const std::vector<Handle<Sprite>>& fills,
                   Color equipColor, float equipLift, const LayerSlot::Style& style);
    // Shows the item's companion picture on `companion` (warning when the item has one and the
    // avatar lacks its layer); false when nothing was shown.
    bool ShowCompanion(const ClothingItem& item, LayerSlot* companion, Color color,
                       const LayerSlot::Style& style);
    void PaintCompanion(LayerSlot& companion, const ClothingItem& item, Color color,
                        const LayerSlot::Style& style);
    void ClearCompanionOwnedBy(std::string_view ownerLayer);
    void PaintLayerColor(std::string_view layerName, Color color, std::optional<Color> gradientEnd,
                         const LayerSlot::Style& style);
    void PaintGradientEnd(LayerSlot* slot, Color end, const LayerSlot::Style& style);
    void PaintGradientEndOn(std::string_view layerName, Color end, const LayerSlot::Style& style);
    void DestroyLayerObject(Object* o);

    LayerMap<LayerSlot> slots_{false};
    LayerMap<LayerSlot> backSlots_{true};
    Wearing wearing_;
    int outfitBatch_ = 0;
    bool plainEquip_ = false;
};

} // namespace Velmora::Avatar
