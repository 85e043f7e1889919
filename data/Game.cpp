/*
 * Keeps the game object in the engine's state and controls how its models are torn down.
 */
#include "data/Game.h"

#include "platform/core/Engine.h"

namespace Velmora::Data {

Game& Game::Make(Platform::Engine& engine) {
    return engine.State<Game>();
}

Game& Game::Get() {
    return Platform::Engine::Get().State<Game>();
}

Game::~Game() {
    // Cleared first so a model's destructor cannot reach a half-destroyed store through Store().
    store_ = nullptr;
    while (!parts_.empty())
        parts_.pop_back();
}

} // namespace Velmora::Data
