#pragma once

namespace Velmora::Platform {

class Engine;

// The asset loaders of this folder; RegisterPlatformTypes calls it.
void RegisterRenderTypes(Engine& engine);

} // namespace Velmora::Platform
