#pragma once

namespace Velmora::Platform {
class Engine;
}

namespace Velmora::Actions {

// This folder's components; RegisterGameTypes calls it. Add a new one here.
void RegisterActionsTypes(Platform::Engine& engine);

} // namespace Velmora::Actions
