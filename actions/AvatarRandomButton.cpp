#include "actions/AvatarRandomButton.h"

#include "avatar/ClothingCatalog.h"
#include "platform/io/Text.h"

namespace Velmora::Actions {

namespace Text = Platform::Text;

bool AvatarRandomButton::IsHairTintSkipLayer(std::string_view layer) {
    for (std::string_view s : HairTintSkipLayers)
        if (Text::EqualsIgnoreCase(layer, s)) return true;
    return false;
}

std::vector<std::string> AvatarRandomButton::CollectHairTintLayers(const Data::ClothingCatalog* cat) {
    std::vector<std::string> out;
    if (!cat) return out;
    for (const auto& tag : cat->tags) {
        if (tag.layers.empty()) continue;
        bool hair = IsHairParent(tag.parentTag) || (IsHairParent(tag.tagName) && tag.parentTag.empty());
        if (!hair) continue;
        for (const std::string& name : tag.layers) {
            if (name.empty() || IsHairTintSkipLayer(name)) continue;
            bool seen = false;
            for (const std::string& s : out) seen = seen || Text::EqualsIgnoreCase(s, name);
            if (!seen) out.push_back(name);
        }
    }
    return out;
}

} // namespace Velmora::Actions
