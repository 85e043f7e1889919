#pragma once

namespace Velmora::Platform {
class Engine;
}

namespace Velmora::Avatar {

// This folder's components and record assets; RegisterGameTypes calls it. Add a new one here.
void RegisterAvatarTypes(Platform::Engine& engine);

} // namespace Velmora::Avatar
