// The line texts of the random settings page: labels, lookups and the lock line.
#include "actions/RandomSettingsPanel.h"
#include "platform/io/Strings.h"

namespace Velmora::Actions {

namespace Strings = Platform::Strings;

namespace {

// Splits at line feeds, keeping empty lines.
std::vector<std::string_view> Lines(std::string_view text) {
    // The pieces are views into text and must not outlive it. There is at least one piece, even
    // for empty text, and a closing line feed adds an empty last one: "a\n" gives "a" and "".
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (true) {
        std::size_t lf = text.find('\n', start);
        out.push_back(text.substr(start, lf == std::string_view::npos ? std::string_view::npos : lf - start));
        if (lf == std::string_view::npos) break;
        start = lf + 1;
    }
    return out;
}

} // namespace

std::string RandomSettingsPanel::NormalizeOptionLabel(std::string_view label) {
    std::string_view t = Strings::Trim(label);
    constexpr std::string_view group = "组";
    // One closing 组 is cut, along with the space before it, so a label matches its option name
    // with or without the suffix.
    if (t.ends_with(group)) t = Strings::Trim(t.substr(0, t.size() - group.size()));
    return std::string(t);
}

int RandomSettingsPanel::IndexOfOption(std::string_view label) {
    std::string name = NormalizeOptionLabel(label);
    for (int i = 0; i < Data::RandomRules::GroupCount; ++i)
        if (Data::RandomRules::Options[static_cast<std::size_t>(i)] == name) return i;
    // Only the exact normalised name counts; -1 tells the caller that the line is no option.
    return -1;
}

bool RandomSettingsPanel::LineMatches(std::string_view line, std::string_view lookup) {
    std::string_view l = Strings::Trim(lookup);
    // Every line starts with the empty string, so without this return an unset lookup would match
    // them all.
    if (l.empty()) return false;
    std::string_view t = Strings::Trim(line);
    return t == l || t.starts_with(l);
}

RandomSettingsPanel::LineRole RandomSettingsPanel::Longer(std::string_view label, std::string_view lookup,
                                                          LineRole role, LineRole best, int& bestLen) {
    std::string_view l = Strings::Trim(lookup);
    if (l.empty() || !LineMatches(label, l)) return best;
    // The longest matching lookup wins, so a lookup that is merely the beginning of another cannot
    // take the other's line. At equal length the one tried first in BestLookup stays.
    if (static_cast<int>(l.size()) <= bestLen) return best;
    bestLen = static_cast<int>(l.size());
    return role;
}

RandomSettingsPanel::LineRole RandomSettingsPanel::BestLookup(std::string_view label) const {
    LineRole best = RoleNone;
    int bestLen = -1;
    best = Longer(label, curveLookup, RoleCurve, best, bestLen);
    best = Longer(label, hueLookup, RoleHue, best, bestLen);
    best = Longer(label, paletteLookup, RolePalette, best, bestLen);
    best = Longer(label, verticalLookup, RoleVertical, best, bestLen);
    best = Longer(label, lumaLookup, RoleLuma, best, bestLen);
    best = Longer(label, lockLookup, RoleLock, best, bestLen);
    return best;
}

std::string RandomSettingsPanel::MatchingLine(std::string_view text, std::string_view lookup) {
    for (std::string_view line : Lines(text))
        if (LineMatches(line, lookup)) return std::string(Strings::Trim(line));
    return {};
}

std::string RandomSettingsPanel::WithoutMatchingLine(std::string_view text, std::string_view lookup) {
    std::string out;
    // The flag, rather than out being empty, decides about the separator, so a leading empty line
    // survives: "\nA\nB" without B gives "\nA".
    bool first = true;
    for (std::string_view line : Lines(text)) {
        if (LineMatches(line, lookup)) continue;
        if (!first) out += '\n';
        out += line;
        first = false;
    }
    return out;
}

std::string RandomSettingsPanel::LineText(const std::vector<char32_t>& codes) {
    std::string out;
    // Zero codes and line breaks are left out, as they would get in the way of matching the line
    // against a lookup.
    for (char32_t c : codes)
        if (c != 0 && c != U'\n' && c != U'\r') Strings::AppendUtf8(out, c);
    return std::string(Strings::Trim(out));
}

} // namespace Velmora::Actions
