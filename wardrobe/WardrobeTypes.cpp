#include "wardrobe/WardrobeTypes.h"

#include "platform/core/Engine.h"

namespace Velmora::Wardrobe {

void RegisterWardrobeTypes(Platform::Engine&) {}

} // namespace Velmora::Wardrobe
