/*
 * Describes a drawing template as a sheet of numbered layers, and uses such sheets to sort a
 * player's document into garments. Build makes a sheet from a document and ToText writes it; Parse
 * reads that text back. Match loads the sheets, lets Choose score them through FindRow and hands
 * out the winner, whose Rebuild can then group the layers. FindRow reaches Rows through byNumber,
 * so Index must run after Rows changes. Scoring and rebuilding both track used rows, so that a row
 * serves one layer at most.
 */
#include "import/layered/TemplateSheet.h"

#include <algorithm>
#include <cstdlib>

#include "platform/io/Resources.h"
#include "platform/io/Strings.h"

namespace Velmora::Import {

namespace Strings = Velmora::Platform::Strings;

// A row with fewer than nine fields, or with a number that does not parse, is dropped as a whole
// and not reported.
TemplateSheet TemplateSheet::Parse(std::string name, std::string_view text) {
    TemplateSheet sheet;
    sheet.Name = std::move(name);
    for (std::string_view raw : Strings::SplitAny(text, "\r\n", true)) {
        std::string_view line = Strings::StripBom(Strings::Trim(raw));
        if (line.empty() || line.front() == '#') continue;
        auto f = Strings::Split(line, '\t');
        if (f.size() < 9) continue;
        auto number = Strings::ParseInt32(f[0]);
        auto pair = Strings::ParseInt32(f[3]);
        auto left = Strings::ParseInt32(f[4]);
        auto top = Strings::ParseInt32(f[5]);
        auto right = Strings::ParseInt32(f[6]);
        auto bottom = Strings::ParseInt32(f[7]);
        auto print = Strings::ParseHexUInt32(f[8]);
        if (!number || !pair || !left || !top || !right || !bottom || !print) continue;
        TemplateRow row;
        row.Number = *number;
        for (std::string_view g : Strings::Split(f[1], '|'))
            row.Groups.emplace_back(g);
        row.Line = f[2] == "L";
        row.Pair = *pair;
        row.Left = *left;
        row.Top = *top;
        row.Right = *right;
        row.Bottom = *bottom;
        row.Fingerprint = *print;
        sheet.Rows.push_back(std::move(row));
    }
    sheet.Index();
    return sheet;
}

// Stores positions, not pointers, so that a copied sheet stays usable. Rows sharing a number keep
// their order, which settles ties in FindRow.
void TemplateSheet::Index() {
    byNumber.clear();
    for (int i = 0; i < static_cast<int>(Rows.size()); ++i)
        byNumber[Rows[i].Number].push_back(i);
}

// Any name that ends in digits will do, even digits alone: "图层 12" gives 12 and "7" gives 7.
// number is 0 on failure.
bool TemplateSheet::TryLayerNumber(std::string_view name, int& number) {
    number = 0;
    std::string_view s = Strings::TrimEnd(name);
    std::size_t digits = 0;
    while (digits < s.size() && s[s.size() - 1 - digits] >= '0' && s[s.size() - 1 - digits] <= '9')
        ++digits;
    if (digits == 0) return false;
    auto parsed = Strings::ParseInt32(s.substr(s.size() - digits));
    if (!parsed) return false;
    number = *parsed;
    return true;
}

// Keeps document order and includes layers without pixels. The pointers lead into doc, which must
// outlive them.
std::vector<const PsdLayerInfo*> TemplateSheet::PlayerLayers(const PsdDocument* doc) {
    std::vector<const PsdLayerInfo*> out;
    if (!doc) return out;
    int number;
    for (const PsdLayerInfo& layer : doc->Layers())
        if (!layer.IsGroup && !layer.IsGroupEnd && TryLayerNumber(layer.Name, number)) out.push_back(&layer);
    return out;
}

// Gives the layer's stored rectangle, or the bounds of what is drawn when that rectangle covers
// the canvas to within a pixel. On a canvas 2000 wide, Left 1 and Right 1999 still span it. A
// canvas-sized layer with no content gives all zeros.
void TemplateSheet::MatchBounds(const PsdDocument* doc, const PsdLayerInfo* layer, int& left, int& top,
                                int& right, int& bottom) {
    left = top = right = bottom = 0;
    if (!layer) return;
    left = layer->Left;
    top = layer->Top;
    right = layer->Right;
    bottom = layer->Bottom;
    if (!doc || !layer->HasPixels()) return;
    // Only a layer saved at canvas size is measured by what is drawn on it.
    bool spansCanvas = layer->Left <= 1 && layer->Top <= 1 &&
                       std::int64_t(layer->Right) >= doc->Width() - 1 &&
                       std::int64_t(layer->Bottom) >= doc->Height() - 1;
    if (!spansCanvas) return;
    // The document reads pixels but keeps no state a caller could see; the pointer is only const
    // so that matching can be offered on a const document.
    PsdDocument::Pixels read = const_cast<PsdDocument*>(doc)->ReadRgba(*layer);
    // A layer that cannot be read stops the import that is matching it.
    if (!read) throw read.Failed();
    const auto& rgba = read.Value();
    if (!rgba) return;
    int x, y, r, b;
    if (PsdPixels::ContentBounds(*rgba, layer->Width(), layer->Height(), x, y, r, b)) {
        // ContentBounds counts from the layer's corner, the result from the canvas's: content at x
        // 30 in a layer with Left -10 lies at 20.
        left = x + layer->Left;
        top = y + layer->Top;
        right = r + layer->Left;
        bottom = b + layer->Top;
    } else {
        left = top = right = bottom = 0;
    }
}

// Returns a position in Rows, or -1. used holds rows already taken; null leaves all of them free.
// May decode pixels through MatchBounds, and then throws when they cannot be read.
int TemplateSheet::FindRow(const PsdDocument* doc, const PsdLayerInfo* layer,
                           const std::set<int>* used) const {
    int number;
    if (!layer || !TryLayerNumber(layer->Name, number)) return -1;
    auto it = byNumber.find(number);
    if (it == byNumber.end()) return -1;
    std::vector<int> free;
    for (int i : it->second)
        if (!used || !used->count(i)) free.push_back(i);
    if (free.empty()) return -1;
    // A single candidate is taken whatever its rectangle, which also spares the decode that
    // MatchBounds may need.
    if (free.size() == 1) return free.front();
    int l, t, r, b;
    MatchBounds(doc, layer, l, t, r, b);
    int best = -1;
    std::int64_t bestDistance = 0;
    for (int i : free) {
        const TemplateRow& row = Rows[i];
        // 64 bits: rectangles from a file can sit anywhere in the 32-bit range.
        std::int64_t d = std::llabs(std::int64_t(row.Left) - l) + std::llabs(std::int64_t(row.Top) - t) +
                         std::llabs(std::int64_t(row.Right) - r) + std::llabs(std::int64_t(row.Bottom) - b);
        if (best < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    // The distance sums the offsets of all four edges: 2 on each makes 8 and passes, 9 in total is
    // refused.
    return bestDistance > 8 ? -1 : best;
}

// prints runs parallel to player, so differing lengths give null, as does a list where no sheet
// reaches MinNumberHits. The result points into sheets and is valid only while that vector is
// unchanged.
const TemplateSheet* TemplateSheet::Choose(const std::vector<TemplateSheet>& sheets, const PsdDocument* doc,
                                           const std::vector<const PsdLayerInfo*>& player,
                                           const std::vector<std::uint32_t>& prints,
                                           std::vector<TemplateScore>* report) {
    if (prints.size() != player.size()) return nullptr;
    const TemplateSheet* best = nullptr;
    TemplateScore bestScore;
    // Compares names as numbers, so that "12" ranks above "9"; a name that is no number counts as
    // 0.
    auto nameValue = [](const std::string& name) -> std::int64_t {
        auto v = Strings::ParseInt64(name);
        return v ? *v : 0;
    };
    for (const TemplateSheet& sheet : sheets) {
        std::set<int> used;
        TemplateScore score{sheet.Name, 0, 0, static_cast<int>(sheet.Rows.size())};
        for (std::size_t i = 0; i < player.size(); ++i) {
            int row = sheet.FindRow(doc, player[i], &used);
            if (row < 0) continue;
            used.insert(row);
            ++score.NumberHits;
            if (prints[i] == sheet.Rows[row].Fingerprint) ++score.PrintHits;
        }
        // Reported before the minimum is applied, so rejected sheets show up too.
        if (report) report->push_back(score);
        if (score.NumberHits < MinNumberHits) continue;
        // Number hits come first, then print hits, then the higher name: 90 and 5 beats 89 and 80.
        // On a full tie the earlier sheet stays.
        bool better =
            !best || score.NumberHits > bestScore.NumberHits ||
            (score.NumberHits == bestScore.NumberHits &&
             (score.PrintHits > bestScore.PrintHits ||
              (score.PrintHits == bestScore.PrintHits && nameValue(sheet.Name) > nameValue(best->Name))));
        if (better) {
            best = &sheet;
            bestScore = score;
        }
    }
    return best;
}

// Layers whose rows share a Pair go into one garment, which takes its groups from the first row
// met; layers without a row are left out.
std::vector<PsdGarment> TemplateSheet::Rebuild(const PsdDocument& doc) const {
    std::set<int> used;
    std::map<int, PsdGarment> byPair;
    std::vector<int> order;
    for (const PsdLayerInfo* layer : PlayerLayers(&doc)) {
        int row = FindRow(&doc, layer, &used);
        if (row < 0) continue;
        used.insert(row);
        const TemplateRow& r = Rows[row];
        auto it = byPair.find(r.Pair);
        if (it == byPair.end()) {
            PsdGarment g;
            for (const std::string& group : r.Groups)
                if (!group.empty()) g.GroupNames.push_back(group);
            if (!g.GroupNames.empty()) g.GroupName = g.GroupNames.front();
            it = byPair.emplace(r.Pair, std::move(g)).first;
            order.push_back(r.Pair);
        }
        (r.Line ? it->second.Outlines : it->second.Fills).push_back(layer);
    }
    std::vector<PsdGarment> garments;
    // Upper garments first, as in Collect. A pair enters order only once, so no garment is moved
    // from twice.
    for (auto p = order.rbegin(); p != order.rend(); ++p)
        garments.push_back(std::move(byPair[*p]));
    return garments;
}

// 0 stands for a layer without pixels. Sheets store the result, so changing the sampling or the
// order of mixing makes saved fingerprints stop matching.
std::uint32_t TemplateSheet::Fingerprint(const PsdDocument* doc, const PsdLayerInfo* layer) {
    if (!doc || !layer || !layer->HasPixels()) return 0;
    PsdDocument::Pixels read = const_cast<PsdDocument*>(doc)->ReadRgba(*layer);
    if (!read) throw read.Failed(); // as in MatchBounds
    const auto& rgba = read.Value();
    if (!rgba || rgba->size() < 4) return 0;
    std::uint32_t w = static_cast<std::uint32_t>(layer->Width());
    std::uint32_t h = static_cast<std::uint32_t>(layer->Height());
    std::uint64_t pixels = std::uint64_t(w) * h;
    std::uint32_t hash = 2166136261u;
    hash = Mix(hash, w);
    hash = Mix(hash, h);
    hash = Mix(hash, static_cast<std::uint32_t>(pixels));
    // Samples large pictures: 1000 x 800 gives 800000 / 512 = 1562, so 513 pixels are read. Below
    // 1024 pixels the step is 1 and every pixel counts.
    std::uint64_t step = std::max<std::uint64_t>(1, pixels / 512);
    for (std::uint64_t i = 0; i < pixels && i * 4 + 3 < rgba->size(); i += step)
        for (int c = 0; c < 4; ++c)
            hash = Mix(hash, (*rgba)[i * 4 + c]);
    return hash == 0 ? 1 : hash;
}

// Adds one row per numbered layer and skips the rest; without a non-empty group name it adds
// nothing.
void TemplateSheet::AddRows(TemplateSheet& sheet, const PsdDocument& doc,
                            const std::vector<const PsdLayerInfo*>& layers,
                            const std::vector<std::string>& groups, bool line, int pair) {
    std::vector<std::string> clean;
    for (const std::string& g : groups) {
        if (g.empty()) continue;
        std::string c;
        // Separators of the sheet's own format, and line breaks that would split a row.
        for (char ch : g)
            if (ch != '|' && ch != '\t' && ch != '\r' && ch != '\n') c += ch;
        clean.push_back(std::move(c));
    }
    if (clean.empty()) return;
    for (const PsdLayerInfo* layer : layers) {
        int number;
        if (!layer || !TryLayerNumber(layer->Name, number)) continue;
        TemplateRow row;
        row.Number = number;
        row.Groups = clean;
        row.Line = line;
        row.Pair = pair;
        row.Left = layer->Left;
        row.Top = layer->Top;
        row.Right = layer->Right;
        row.Bottom = layer->Bottom;
        row.Fingerprint = Fingerprint(&doc, layer);
        sheet.Rows.push_back(std::move(row));
    }
}

TemplateSheet TemplateSheet::Build(std::string name, const PsdDocument& doc) {
    TemplateSheet sheet;
    sheet.Name = std::move(name);
    std::vector<PsdGarment> garments = PsdGroups::Collect(doc);
    for (std::size_t i = 0; i < garments.size(); ++i) {
        if (garments[i].GroupNames.empty()) continue;
        // The garment's index becomes the Pair that ties its fills and lines together again in
        // Rebuild. Garments without a group are skipped, so the numbers can have gaps.
        AddRows(sheet, doc, garments[i].Fills, garments[i].GroupNames, false, static_cast<int>(i));
        AddRows(sheet, doc, garments[i].Outlines, garments[i].GroupNames, true, static_cast<int>(i));
    }
    sheet.Index();
    return sheet;
}

// Field order must agree with the indexes in Parse, which skips the header for its '#'. Name is
// not written; Match takes it from the resource path.
std::string TemplateSheet::ToText() const {
    std::string out = "# number\tgroups\trole\tpair\tleft\ttop\tright\tbottom\tfingerprint\n";
    for (const TemplateRow& r : Rows) {
        std::string groups;
        for (std::size_t i = 0; i < r.Groups.size(); ++i) {
            if (i) groups += '|';
            groups += r.Groups[i];
        }
        out += Strings::FormatInt(r.Number) + '\t' + groups + '\t' + (r.Line ? "L" : "F") + '\t' +
               Strings::FormatInt(r.Pair) + '\t' + Strings::FormatInt(r.Left) + '\t' +
               Strings::FormatInt(r.Top) + '\t' + Strings::FormatInt(r.Right) + '\t' +
               Strings::FormatInt(r.Bottom) + '\t' + Strings::FormatHex(r.Fingerprint, 8) + '\n';
    }
    return out;
}

// Adds at most one sheet to found and leaves it alone when none fits. Both pointers are used again
// after a frame's wait, so their targets must stay alive until the routine ends.
Platform::Routine TemplateLibrary::Match(const PsdDocument* doc, std::vector<TemplateSheet>* found) {
    if (!doc || !found) co_return;
    std::vector<TemplateSheet> sheets;
    for (const std::string& path : Platform::Resources::ListText(TemplateSheet::Folder)) {
        auto text = Platform::Resources::LoadText(path);
        if (!text || text.Value().empty()) continue;
        // Without a slash rfind gives npos, which wraps to 0 and keeps the whole path.
        std::string name = path.substr(path.rfind('/') + 1);
        sheets.push_back(TemplateSheet::Parse(std::move(name), text.Value()));
    }
    if (sheets.empty()) co_return;
    std::vector<const PsdLayerInfo*> player = TemplateSheet::PlayerLayers(doc);
    co_await Platform::NextFrame{};
    // Fingerprints of the player's layers would cost a decode of every layer in this frame; all
    // zero, a print hit is a matched row of an empty template layer.
    std::vector<std::uint32_t> prints(player.size(), 0);
    if (const TemplateSheet* best = TemplateSheet::Choose(sheets, doc, player, prints))
        found->push_back(*best);
}

} // namespace Velmora::Import
