/*
 * Tests tag names: the back names must match exactly, case included, while SameTagName ignores
 * case.
 */
#include "wardrobe/TagNames.h"

#include "platform/io/Strings.h"

namespace Velmora::Wardrobe {

bool IsBackCategory(std::string_view category) {
    return category == "__back__" || category == "返回";
}

bool SameTagName(std::string_view a, std::string_view b) {
    return Platform::Strings::EqualsIgnoreCase(a, b);
}

} // namespace Velmora::Wardrobe
