#pragma once

namespace Velmora::Platform {
class Engine;
}

namespace Velmora {

// Fills an engine (after Platform::RegisterPlatformTypes) with every game folder's types: one
// call per folder. A new component is one line in its folder's own function (avatar/AvatarTypes.cpp
// and so on); a new folder adds its call here.
void RegisterGameTypes(Platform::Engine& engine);

} // namespace Velmora
