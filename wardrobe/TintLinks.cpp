/*
 * Passes both questions to the functions that SetSource stored in the engine's state. With no
 * function set, Mask gives none and Collect gives false, leaving `into` as it was.
 */
#include "wardrobe/TintLinks.h"

#include "platform/core/Engine.h"

namespace Velmora::Wardrobe {

std::optional<int> TintLinks::Mask() {
    auto& f = Platform::Engine::Get().State<Source>().mask;
    return f ? f() : std::nullopt;
}

bool TintLinks::Collect(std::string_view layerName, const Data::ClothingCatalog* catalog,
                        std::vector<std::string>* into) {
    auto& f = Platform::Engine::Get().State<Source>().collect;
    return f && f(layerName, catalog, into);
}

void TintLinks::SetSource(Platform::Engine& engine, Source source) {
    engine.State<Source>() = std::move(source);
}

} // namespace Velmora::Wardrobe
