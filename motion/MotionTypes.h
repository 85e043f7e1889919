#pragma once

namespace Velmora::Platform {
class Engine;
}

namespace Velmora::Motion {

// This folder's components; RegisterGameTypes calls it. Add a new one here.
void RegisterMotionTypes(Platform::Engine& engine);

} // namespace Velmora::Motion
