#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "import/layered/PsdDocument.h"

namespace Velmora::Import {

// One piece of clothing in a layered file: a fill layer, optionally with the line layer drawn
// above it, and the groups it sits in. Layers point into the document, which must outlive it.
struct PsdGarment {
    std::string GroupName;               // first of GroupNames; empty when there is none
    std::vector<std::string> GroupNames; // innermost first
    std::vector<const PsdLayerInfo*> Outlines;
    std::vector<const PsdLayerInfo*> Fills;
};

// Turns a document's layers into garments. Authors steer it with names: a group ending in 1
// keeps every layer apart, one ending in 2 pairs them; inside a pairing group "上色"/"填色"
// mark fills and "线稿" lines, optionally numbered.
class PsdGroups {
  public:
    // Layers that the last collection left without a partner in a pairing group, in the order met.
    static std::vector<std::string>& Mismatches();

    static std::vector<PsdGarment> Collect(const PsdDocument& doc, bool eachLayer = false);

    // The naming rules, public for the builder, the sheets and tests.
    static bool TryBaseAndNumber(std::string_view name, std::string& basename, int& number);
    static std::string TagGroupName(std::string_view groupName);
    static bool ResolvePairMode(std::string_view groupName, bool eachLayer);
    static bool TryRole(std::string_view name, bool& fill, int& number);
    static int LeadingNumber(std::string_view text);
    static bool LayersMatch(const PsdLayerInfo& fill, const PsdLayerInfo& line);

  private:
    static void PairFlat(const std::vector<const PsdLayerInfo*>& leaves,
                         const std::vector<std::string>& groupNames, std::vector<PsdGarment>& garments);
    static void EachFlat(const std::vector<const PsdLayerInfo*>& leaves,
                         const std::vector<std::string>& groupNames, std::vector<PsdGarment>& garments);
    static void AddGarment(const std::vector<std::string>& groupNames, std::vector<PsdGarment>& garments,
                           const PsdLayerInfo* fill, const PsdLayerInfo* line);
};

} // namespace Velmora::Import
