/*
 * Answers lookups over a loaded catalog by walking its tag and item lists in stored order, so the
 * first match wins where entries repeat. Most tag questions go through FindTag, which accepts a
 * tag name, one of two special names or a layer code, and the callers then work from the tag it
 * returns. Tag names are compared without regard to ASCII case as a second resort, while item
 * layers and ids must match exactly. The pointers handed out aim into the vectors themselves, so
 * adding or removing entries invalidates them.
 */
#include "data/ClothingCatalog.h"

#include <algorithm>

#include "data/RecordWarnings.h"
#include "platform/core/Object.h"

namespace Velmora::Data {

namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return Platform::NamesEqual(a, b, Platform::NameMatch::IgnoreAsciiCase);
}

bool ListsLayerIgnoringCase(const WardrobeTagDef& tag, std::string_view layer) {
    return std::any_of(tag.layers.begin(), tag.layers.end(),
                       [&](const std::string& l) { return SameIgnoringCase(l, layer); });
}

} // namespace

Platform::Handle<ClothingCatalog> ClothingCatalog::Load(std::string_view path) {
    // Built on the first call and reused by every later load.
    static const Platform::RecordReporter warnings = RecordWarnings("[ClothingCatalog]");
    return Platform::RecordAssets::Load<ClothingCatalog>(path, warnings);
}

void ClothingCatalog::Sanitize() {
    for (auto& item : items)
        item.presetColor = SanitizeColor(item.presetColor);
}

bool ClothingCatalog::HasDeadPictures() const {
    // A handle that was never set has id 0 and does not count; dead means an id is present but its
    // sprite is gone.
    auto dead = [](const Handle<Sprite>& h) { return h.Id() != 0 && !h.Get(); };
    for (const auto& item : items) {
        if (dead(item.sprite) || dead(item.outlineSprite) || dead(item.companionSprite)) return true;
        for (const auto& s : item.extraFillSprites)
            if (dead(s)) return true;
        for (const auto& s : item.extraOutlineSprites)
            if (dead(s)) return true;
    }
    return false;
}

// Tries the loosest reading last: exact name, name ignoring case, special name, then layer code.
// With a tag "Top" listing layer "YF", "yf" finds "Top", unless some tag is itself named "YF".
const WardrobeTagDef* ClothingCatalog::FindTag(std::string_view tagName) const {
    if (tags.empty() || tagName.empty()) return nullptr;
    for (const auto& t : tags)
        if (t.tagName == tagName) return &t;
    for (const auto& t : tags)
        if (SameIgnoringCase(t.tagName, tagName)) return &t;
    // Horns are filed under the animal-ear tag and tattoos under the body model, even when none exists.
    if (tagName == "角") return FindTagExact("兽耳");
    // Both special names return here even with null, so the layer search below is not reached for
    // them.
    if (tagName == "纹身") return FindTagExact("人模");
    for (const auto& t : tags)
        if (ListsLayerIgnoringCase(t, tagName)) return &t;
    return nullptr;
}

const WardrobeTagDef* ClothingCatalog::FindTagExact(std::string_view tagName) const {
    for (const auto& t : tags)
        if (SameIgnoringCase(t.tagName, tagName)) return &t;
    return nullptr;
}

std::string ClothingCatalog::ResolveTagName(std::string_view tagName) const {
    const WardrobeTagDef* t = FindTag(tagName);
    return t ? t->tagName : std::string(tagName);
}

std::string ClothingCatalog::PrimaryLayerForTag(std::string_view tagName) const {
    // Tested before FindTag, which would lead to the first layer of the tag these names are filed
    // under.
    if (tagName == "角") return "J";
    if (tagName == "纹身") return "WS";
    // A layer code comes back as the caller spelled it, so "yf" stays "yf" even if the tag lists
    // "YF".
    if (IsLayerCode(tagName)) return std::string(tagName);
    if (const WardrobeTagDef* t = FindTag(tagName); t && !t->layers.empty()) return t->layers.front();
    return std::string(tagName);
}

