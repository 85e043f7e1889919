#pragma once

namespace Velmora::Platform {

class Engine;

// The UI components and the input, layout and render phases; RegisterPlatformTypes calls it.
void RegisterUiTypes(Engine& engine);

} // namespace Velmora::Platform
