#pragma once

namespace Velmora::Platform {
class Engine;
}

namespace Velmora::Pad {

// This folder's components; RegisterGameTypes calls it. Add a new one here.
void RegisterPadTypes(Platform::Engine& engine);

} // namespace Velmora::Pad
