#pragma once

namespace Velmora::Platform {

class Engine;

// The audio component and clip loader; RegisterPlatformTypes calls it.
void RegisterAudioTypes(Engine& engine);

} // namespace Velmora::Platform
