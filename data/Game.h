#pragma once
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "data/ClothingStore.h"
#include "data/RandomRules.h"
#include "data/TintStyle.h"

namespace Velmora::Platform {
class Engine;
}

namespace Velmora::Data {

// The game's one object: it owns the models that views are handed and listen to. It is made once,
// when the game registers, and filled there in the order written; components reach it through
// Get(). The models of this folder are its members. A model of a higher folder (the imported
// store, the active character) is added by the registration and found under its own type by the
// folders that know that type; the avatar reaches the store through its interface here.
class Game {
  public:
    // Made by the registration, before any folder registers.
    static Game& Make(Platform::Engine& engine);
    // The current engine's game.
    static Game& Get();

    TintStyle tintStyle;
    RandomRules randomRules;

    // The rules while the random settings page is live, else null.
    RandomRules* RulesInForce() { return randomRules.InForce() ? &randomRules : nullptr; }

    // The store of imported clothing as the avatar sees it; null when none was added. A test may
    // put a store of its own in front of it.
    ClothingStore* Store() const { return store_; }
    void SetStore(ClothingStore* store) { store_ = store; }

    // A higher folder's model, owned from now on; one per type. Models go last added first.
    template <class T> T& Add(std::unique_ptr<T> model) {
        T& added = *model;
        parts_.push_back({&TypeKey<T>, std::make_unique<Holder<T>>(std::move(model))});
        if constexpr (std::is_base_of_v<ClothingStore, T>) store_ = &added;
        return added;
    }
    // The model added under T; null before it is added.
    template <class T> T* Find() const {
        for (const auto& [key, part] : parts_)
            if (key == &TypeKey<T>) return static_cast<Holder<T>*>(part.get())->model.get();
        return nullptr;
    }

    Game() = default;
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

  private:
    struct Part {
        virtual ~Part() = default;
    };
    template <class T> struct Holder : Part {
        explicit Holder(std::unique_ptr<T> m) : model(std::move(m)) {}
        std::unique_ptr<T> model;
    };
    template <class T> static constexpr char TypeKey = 0;

    ClothingStore* store_ = nullptr;
    std::vector<std::pair<const char*, std::unique_ptr<Part>>> parts_;
};

} // namespace Velmora::Data
