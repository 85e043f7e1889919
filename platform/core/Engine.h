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

    static Engine* Current();
    // Current(), which must exist: every engine call below the program needs one.
    static Engine& Get();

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
    struct Slot {
        virtual ~Slot() = default;
    };
    template <class T> struct Holder : Slot {
        T value;
    };

    Engine* previous_ = nullptr;
    ComponentRegistry components_;
    AfterLoadHooks afterLoad_;
    PhaseHooks phases_;
    Scene* scene_ = nullptr;
    std::unordered_map<std::type_index, Slot*> byType_;
    std::vector<std::pair<std::type_index, std::unique_ptr<Slot>>> made_; // destroyed last first
};

template <class T> T& Engine::State() {
    if (T* found = FindState<T>()) return *found;
    // Entered only once made: T's constructor may ask for other states, which are then made (and
    // so destroyed) around it.
    auto holder = std::make_unique<Holder<T>>();
    Holder<T>* raw = holder.get();
    made_.emplace_back(std::type_index(typeid(T)), std::move(holder));
    byType_[std::type_index(typeid(T))] = raw;
    return raw->value;
}

template <class T> T* Engine::FindState() {
    auto it = byType_.find(std::type_index(typeid(T)));
    return it == byType_.end() ? nullptr : &static_cast<Holder<T>*>(it->second)->value;
}

} // namespace Velmora::Platform
