#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace Velmora::Data {
class ClothingCatalog;
}

namespace Velmora::Actions {

// The random-outfit key.
class AvatarRandomButton {
  public:
    // Hair ornaments and glasses tint on their own, never with the hair (compared ignoring case).
    static constexpr std::array<std::string_view, 2> HairTintSkipLayers = {"GG", "HFBZZS"};
    static bool IsHairTintSkipLayer(std::string_view layer);

    // The layers of the hair tags (the first-level "头发" tag and its children), first form kept.
    static std::vector<std::string> CollectHairTintLayers(const Data::ClothingCatalog* cat);
    static bool IsHairParent(std::string_view name) { return name == "头发"; }
};

} // namespace Velmora::Actions
