#pragma once

namespace Velmora::Platform {

class Engine;

// The asset loaders of this folder; RegisterPlatformTypes calls it.
void RegisterIoTypes(Engine& engine);

} // namespace Velmora::Platform
