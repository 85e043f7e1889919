#pragma once
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/ComponentRegistry.h"

namespace Velmora::Platform {

class Scene;

// Engine phases that platform modules plug into; game code uses component steps instead.
enum class FramePhase { Input, Layout, Render, AfterFrame };

// The one owner of the engine's state: registered types and hooks, and the state of every
// module (asset tables, devices, the host, the game's services), each made on first use. The
// program, each test and each bench makes one; destroying it tears everything down, last made
// first, so nothing outlives it. Engines nest: the newest live one is Current().
class Engine {
  public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* Current() { return current_; }
    // Current(), which must exist: every engine call below the program needs one. Inline, as
    // every state accessor goes through it.
    static Engine& Get() {
        if (!current_) NoEngine();
        return *current_;
    }

    ComponentRegistry& Components() { return components_; }

    // After-load hooks run in registration order once a scene file's objects are built.
    void AddAfterLoadHook(std::string name, std::function<void(Scene&)> hook);
    // Phase hooks run in registration order within their phase, every frame of every scene.
    void AddPhaseHook(FramePhase phase, std::function<void(Scene&)> hook);
    using AfterLoadHooks = std::vector<std::pair<std::string, std::function<void(Scene&)>>>;
    using PhaseHooks = std::vector<std::pair<FramePhase, std::function<void(Scene&)>>>;
    const AfterLoadHooks& AfterLoad() const { return afterLoad_; }
    const PhaseHooks& Phases() const { return phases_; }

    // A module's state in this engine, made on first use (T must be default-constructible).
    template <class T> T& State();
    // The same, or null when it was never made (for teardown paths that must not create it).
    template <class T> T* FindState();

    // The scene most recently made in this engine that still lives.
    Scene* CurrentScene() const { return scene_; }
    void SetCurrentScene(Scene* s) { scene_ = s; }

  private:
    // The one named accessor of the engine itself.
    static inline Engine* current_ = nullptr;
    [[noreturn]] static void NoEngine();

    struct Slot {
        virtual ~Slot() = default;
    };
    template <class T> struct Holder : Slot { T value; };

    Engine* previous_ = nullptr;
    ComponentRegistry components_;
    AfterLoadHooks afterLoad_;
    PhaseHooks phases_;
    Scene* scene_ = nullptr;
    // A small number per state type, the same in every engine: a state is one index away.
    static std::size_t NextTypeNumber();
    template <class T> static std::size_t TypeNumber() {
        static const std::size_t number = NextTypeNumber();
        return number;
    }
    std::vector<Slot*> byType_;                                       // by type number
    std::vector<std::pair<std::size_t, std::unique_ptr<Slot>>> made_; // destroyed last first
};

template <class T> T& Engine::State() {
    if (T* found = FindState<T>()) return *found;
    // Entered only once made: T's constructor may ask for other states, which are then made (and
    // so destroyed) around it.
    auto holder = std::make_unique<Holder<T>>();
    Holder<T>* raw = holder.get();
    std::size_t n = TypeNumber<T>();
    made_.emplace_back(n, std::move(holder));
    if (byType_.size() <= n) byType_.resize(n + 1, nullptr);
    byType_[n] = raw;
    return raw->value;
}

template <class T> T* Engine::FindState() {
    std::size_t n = TypeNumber<T>();
    return n < byType_.size() && byType_[n] ? &static_cast<Holder<T>*>(byType_[n])->value : nullptr;
}

} // namespace Velmora::Platform
