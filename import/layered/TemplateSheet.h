#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "import/layered/PsdDocument.h"
#include "import/layered/PsdGroups.h"
#include "platform/core/Routine.h"

namespace Velmora::Import {

// One numbered layer of a known template file.
struct TemplateRow {
    int Number = 0;
    std::vector<std::string> Groups; // innermost first
    bool Line = false;
    int Pair = 0; // rows with the same pair make one garment
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    std::uint32_t Fingerprint = 0; // 0 for a layer without pixels
};

struct TemplateScore {
    std::string Name;
    int NumberHits = 0;
    int PrintHits = 0;
    int TemplateRows = 0;
};

// The numbered layers of one known layered template, shipped as a tab-separated text resource
// under "Velmora/Templates". A document whose layer numbers fit a sheet is regrouped by it.
class TemplateSheet {
  public:
    static constexpr int MinNumberHits = 80;
    static constexpr std::string_view Folder = "Velmora/Templates";

    std::string Name;
    std::vector<TemplateRow> Rows;

    static TemplateSheet Parse(std::string name, std::string_view text);
    static std::vector<const PsdLayerInfo*> PlayerLayers(const PsdDocument* doc);
    // The best sheet of `sheets`, or none. `prints` holds one value per player layer; without a
    // document rectangles are never refined from pixels.
    static const TemplateSheet* Choose(const std::vector<TemplateSheet>& sheets, const PsdDocument* doc,
                                       const std::vector<const PsdLayerInfo*>& player,
                                       const std::vector<std::uint32_t>& prints,
                                       std::vector<TemplateScore>* report = nullptr);
    std::vector<PsdGarment> Rebuild(const PsdDocument& doc) const;

    static TemplateSheet Build(std::string name, const PsdDocument& doc);
    std::string ToText() const;

    // The digits that end a name, whatever comes before them.
    static bool TryLayerNumber(std::string_view name, int& number);
    static std::uint32_t Fingerprint(const PsdDocument* doc, const PsdLayerInfo* layer);
    static void MatchBounds(const PsdDocument* doc, const PsdLayerInfo* layer, int& left, int& top,
                            int& right, int& bottom);

    // Row index that a player layer takes, or -1; `used` rows are not offered again.
    int FindRow(const PsdDocument* doc, const PsdLayerInfo* layer, const std::set<int>* used) const;
    void Index();

  private:
    static void AddRows(TemplateSheet& sheet, const PsdDocument& doc,
                        const std::vector<const PsdLayerInfo*>& layers,
                        const std::vector<std::string>& groups, bool line, int pair);
    static std::uint32_t Mix(std::uint32_t hash, std::uint32_t value) { return (hash ^ value) * 16777619u; }

    std::map<int, std::vector<int>> byNumber;
};

class TemplateLibrary {
  public:
    // Loads every sheet, waits a frame, then scores them; the chosen sheet is appended to `found`.
    // Both pointers must outlive the routine.
    static Platform::Routine Match(const PsdDocument* doc, std::vector<TemplateSheet>* found);
};

} // namespace Velmora::Import
