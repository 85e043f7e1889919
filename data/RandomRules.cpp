/*
 * Sorts layer codes into eight groups and answers, by group, which layers may be changed, coloured
 * or tinted together. A catalog tag places a layer first and the fixed lists place what no tag
 * does; with a null catalog just the fixed lists count. GroupOf goes from layer to group and
 * LayersFor from group to layers, and the queries on parts, colours and links are built on these
 * two. The checks are stored as bit masks, so group numbers are part of the saved format. The
 * checks start all off until LoadChecks has run.
 */
#include "data/RandomRules.h"

#include "data/ClothingCatalog.h"
#include "data/Game.h"
#include "platform/io/OrderedMap.h"
#include "platform/io/Settings.h"
#include "platform/io/Strings.h"

namespace Velmora::Data {

using Platform::Settings;
namespace Strings = Platform::Strings;

namespace {

// Hair layer codes compare ignoring ASCII case.
constexpr Platform::IgnoreAsciiCaseEqual SameCode;

constexpr std::string_view HairLayers[] = {"DM", "BF", "LH", "CF", "HF", "HFBZ", "SF", "BZ"};
constexpr std::string_view ClothesLayers[] = {"YF"};
constexpr std::string_view TrousersLayers[] = {"KZ"};
constexpr std::string_view ShoesLayers[] = {"XZ"};
constexpr std::string_view SocksLayers[] = {"WZ"};
constexpr std::string_view AccessoryLayers[] = {"BS", "TSQ", "TSH", "DS", "HFBZZS", "YS",
                                                "ED", "WB",  "SE",  "J",  "CJ",     "GG"};
constexpr std::string_view OtherLayers[] = {"YJ", "Z"};
constexpr std::string_view CoatLayers[] = {"WT"};

// Indexed by group number, so the order has to match Options and the bits of the saved masks.
constexpr std::span<const std::string_view> FixedByGroup[RandomRules::GroupCount] = {
    HairLayers,  ClothesLayers,   TrousersLayers, ShoesLayers,
    SocksLayers, AccessoryLayers, OtherLayers,    CoatLayers};

bool ContainsIgnoreCase(const std::vector<std::string>& list, std::string_view name) {
    for (const std::string& s : list)
        if (Strings::EqualsIgnoreCase(s, name)) return true;
    return false;
}

// The first spelling wins: with "yf" already in the list, "YF" is dropped. Empty names never get
// in.
void AddUnique(std::vector<std::string>& into, std::string_view name) {
    if (!name.empty() && !ContainsIgnoreCase(into, name)) into.emplace_back(name);
}

bool InBundle(RandomRules::Bundle bundle, int group) {
    for (int g : bundle)
        if (g == group) return true;
    return false;
}

} // namespace

std::span<const std::string_view> RandomRules::FixedLayers(int group) {
    if (group < 0 || group >= GroupCount) return {};
    return FixedByGroup[group];
}

// 发饰 and 发带 are tested before the parent is looked at, so 发饰 under 头发 gives 5 and not 0. No tag
// yields 6; -1 means the tag decides nothing.
int RandomRules::GroupByTag(std::string_view tagName, std::string_view parent) {
    auto either = [&](std::string_view name) { return tagName == name || parent == name; };
    if (tagName == "发饰" || tagName == "发带") return 5;
    if (either("头发")) return 0;
    if (either("衣服")) return 1;
    if (either("裤子")) return 2;
    if (either("鞋子")) return 3;
    if (either("袜子")) return 4;
    if (either("外套")) return 7;
    if (either("其它饰品")) return 5;
    if (tagName == "配饰") return 5;
    return -1;
}

// Gives -1 just for an empty name; a layer that neither a tag nor a fixed list places falls to
// OtherGroup. The first tag in catalog order that has both the layer and a group wins, and tags
// without a group are passed over.
int RandomRules::GroupOf(std::string_view layerName, const ClothingCatalog* catalog) {
    if (layerName.empty()) return -1;
    if (catalog) {
        for (const auto& tag : catalog->tags) {
            if (tag.layers.empty() || !ContainsIgnoreCase(tag.layers, layerName)) continue;
            int g = GroupByTag(tag.tagName, tag.parentTag);
            if (g >= 0) return g;
        }
    }
    for (int g = 0; g < GroupCount; ++g) {
        if (g == OtherGroup) continue;
        for (std::string_view code : FixedByGroup[g])
            if (Strings::EqualsIgnoreCase(code, layerName)) return g;
    }
    return OtherGroup;
}

// Replaces the contents of into: tag layers in catalog order, then the fixed codes, with the hair
// tint layers ahead of both for group 0. An out-of-range group leaves it empty.
void RandomRules::LayersFor(int group, const ClothingCatalog* catalog, std::vector<std::string>& into) {
    into.clear();
    if (group < 0 || group >= GroupCount) return;
    if (group == 0 && catalog)
        for (const std::string& name : CollectHairTintLayers(catalog))
            AddUnique(into, name);
    if (catalog) {
        for (const auto& tag : catalog->tags) {
            if (tag.layers.empty()) continue;
            int g = GroupByTag(tag.tagName, tag.parentTag);
            if (group != OtherGroup) {
                if (g != group) continue;
                for (const std::string& name : tag.layers)
                    AddUnique(into, name);
            } else {
                // Tags of no group hold the odd layers, except the body stand and the coat.
                if (g != -1 || tag.tagName == "人模" || tag.parentTag == "人模") continue;
                for (const std::string& name : tag.layers)
                    if (name != "RM" && name != "WT") AddUnique(into, name);
            }
        }
    }
    for (std::string_view code : FixedByGroup[group])
        AddUnique(into, code);
}

std::vector<std::string> RandomRules::CollectHairTintLayers(const ClothingCatalog* catalog) {
    std::vector<std::string> out;
    if (!catalog) return out;
    for (const auto& tag : catalog->tags) {
        if (tag.layers.empty()) continue;
        // A child of 头发 counts whatever its own name, so a 发饰 tag there is taken although
        // GroupByTag puts it in group 5. A tag itself named 头发 counts if it has no parent.
        bool hair = IsHairParent(tag.parentTag) || (IsHairParent(tag.tagName) && tag.parentTag.empty());
        if (!hair) continue;
        for (const std::string& name : tag.layers) {
            if (name.empty() || IsHairTintSkipLayer(name)) continue;
            bool seen = false;
            for (const std::string& s : out)
                seen = seen || SameCode(s, name);
            if (!seen) out.push_back(name);
        }
    }
    return out;
}

bool RandomRules::IsHairTintSkipLayer(std::string_view layer) {
    for (std::string_view s : HairTintSkipLayers)
        if (SameCode(layer, s)) return true;
    return false;
}

// An empty name has no group and counts as enabled here, while ColorEnabled says no to it.
bool RandomRules::PartEnabled(std::string_view layerName, const ClothingCatalog* catalog) const {
    int g = GroupOf(layerName, catalog);
    return g < 0 || partChecks[g];
}

bool RandomRules::ColorEnabled(std::string_view layerName, const ClothingCatalog* catalog) const {
    int g = GroupOf(layerName, catalog);
    return g >= 0 && colorChecks[g];
}

bool RandomRules::HasColorChecks() const {
    for (bool b : colorChecks)
        if (b) return true;
    return false;
}

// Fills into with the layers that share a tint with layerName. A bundle is linked as a whole: for
// a layer of group 1, checks 1, 2 and 7 must all be on, and one off means no link at all. When the
// result is false, a non-null into is left empty.
bool RandomRules::CollectLinked(std::string_view layerName, const ClothingCatalog* catalog,
                                std::vector<std::string>* into) const {
    if (!into) return false;
    into->clear();
    int g = GroupOf(layerName, catalog);
    if (g < 0) return false;
    Bundle bundle = BundleOf(g);
    // The empty case is split off first because AllBundleLinked is true for an empty bundle.
    if (!bundle.empty()) {
        if (!AllBundleLinked(bundle)) return false;
        CollectBundleLayers(bundle, catalog, *into);
    } else {
        if (!linkChecks[g]) return false;
        LayersFor(g, catalog, *into);
    }
    return !into->empty();
}

RandomRules::Bundle RandomRules::BundleOf(int group) {
    if (InBundle(OutfitGroups, group)) return OutfitGroups;
    if (InBundle(FootwearGroups, group)) return FootwearGroups;
    return {};
}

bool RandomRules::AllBundleLinked(Bundle groups) const {
    for (int g : groups)
        if (g < 0 || g >= LinkCount || !linkChecks[g]) return false;
    return true;
}

void RandomRules::AppendLayersFor(int group, const ClothingCatalog* catalog, std::vector<std::string>& into) {
    // LayersFor clears its target, so a local list protects what into already holds.
    std::vector<std::string> layers;
    LayersFor(group, catalog, layers);
    for (const std::string& name : layers)
        AddUnique(into, name);
}

void RandomRules::CollectBundleLayers(Bundle groups, const ClothingCatalog* catalog,
                                      std::vector<std::string>& into) {
    for (int g : groups)
        AppendLayersFor(g, catalog, into);
}

// No fixed list is empty, so this succeeds even with a null catalog. A layer found in two groups
// keeps the place of the lower one.
bool RandomRules::CollectAllTintLayers(const ClothingCatalog* catalog, std::vector<std::string>& into) {
    into.clear();
    for (int g = 0; g < GroupCount; ++g)
        AppendLayersFor(g, catalog, into);
    return !into.empty();
}

void RandomRules::ColorCheckedLayers(const ClothingCatalog* catalog, std::vector<std::string>& into) const {
    into.clear();
    for (int g = 0; g < GroupCount; ++g)
        if (colorChecks[g]) AppendLayersFor(g, catalog, into);
}

bool RandomRules::LockGradientActive() const {
    return lockGradient && Game::Get().tintStyle.TwoColor();
}

// For example, on, off, on gives 1 + 4 = 5. Entries from the 33rd on are left out.
int RandomRules::MaskOf(std::span<const bool> values) {
    unsigned mask = 0;
    for (std::size_t i = 0; i < values.size() && i < 32; ++i)
        if (values[i]) mask |= 1u << i;
    return static_cast<int>(mask);
}

void RandomRules::LoadMask(std::string_view key, std::span<bool> values, bool fallbackOn) {
    std::size_t n = values.size() < 32 ? values.size() : 32;
    // With 8 checks the all-on fallback is (1 << 8) - 1 = 255. Shifting by 32 would be undefined,
    // so 32 checks start from 0 and wrap to all ones.
    int fallback = fallbackOn ? static_cast<int>((n >= 32 ? 0u : (1u << n)) - 1u) : 0;
    // Shifted as unsigned: a negative stored value is read bit by bit.
    auto mask = static_cast<unsigned>(Settings::GetInt(key, fallback));
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = i < 32 && ((mask >> i) & 1u) != 0;
}

void RandomRules::SaveMask(std::string_view key, std::span<const bool> values) {
    Settings::SetInt(key, MaskOf(values));
    (void)Settings::Save();
}

void RandomRules::LoadChecks() {
    bool hadColor = Settings::HasKey(ColorKey);
    LoadMask(ColorKey, colorChecks, false);
    // With no stored mask just the hair group gets random colours, and that is stored at once so
    // that later loads find the key.
    if (!hadColor) {
        colorChecks[0] = true;
        SaveColor();
    }
    bool hadPart = Settings::HasKey(PartKey);
    LoadMask(PartKey, partChecks, true);
    if (!hadPart) SavePart();
    bool hadLink = Settings::HasKey(LinkKey);
    LoadMask(LinkKey, linkChecks, false);
    if (!hadLink) {
        linkChecks[0] = true;
        SaveLink();
    }
    if (Settings::HasKey(PaletteKey)) {
        samePalette = Settings::GetInt(PaletteKey, 0) != 0;
    } else {
        samePalette = true;
        Settings::SetInt(PaletteKey, 1);
        (void)Settings::Save();
    }
    lockGradient = Settings::GetInt(LockKey, 0) != 0;

    // Older saves had no coat group: it starts as the clothes group was.
    if (Settings::GetInt(CoatKey, 0) != 0) return;
    // A stored colour mask of 2 (clothes only) becomes 2 + 128 = 130. CoatKey makes this a
    // one-time copy; without it each load would overwrite the user's own coat choice. Steps meant
    // for every load belong above the return.
    colorChecks[CoatGroup] = colorChecks[1];
    partChecks[CoatGroup] = partChecks[1];
    linkChecks[CoatGroup] = linkChecks[1];
    Settings::SetInt(CoatKey, 1);
    (void)Settings::Save();
    SaveColor();
    SavePart();
    SaveLink();
}

void RandomRules::SetSamePalette(bool on) {
    samePalette = on;
    Settings::SetInt(PaletteKey, on ? 1 : 0);
    (void)Settings::Save();
}

void RandomRules::SetLockGradient(bool on) {
    lockGradient = on;
    Settings::SetInt(LockKey, on ? 1 : 0);
    (void)Settings::Save();
}

} // namespace Velmora::Data
