#pragma once

namespace Velmora::Platform {
class Engine;
}
namespace Velmora::Data {
class Game;
}

namespace Velmora::Import {

// This folder's components; RegisterGameTypes calls it. Add a new one here.
void RegisterImportTypes(Platform::Engine& engine);
// Gives the game its store of imported clothing, and the avatar's view of it.
void AddStore(Data::Game& game);

} // namespace Velmora::Import
