/*
 * Reads the template's layer table from a text resource and keeps it in engine state. Load fills
 * the cache through Parse on its first call and hands out a reference to it, which ResetCache
 * invalidates. TryParseLayerNumber turns a layer name into the kind of number the map is keyed by.
 */
#include "import/layered/TemplateLayerMap.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/io/Resources.h"
#include "platform/io/Strings.h"

namespace Velmora::Import {

namespace Strings = Velmora::Platform::Strings;

namespace {
// Unset means not tried yet; set but empty means the resource could not be loaded or held no
// usable line.
struct LoadedMap {
    std::optional<TemplateLayerMap::Map> map;
};
} // namespace

const TemplateLayerMap::Map& TemplateLayerMap::Load() {
    std::optional<Map>& cache = Platform::Engine::Get().State<LoadedMap>().map;
    if (cache) return *cache;
    cache.emplace(); // first, so that a missing map is reported once and stays empty
    auto text = Platform::Resources::LoadText(ResourcePath);
    if (!text) {
        Platform::Log::Error("[Import] 找不到模板图层表 " + std::string(ResourcePath));
        return *cache;
    }
    *cache = Parse(text.Value());
    return *cache;
}

void TemplateLayerMap::ResetCache() {
    Platform::Engine::Get().State<LoadedMap>().map.reset();
}

// The line "7 Hair 3 B1" becomes entry 7 with layer Hair, item 3 and part B1; fields past the
// fourth are ignored.
TemplateLayerMap::Map TemplateLayerMap::Parse(std::string_view text) {
    Map map;
    for (std::string_view raw : Strings::SplitAny(text, "\r\n", true)) {
        std::string_view line = Strings::StripBom(Strings::Trim(raw));
        if (line.empty() || line.front() == '#') continue;
        auto fields = Strings::Split(line, ' ');
        if (fields.size() < 4) continue;
        auto number = Strings::ParseInt32(fields[0]);
        auto item = Strings::ParseInt32(fields[2]);
        if (!number || !item) continue;
        map[*number] = TemplatePart{*number, std::string(fields[1]), *item, std::string(fields[3])};
    }
    return map;
}

// The whole rest of the name must be digits, so "图层 7 b" is refused; number is 0 on failure.
bool TemplateLayerMap::TryParseLayerNumber(std::string_view name, int& number) {
    number = 0;
    std::string_view s = Strings::Trim(name);
    constexpr std::string_view word = "图层";
    if (s.substr(0, word.size()) != word) return false;
    s = Strings::TrimStart(s.substr(word.size()));
    // Only ASCII digits parse; other decimal digits give no number either.
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    auto parsed = Strings::ParseInt32(s);
    if (!parsed) return false;
    number = *parsed;
    return true;
}

} // namespace Velmora::Import
