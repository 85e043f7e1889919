#pragma once

namespace Velmora::Platform {
class Engine;
}

namespace Velmora::Wardrobe {

// This folder's components; RegisterGameTypes calls it. Add a new one here.
void RegisterWardrobeTypes(Platform::Engine& engine);

} // namespace Velmora::Wardrobe
