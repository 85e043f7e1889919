#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/ClothingItem.h"
#include "avatar/LayerMap.h"
#include "avatar/OutfitSnapshot.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/image/Sprite.h"
#include "platform/ui/Image.h"
#include "tinting/TintSetting.h"

namespace Velmora::Data {
class ClothingCatalog;
}

namespace Velmora::Avatar {

using Data::ClothingItem;
using Platform::Color;
using Platform::Handle;
using Platform::Image;
using Platform::Object;
using Platform::Sprite;

// A whole part name: the letter, in either case, then zero or more decimal digits.
class PartNamePattern {
  public:
    constexpr explicit PartNamePattern(char letter)
        : upper_(letter), lower_(static_cast<char>(letter + 32)) {}
    bool Matches(std::string_view name) const {
        if (name.empty() || (name[0] != upper_ && name[0] != lower_)) return false;
        for (char c : name.substr(1))
            if (c < '0' || c > '9') return false;
        return true;
    }

  private:
    char upper_, lower_;
};

// The layered paper doll. Its direct children are its layers, one per layer code, a later sibling
// drawing on top; each layer shows its item through fill parts (S1..Sn, tinted) and outline parts
// (B1..Bn) drawn above them.
class BodyAvatar : public Platform::Component {
  public:
    // One layer: its object and part images, plus the cache that lets an identical repaint be skipped.
    struct LayerSlot {
        Handle<Object> Root;
        std::vector<Handle<Image>> Outlines;
        std::vector<Handle<Image>> Fills;
        Handle<Image> Legacy;
        bool PreferLegacy = false;

        // What the fills were last painted with: a paint asking for the same is skipped.
        struct Paint {
            Color color;
            float lift = 0;
            Tinting::TintSetting setting;
            int styleStamp = 0;
            bool Same(const Paint& other) const;
        };
        // None until painted, and after anything that drew on the parts behind the cache's back.
        std::optional<Paint> lastPaint;
        // Paint once more even if unchanged (the colour panel drew on the main fill), keeping
        // the mode it was painted in.
        bool repaintNext = false;
        // The item's own mode and gradient end, kept while a shared style change repaints it.
        std::optional<Tinting::TintMode> ownedMode;
        std::optional<Color> gradientEnd;

        const std::optional<Paint>& LastPaint() const { return lastPaint; }

        static std::optional<LayerSlot> Build(Object* root);
        static int ParseIndex(std::string_view name);

        // The image whose colour and lift stand for the layer's colour.
        Image* PrimaryFill() const;

        void EnsureParts(int outlineCount, int fillCount);
        void ApplyFills(const std::vector<Handle<Sprite>>& sprites, Color color);
        void ApplyOutlines(const std::vector<Handle<Sprite>>& sprites, Color color);
        void ApplyPartSprite(Image* image, Handle<Sprite> sprite, Color color) const;
        static void ApplyLegacySprite(Image* image, Handle<Sprite> sprite, Color color);
        static void ClearImage(Image* image);
        static void HideIfNoSprite(Image* image);
        static void CopyImage(Image* dst, const Image* src);
        static void CopyImages(const std::vector<Handle<Image>>& dst, const std::vector<Handle<Image>>& src);
        void AdoptFrom(const LayerSlot* other);
        void Clear();
        void ResetTintCache();
        // Takes over another layer's tint state (the repaint cache, own mode and gradient end).
        void CopyTintStateFrom(const LayerSlot& other);
        bool TryGetGradientEnd(Color& end) const;
        void SetFillColor(Color color, float lift, std::optional<bool> curveOverride,
                          std::optional<Color> gradientEnd, bool shareEnd);

        float ResolveCanvasSize() const;

      private:
        Image* CreatePart(const std::string& name);
        std::string FreePartName(char letter, std::size_t number) const;
        // The next paint is never skipped: the pictures changed under the repaint cache.
        void ForgetLastPaint();
        void ReorderParts();
    };

    static constexpr PartNamePattern OutlineName{'B'};
    static constexpr PartNamePattern FillName{'S'};

    // Serialised.
    std::string characterId = "Default";
    std::vector<std::string> keepOnClear;
    std::vector<std::string> swappableLayers;
    Handle<Sprite> lhS2;

    static constexpr const char* BackSlotSuffix = "_back";
    static constexpr int AccessoryWearCapacity = 2;
    static const std::vector<std::string>& AccessoryWearLayers();
    static const std::vector<std::string>& HairCurveOutlineLayers();
    static constexpr float HairCurveOutlineMix = 0.62f;

