#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Velmora::Platform {
class Engine;
}
namespace Velmora::Data {
class ClothingCatalog;
}

namespace Velmora::Wardrobe {

// Which layers take the player's tint together. The link toggles are in the random settings,
// above the wardrobe (actions/), so they answer through here; without them nothing is linked.
class TintLinks {
  public:
    struct Source {
        // The toggles as bits, changing whenever they do; none while there are no settings.
        std::function<std::optional<int>()> mask;
        // Fills `into` with the layers tinted together with `layerName`; false when none are.
        std::function<bool(std::string_view layerName, const Data::ClothingCatalog* catalog,
                           std::vector<std::string>* into)>
            collect;
    };

    static std::optional<int> Mask();
    static bool Collect(std::string_view layerName, const Data::ClothingCatalog* catalog,
                        std::vector<std::string>* into);
    static void SetSource(Platform::Engine& engine, Source source);
};

} // namespace Velmora::Wardrobe