bool ClothingCatalog::IsLayerCode(std::string_view name) const {
    if (name.empty()) return false;
    return std::any_of(tags.begin(), tags.end(),
                       [&](const WardrobeTagDef& t) { return ListsLayerIgnoringCase(t, name); });
}

bool ClothingCatalog::LayerBelongsToTag(std::string_view layerName, std::string_view tagName) const {
    const WardrobeTagDef* t = FindTag(tagName);
    // The tag is found loosely, but the layer must match in case too.
    return t && std::find(t->layers.begin(), t->layers.end(), layerName) != t->layers.end();
}

bool ClothingCatalog::HasChildTags(std::string_view parentTagName) const {
    return !GetChildTags(parentTagName).empty();
}

std::vector<const WardrobeTagDef*> ClothingCatalog::GetChildTags(std::string_view parentTagName) const {
    std::vector<const WardrobeTagDef*> out;
    if (tags.empty() || parentTagName.empty()) return out;
    const WardrobeTagDef* parent = FindTag(parentTagName);
    // Children may name their parent by the resolved tag or by the name passed in, so both are
    // compared below; for "角" that takes in children of "兽耳" and of "角".
    std::string resolved = parent ? parent->tagName : std::string(parentTagName);
    for (const auto& t : tags)
        if (!t.parentTag.empty() &&
            (SameIgnoringCase(t.parentTag, resolved) || SameIgnoringCase(t.parentTag, parentTagName)))
            out.push_back(&t);
    return out;
}

std::vector<const WardrobeTagDef*> ClothingCatalog::GetRootTags() const {
    std::vector<const WardrobeTagDef*> out;
    for (const auto& t : tags)
        if (t.parentTag.empty() && !t.tagName.empty()) out.push_back(&t);
    return out;
}

std::vector<std::string> ClothingCatalog::GetTagNames() const {
    std::vector<std::string> out;
    for (const auto& t : tags)
        if (!t.tagName.empty()) out.push_back(t.tagName);
    return out;
}

std::vector<const ClothingItem*> ClothingCatalog::GetItemsForTag(std::string_view tagName) const {
    std::vector<const ClothingItem*> out;
    const WardrobeTagDef* tag = FindTag(tagName);
    if (!tag || tag->layers.empty() || items.empty()) return out;
    // A first-level tag shows only its own layers, never its children's.
    for (const auto& item : items) {
        // Without this, a blank entry in the tag's layers would pull in items that have no layer.
        if (item.layerName.empty()) continue;
        if (std::find(tag->layers.begin(), tag->layers.end(), item.layerName) != tag->layers.end())
            out.push_back(&item);
    }
    return out;
}

std::vector<const ClothingItem*> ClothingCatalog::GetItemsForLayer(std::string_view layerName) const {
    std::vector<const ClothingItem*> out;
    if (layerName.empty()) return out;
    for (const auto& item : items)
        if (item.layerName == layerName) out.push_back(&item);
    return out;
}

const ClothingItem* ClothingCatalog::Find(std::string_view itemId) const {
    if (itemId.empty()) return nullptr;
    for (const auto& item : items)
        if (item.itemId == itemId) return &item;
    return nullptr;
}

const ClothingItem* ClothingCatalog::Find(std::string_view layerName, std::string_view itemId) const {
    for (const auto& item : items)
        if (item.layerName == layerName && item.itemId == itemId) return &item;
    return nullptr;
}

std::vector<FilePrefixAlias> ClothingCatalog::CreateDefaultAliases() {
    return {{"Pant", "Pants"}, {"HatBack", "BackHat"}, {"BackHair", "HairBack"}};
}

void ClothingCatalog::EnsureDefaultAliasesIfEmpty() {
    // Even one alias already present keeps the list as it is; defaults are not merged in.
    if (filePrefixAliases.empty()) filePrefixAliases = CreateDefaultAliases();
}

} // namespace Velmora::Data
