#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Velmora::Data {

class ClothingCatalog;

// The random-outfit rules: the eight option groups of layers, which of them get new items, which
// get random colours and which share one tint, plus the same-palette and gradient-lock flags,
// kept in the settings store. The engine holds one; it is in force once the random settings page
// has bound it (Active), and until then readers use every part enabled, no colour, no links and
// no gradient lock.
class RandomRules {
  public:
    static constexpr int GroupCount = 8;
    static constexpr std::array<std::string_view, GroupCount> Options = {"头发", "衣服", "裤子", "鞋子",
                                                                         "袜子", "配饰", "其它", "外套"};
    static constexpr int OtherGroup = 6;
    static constexpr int CoatGroup = 7;
    static constexpr int LinkCount = 8;
    static constexpr std::array<int, 3> OutfitGroups = {1, 2, 7};
    static constexpr std::array<int, 2> FootwearGroups = {3, 4};

    static constexpr const char* ColorKey = "Velmora.RandomColorParts";
    static constexpr const char* PartKey = "Velmora.RandomPartChecks";
    static constexpr const char* LinkKey = "Velmora.TintLinkChecks";
    static constexpr const char* CoatKey = "Velmora.CoatWithClothes";
    static constexpr const char* PaletteKey = "Velmora.SamePalette";
    static constexpr const char* LockKey = "Velmora.LockGradient";

    static constexpr std::array<std::string_view, 2> HairTintSkipLayers = {"GG", "HFBZZS"};

    using Checks = std::array<bool, GroupCount>;
    static_assert(LinkCount == GroupCount, "one link check per group");
    using Bundle = std::span<const int>;

    // The rules are in force while the page that last took them is live; a page is named by its
    // handle's id, so only that page's end puts them out of force.
    void PutInForce(std::uint64_t page) { inForceBy_ = page; }
    void EndInForce(std::uint64_t page) {
        if (inForceBy_ == page) inForceBy_ = 0;
    }
    bool InForce() const { return inForceBy_ != 0; }
    bool InForceBy(std::uint64_t page) const { return page != 0 && inForceBy_ == page; }

    Checks colorChecks{};
    Checks partChecks{};
    Checks linkChecks{};
    bool samePalette = false;
    bool lockGradient = false;

    // Layer codes each group always holds, and that place a layer no tag places.
    static std::span<const std::string_view> FixedLayers(int group);
    static int GroupByTag(std::string_view tagName, std::string_view parent);
    static int GroupOf(std::string_view layerName, const ClothingCatalog* catalog);
    static void LayersFor(int group, const ClothingCatalog* catalog, std::vector<std::string>& into);
    // The layers of the hair tags, without the skip set.
    static std::vector<std::string> CollectHairTintLayers(const ClothingCatalog* catalog);
    static bool IsHairTintSkipLayer(std::string_view layer);
    static bool IsHairParent(std::string_view name) { return name == "头发"; }

    bool PartEnabled(std::string_view layerName, const ClothingCatalog* catalog) const;
    bool ColorEnabled(std::string_view layerName, const ClothingCatalog* catalog) const;
    bool HasColorChecks() const;
    bool CollectLinked(std::string_view layerName, const ClothingCatalog* catalog,
                       std::vector<std::string>* into) const;

    // The clothes or footwear bundle a group belongs to; empty for the others.
    static Bundle BundleOf(int group);
    bool AllBundleLinked(Bundle groups) const;
    static void CollectBundleLayers(Bundle groups, const ClothingCatalog* catalog,
                                    std::vector<std::string>& into);
    static bool CollectAllTintLayers(const ClothingCatalog* catalog, std::vector<std::string>& into);
    // Appends the group's layers to into, skipping names already there (ignoring case).
    static void AppendLayersFor(int group, const ClothingCatalog* catalog, std::vector<std::string>& into);
    // The union of the layers of the colour-checked groups, in ascending group order.
    void ColorCheckedLayers(const ClothingCatalog* catalog, std::vector<std::string>& into) const;

    int TintLinkMask() const { return MaskOf(linkChecks); }
    bool SamePalette() const { return samePalette; }
    // The lock counts only while the tint style is two-colour.
    bool LockGradientActive() const;

    void LoadChecks();
    // Bits beyond the array are ignored; a negative mask is read bit by bit.
    static void LoadMask(std::string_view key, std::span<bool> values, bool fallbackOn);
    static void SaveMask(std::string_view key, std::span<const bool> values);
    void SaveColor() { SaveMask(ColorKey, colorChecks); }
    void SavePart() { SaveMask(PartKey, partChecks); }
    void SaveLink() { SaveMask(LinkKey, linkChecks); }
    void SetSamePalette(bool on);
    void SetLockGradient(bool on);

    // The mask of a check array, bit i for group i.
    static int MaskOf(std::span<const bool> values);

  private:
    std::uint64_t inForceBy_ = 0;
};

} // namespace Velmora::Data
