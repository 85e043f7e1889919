#include "actions/RandomSettingsPanel.h"

#include "actions/AvatarRandomButton.h"
#include "data/ClothingCatalog.h"
#include "data/TintStyle.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/io/Settings.h"
#include "platform/io/Strings.h"

namespace Velmora::Actions {

using Data::ClothingCatalog;
using Platform::Settings;
namespace Strings = Platform::Strings;

namespace {

constexpr std::string_view HairLayers[] = {"DM", "BF", "LH", "CF", "HF", "HFBZ", "SF", "BZ"};
constexpr std::string_view ClothesLayers[] = {"YF"};
constexpr std::string_view TrousersLayers[] = {"KZ"};
constexpr std::string_view ShoesLayers[] = {"XZ"};
constexpr std::string_view SocksLayers[] = {"WZ"};
constexpr std::string_view AccessoryLayers[] = {"BS", "TSQ", "TSH", "DS", "HFBZZS", "YS",
                                                "ED", "WB",  "SE",  "J",  "CJ",     "GG"};
constexpr std::string_view OtherLayers[] = {"YJ", "Z"};
constexpr std::string_view CoatLayers[] = {"WT"};

constexpr std::span<const std::string_view> FixedByGroup[RandomSettingsPanel::GroupCount] = {
    HairLayers,  ClothesLayers,   TrousersLayers, ShoesLayers,
    SocksLayers, AccessoryLayers, OtherLayers,    CoatLayers};

bool ContainsIgnoreCase(const std::vector<std::string>& list, std::string_view name) {
    for (const std::string& s : list)
        if (Strings::EqualsIgnoreCase(s, name)) return true;
    return false;
}

void AddUnique(std::vector<std::string>& into, std::string_view name) {
    if (!name.empty() && !ContainsIgnoreCase(into, name)) into.emplace_back(name);
}

bool InBundle(RandomSettingsPanel::Bundle bundle, int group) {
    for (int g : bundle)
        if (g == group) return true;
    return false;
}

} // namespace

std::span<const std::string_view> RandomSettingsPanel::FixedLayers(int group) {
    if (group < 0 || group >= GroupCount) return {};
    return FixedByGroup[group];
}

Platform::Handle<RandomSettingsPanel>& RandomSettingsPanel::CurrentHandle() {
    struct Slot {
        Platform::Handle<RandomSettingsPanel> current;
    };
    return Platform::Engine::Get().State<Slot>().current;
}

RandomSettingsPanel* RandomSettingsPanel::Current() {
    return CurrentHandle().Get();
}

int RandomSettingsPanel::GroupByTag(std::string_view tagName, std::string_view parent) {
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

int RandomSettingsPanel::GroupOf(std::string_view layerName, const ClothingCatalog* catalog) {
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

void RandomSettingsPanel::LayersFor(int group, const ClothingCatalog* catalog,
                                    std::vector<std::string>& into) {
    into.clear();
    if (group < 0 || group >= GroupCount) return;
    if (group == 0 && catalog)
        for (const std::string& name : AvatarRandomButton::CollectHairTintLayers(catalog))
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

bool RandomSettingsPanel::PartEnabled(std::string_view layerName, const ClothingCatalog* catalog) const {
    int g = GroupOf(layerName, catalog);
    return g < 0 || partChecks[g];
}

bool RandomSettingsPanel::ColorEnabled(std::string_view layerName, const ClothingCatalog* catalog) const {
    int g = GroupOf(layerName, catalog);
    return g >= 0 && colorChecks[g];
}

bool RandomSettingsPanel::HasColorChecks() const {
    for (bool b : colorChecks)
        if (b) return true;
    return false;
}

bool RandomSettingsPanel::CollectLinked(std::string_view layerName, const ClothingCatalog* catalog,
                                        std::vector<std::string>* into) const {
    if (!into) return false;
    into->clear();
    int g = GroupOf(layerName, catalog);
    if (g < 0) return false;
    Bundle bundle = BundleOf(g);
    if (!bundle.empty()) {
        if (!AllBundleLinked(bundle)) return false;
        CollectBundleLayers(bundle, catalog, *into);
    } else {
        if (!linkChecks[g]) return false;
        LayersFor(g, catalog, *into);
    }
    return !into->empty();
}

RandomSettingsPanel::Bundle RandomSettingsPanel::BundleOf(int group) {
    if (InBundle(OutfitGroups, group)) return OutfitGroups;
    if (InBundle(FootwearGroups, group)) return FootwearGroups;
    return {};
}

bool RandomSettingsPanel::AllBundleLinked(Bundle groups) const {
    for (int g : groups)
        if (g < 0 || g >= LinkCount || !linkChecks[g]) return false;
    return true;
}

void RandomSettingsPanel::AppendLayersFor(int group, const ClothingCatalog* catalog,
                                          std::vector<std::string>& into) {
    std::vector<std::string> layers;
    LayersFor(group, catalog, layers);
    for (const std::string& name : layers)
        AddUnique(into, name);
}

void RandomSettingsPanel::CollectBundleLayers(Bundle groups, const ClothingCatalog* catalog,
                                              std::vector<std::string>& into) {
    for (int g : groups)
        AppendLayersFor(g, catalog, into);
}

bool RandomSettingsPanel::CollectAllTintLayers(const ClothingCatalog* catalog,
                                               std::vector<std::string>& into) {
    into.clear();
    for (int g = 0; g < GroupCount; ++g)
        AppendLayersFor(g, catalog, into);
    return !into.empty();
}

void RandomSettingsPanel::ColorCheckedLayers(const ClothingCatalog* catalog,
                                             std::vector<std::string>& into) const {
    into.clear();
    for (int g = 0; g < GroupCount; ++g)
        if (colorChecks[g]) AppendLayersFor(g, catalog, into);
}

int RandomSettingsPanel::TintLinkMask() const {
    return MaskOf(linkChecks);
}

bool RandomSettingsPanel::LockGradientActive() const {
    return lockGradient && Data::TintStyle::Get().TwoColor();
}

int RandomSettingsPanel::MaskOf(std::span<const bool> values) {
    unsigned mask = 0;
    for (std::size_t i = 0; i < values.size() && i < 32; ++i)
        if (values[i]) mask |= 1u << i;
    return static_cast<int>(mask);
}

void RandomSettingsPanel::LoadMask(std::string_view key, std::span<bool> values, bool fallbackOn) {
    std::size_t n = values.size() < 32 ? values.size() : 32;
    int fallback = fallbackOn ? static_cast<int>((n >= 32 ? 0u : (1u << n)) - 1u) : 0;
    // Shifted as unsigned: a negative stored value is read bit by bit.
    auto mask = static_cast<unsigned>(Settings::GetInt(key, fallback));
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = i < 32 && ((mask >> i) & 1u) != 0;
}

void RandomSettingsPanel::SaveMask(std::string_view key, std::span<const bool> values) {
    Settings::SetInt(key, MaskOf(values));
    (void)Settings::Save();
}

void RandomSettingsPanel::LoadChecks() {
    bool hadColor = Settings::HasKey(ColorKey);
    LoadMask(ColorKey, colorChecks, false);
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
    colorChecks[CoatGroup] = colorChecks[1];
    partChecks[CoatGroup] = partChecks[1];
    linkChecks[CoatGroup] = linkChecks[1];
    Settings::SetInt(CoatKey, 1);
    (void)Settings::Save();
    SaveColor();
    SavePart();
    SaveLink();
}

} // namespace Velmora::Actions
