#pragma once

namespace Velmora::Platform {
class Engine;
}

namespace Velmora::Audio {

// This folder's components; RegisterGameTypes calls it. Add a new one here.
void RegisterAudioTypes(Platform::Engine& engine);

} // namespace Velmora::Audio