    // Run-time state.
    LayerMap<LayerSlot> slots{false};
    LayerMap<EquippedSlot> wearByLayer{false};
    LayerMap<std::vector<EquippedSlot>> wearOrder{true};
    LayerMap<LayerSlot> backSlots{true};
    std::unordered_map<std::string, Color> chosenColors;
    std::unordered_map<std::string, float> chosenLifts;
    LayerMap<std::string> companionOwner{false};
    int outfitBatch = 0;
    bool plainEquip = false;

    Platform::Event<BodyAvatar*, const ClothingItem*> Equipped;

    template <class V> void VisitFields(V& v) {
        v("characterId", characterId);
        v("keepOnClear", keepOnClear);
        v("swappableLayers", swappableLayers);
        v("lhS2", lhS2);
    }

    const std::string& CharacterId() const { return characterId; }

    // Layers.
    void RebuildLayerCache();
    bool TryGetLayer(std::string_view layerName, Image*& image) const;
    bool TryGetLayerRootRect(std::string_view layerName, Platform::RectTransform*& rect) const;
    int CollectActivePartRects(std::string_view layerName, std::vector<Handle<Object>>* buffer) const;
    int CollectWornFrontLayers(std::vector<std::string>* into) const;
    void ResetLayerPartScales(std::string_view layerName);
    LayerSlot* CreateOverflowLayer(const std::string& layerName);
    void CloneBehind(const std::string& layerName, LayerSlot* front);
    void DestroyBack(std::string_view layerName);
    void DestroyAllBacks();

    // Wearing.
    bool Equip(const ClothingItem* item);
    bool ToggleEquip(const ClothingItem* item);
    bool IsWearing(const ClothingItem* item) const;
    void RemoveOne(const ClothingItem* item);
    void UnequipLayer(const std::string& layerName);
    void ClearLayers(const std::vector<std::string>* layerNames);
    void ClearClothes();
    void StripAllClothes();
    bool CanSwap(std::string_view layerName) const;
    bool IsKept(std::string_view layerName) const;
    static bool AllowsTwo(std::string_view layerName);
    void CollectWornItemIds(std::string_view layerName, std::vector<std::string>* into) const;
    bool TryGetWearOnLayer(std::string_view layerName, EquippedSlot& slot) const;
    void BeginOutfitBatch(bool plainEquipColors);
    void EndOutfitBatch();
    bool IsOutfitBatching() const { return outfitBatch > 0; }
    void NoteOutfitIfNeeded();
    bool IsTemplateBangs(const ClothingItem* item) const;
    void AppendLhPatch(std::vector<Handle<Sprite>>& fills) const;
    Color ColorForEquip(const ClothingItem* item) const;
    float LiftForEquip(const ClothingItem* item) const;

    // Colours.
    void SetLayerColor(std::string_view layerName, Color color, float lift, bool noteSave,
                       std::optional<Color> gradientEnd = std::nullopt);
    void SetWornPieceColor(std::string_view layerName, int pieceIndex, Color color, float lift,
                           std::optional<Color> gradientEnd = std::nullopt);
    void SetLayerGradientEnd(std::string_view layerName, Color end);
    void RememberChosenColor(const std::string& itemId, Color color, float lift);
    // The next SetLayerColor repaints the layer even with an unchanged colour: something else (the
    // colour panel) drew on its main fill meanwhile.
    void RepaintLayerNextTime(std::string_view layerName);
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
    // A layer or part: centred on its parent, side x side, unscaled and unrotated.
    static void CenterRect(Platform::RectTransform& r, float side);
    void PaintSlot(LayerSlot& slot, const ClothingItem& item, const std::vector<Handle<Sprite>>& fills,
                   Color equipColor, float equipLift);
    void PushAccessory(const ClothingItem& item, LayerSlot& slot, const std::vector<Handle<Sprite>>& fills,
                       Color equipColor, float equipLift);
    void DropOldest(const std::string& layerName, std::vector<EquippedSlot>& order);
    void ApplyCompanion(const ClothingItem& item);
    void ClearCompanionOwnedBy(std::string_view ownerLayer);
    void PaintGradientEnd(LayerSlot* slot, Color end);
    void DestroyLayerObject(Object* o);
};

} // namespace Velmora::Avatar
