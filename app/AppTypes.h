#pragma once

namespace Velmora::Platform {
class Engine;
}

namespace Velmora::App {

// The program's own components (the click logger of the window test scene).
void RegisterAppTypes(Platform::Engine& engine);
// Everything the program registers: the platform's types, the game's, then the program's.
void RegisterAllTypes(Platform::Engine& engine);

} // namespace Velmora::App
