// Template ids compare trimmed and ignoring case (kept apart: the text helpers' namespace and the
// UI's label class share a name).
#include "actions/ActiveAvatarBinder.h"
#include "platform/io/Strings.h"

namespace Velmora::Avatar {

bool ActiveAvatarBinder::IdsMatch(std::string_view a, std::string_view b) {
    if (a.empty() || b.empty()) return false;
    return Platform::Strings::EqualsIgnoreCase(Platform::Strings::Trim(a), Platform::Strings::Trim(b));
}

} // namespace Velmora::Avatar
