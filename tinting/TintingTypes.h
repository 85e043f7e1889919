#pragma once

namespace Velmora::Platform {
class Engine;
}

namespace Velmora::Tinting {

// This folder's components; RegisterGameTypes calls it. Add a new one here.
void RegisterTintingTypes(Platform::Engine& engine);

} // namespace Velmora::Tinting
