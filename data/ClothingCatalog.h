#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "data/ClothingItem.h"
#include "platform/core/Asset.h"

namespace Velmora::Data {

// One wardrobe tag; a filled parentTag puts it in that first-level tag's second column.
struct WardrobeTagDef {
    std::string tagName;
    std::string parentTag;
    std::vector<std::string> layers;

    template <class V> void VisitFields(V& v) {
        v("tagName", tagName);
        v("parentTag", parentTag);
        v("layers", layers);
    }
    bool IsRoot() const { return parentTag.empty(); }
};

// File-name prefix to layer code; authoring data only.
struct FilePrefixAlias {
    std::string filePrefix;
    std::string layerName;

    template <class V> void VisitFields(V& v) {
        v("filePrefix", filePrefix);
        v("layerName", layerName);
    }
};

// The read-only catalog of one character template: its tag tree and its items. Lookups return
// pointers into the catalog (none as nullptr) and never change it.
class ClothingCatalog final : public Platform::Asset {
  public:
    std::vector<WardrobeTagDef> tags;
    std::vector<ClothingItem> items;
    std::vector<FilePrefixAlias> filePrefixAliases;

    template <class V> void VisitFields(V& v) {
        v("tags", tags);
        v("items", items);
        v("filePrefixAliases", filePrefixAliases);
    }

    // A catalog asset by resource path ("Velmora/Catalogs/BodyPanel"); none when missing or malformed.
    static Platform::Handle<ClothingCatalog> Load(std::string_view path);

    const WardrobeTagDef* FindTag(std::string_view tagName) const;
    const WardrobeTagDef* FindTagExact(std::string_view tagName) const;
    std::string ResolveTagName(std::string_view tagName) const;
    std::string PrimaryLayerForTag(std::string_view tagName) const;
    bool IsLayerCode(std::string_view name) const;
    bool LayerBelongsToTag(std::string_view layerName, std::string_view tagName) const;
    bool HasChildTags(std::string_view parentTagName) const;
    std::vector<const WardrobeTagDef*> GetChildTags(std::string_view parentTagName) const;
    std::vector<const WardrobeTagDef*> GetRootTags() const;
    std::vector<std::string> GetTagNames() const;
    std::vector<const ClothingItem*> GetItemsForTag(std::string_view tagName) const;
    std::vector<const ClothingItem*> GetItemsForLayer(std::string_view layerName) const;
    const ClothingItem* Find(std::string_view itemId) const;
    const ClothingItem* Find(std::string_view layerName, std::string_view itemId) const;

    static std::vector<FilePrefixAlias> CreateDefaultAliases();
    void EnsureDefaultAliasesIfEmpty();

    // Called after loading: colours clamped into 0..1.
    void Sanitize();
    bool HasDeadPictures() const;
};

} // namespace Velmora::Data
