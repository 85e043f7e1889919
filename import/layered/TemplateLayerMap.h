#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Velmora::Import {

// One numbered layer of the default character's drawing template.
struct TemplatePart {
    int Number = 0;
    std::string LayerName; // avatar layer code the picture is worn on
    int ItemIndex = 0;     // pictures with the same layer and index make one item
    std::string Part;      // "C" companion, "B..." line, anything else fill; digits order them

    bool operator==(const TemplatePart&) const = default;
};

// Which avatar layer, item and part each "图层 N" of the template holds. Shipped as a text
// resource: one "number layer item part" line per layer, single spaces between fields.
class TemplateLayerMap {
  public:
    using Map = std::map<int, TemplatePart>;

    // Numbered layers a document needs in the map before an import builds straight from it.
    static constexpr int SuccessMatchedLayers = 80;
    static constexpr std::string_view ResourcePath = "Velmora/BodyPanelTemplateMap";

    // The map, loaded once per run; empty (and logged once) when the resource is missing.
    static const Map& Load();
    // "图层 7", "图层7" and "图层　7" are layer 7; anything else is no numbered layer.
    static bool TryParseLayerNumber(std::string_view name, int& number);
    // Lines that do not parse are skipped; a later line for a number replaces an earlier one.
    static Map Parse(std::string_view text);
    // Tests only: the next Load reads the resource again.
    static void ResetCache();
};

} // namespace Velmora::Import
