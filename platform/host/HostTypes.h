#pragma once

namespace Velmora::Platform {

class Engine;

// The host's static calls and its UI-thread drain; RegisterPlatformTypes calls it.
void RegisterHostTypes(Engine& engine);

} // namespace Velmora::Platform
