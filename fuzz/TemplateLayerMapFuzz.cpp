// Template layer map texts and layer names: any text must parse into some map, never crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "import/layered/TemplateLayerMap.h"
#include "platform/io/Strings.h"

using namespace Velmora::Import;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto map = TemplateLayerMap::Parse(text);
    for (const auto& [number, part] : map)
        if (part.Number != number) __builtin_trap();
    for (std::string_view line : Velmora::Platform::Strings::SplitLines(text)) {
        int n = 0;
        TemplateLayerMap::TryParseLayerNumber(line, n);
    }
    return 0;
}
