#pragma once

namespace Velmora::Platform {
class Engine;
}

namespace Velmora::Import {

// This folder's components; RegisterGameTypes calls it. Add a new one here.
void RegisterLayeredTypes(Platform::Engine& engine);

} // namespace Velmora::Import
