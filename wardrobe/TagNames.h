#pragma once
#include <string_view>

namespace Velmora::Wardrobe {

// "__back__" or "返回": a tag that returns to the first column.
bool IsBackCategory(std::string_view category);
// Tag names compare ignoring ASCII case.
bool SameTagName(std::string_view a, std::string_view b);

} // namespace Velmora::Wardrobe
