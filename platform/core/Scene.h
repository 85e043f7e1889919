#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Result.h"
#include "platform/core/Routine.h"
#include "platform/core/Time.h"

namespace Velmora::Platform {

struct SceneLoadOptions {
    bool runAfterLoadHooks = true;
    // Where {"include": "Pieces/X.json"} entries are looked up; LoadFile uses the scene file's
    // folder when this is empty. Text loaded with no folder cannot include pieces.
    std::string includeFolder;
};

// Per-scene state of a platform module (input state, render device...), made on first use.
struct SceneExtension {
    virtual ~SceneExtension() = default;
};

// A scene: a forest of objects plus object templates, the frame loop, routines, messages.
// Made within an Engine and destroyed before it; the engine's most recently made scene is
// Scene::Current(), which the game's services use.
class Scene {
  public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    static Scene* Current();

    // Objects.
    Object* CreateObject(std::string name, Object* parent = nullptr);
    Object* CreateTemplate(std::string name); // an inactive prefab, kept for cloning
    // Deferred to the end of the frame; a second call is harmless.
    void Destroy(Object* object);
    void Destroy(Component* component);
    void DestroyImmediate(Object* object);
    void DestroyImmediate(Component* component);
    // Copies a subtree with its components and field values; references that pointed inside the
    // subtree point into the copy. The copy keeps the source's own active flag.
    Object* Instantiate(const Object& source, Object* parent = nullptr);

    const std::vector<std::unique_ptr<Object>>& Roots() const { return roots_; }
    const std::vector<std::unique_ptr<Object>>& Templates() const { return templates_; }

    // Scene-wide lookups skip templates; depth-first pre-order over the roots.
    Object* Find(std::string_view name, Inactive inactive = Inactive::Skip,
                 NameMatch match = NameMatch::Exact) const;
    Object* FindPath(std::string_view path) const; // "Root/Child", inactive included
    Object* FindTemplate(std::string_view name) const;
    template <class T> T* FindComponent(Inactive inactive = Inactive::Skip) const;
    template <class T> std::vector<T*> FindComponents(Inactive inactive = Inactive::Skip) const;

    // Frames.
    void Step(float unscaledDeltaTime); // one frame with this frame time (tests, scripted runs)
    void RunFrame();                    // one frame timed by the clock
    void SetClock(Clock* clock);        // null: the steady clock
    float UnscaledDeltaTime() const { return delta_; }
    double RealTime() const { return realTime_; }
    std::uint64_t FrameCount() const { return frame_; }
    float TimeScale() const { return timeScale_; }
    void SetTimeScale(float s) { timeScale_ = s; }
    bool InFrame() const { return inFrame_; }

    // Host messages: queued (from any thread) and delivered at the start of the next frame to the
    // component of the named active object that answers the operation.
    void PostMessage(std::string objectName, std::string operation, std::string argument);
    void PostFocus(bool hasFocus);
    bool HasFocus() const { return hasFocus_; }
    Event<bool> FocusChanged; // after the components' focus steps
    Event<> ShuttingDown;     // first thing in Shutdown

    // Orderly end: ShuttingDown, then every object destroyed with its disable/destroy steps.
    void Shutdown();

    // Loading: objects built and fields set; after-load hooks; then creation and enable steps.
    // A failure says "file: place: what".
    Result<void> LoadFile(const std::string& path, SceneLoadOptions options = {});
    Result<void> LoadText(std::string_view text, std::string_view sourceName, SceneLoadOptions options = {});
    static void AddAfterLoadHook(std::string name, std::function<void(Scene&)> hook);

    RoutineScheduler& Routines() { return routines_; }

    template <class T> T& Extension();
    static void AddPhaseHook(FramePhase phase, std::function<void(Scene&)> hook);

    // Runs engine-to-game calls: exceptions are logged with what was being done, never rethrown.
    template <class F>
    static bool Guard(std::string_view what, const Object* context, const Component* component, F&& f);

  private:
    friend class Object;
    friend class Component;
    friend class SceneLoader;

    void Advance(float unscaledDeltaTime, double realTime); // one frame
    void AttachRoot(std::unique_ptr<Object> o);
    std::unique_ptr<Object> Detach(Object* o);
    void OnActiveChanged(Object* o, bool nowActive);
    void AddedComponent(Component* c);
    void CreateAndEnable(Component* c);
    void Disable(Component* c);
    void DestroyComponentNow(Component* c);
    void DestroyObjectNow(Object* o);
    void ActivateAll(); // the launch walk: creation and enable of every active component
    // The enabled components of active objects in tree order, rebuilt only after the tree, an
    // active flag, a component list or an enabled flag changed. Each phase keeps the list it
    // started with, so a rebuild during a phase leaves that phase's list alone.
    using ComponentList = std::vector<Handle<Component>>;
    std::shared_ptr<const ComponentList> ActiveComponents();
    void TreeChanged() { ++treeVersion_; }
    bool StillActive(const ComponentList& list, const Component& c) const; // c taken from list
    void DeliverMessages();
    void RunPhaseHooks(FramePhase phase);
    static void GuardLog(std::string_view what, const Object* context, const std::type_info* component,
                         const char* message);

    Engine& engine_;
    std::vector<std::unique_ptr<Object>> roots_;
    std::vector<std::unique_ptr<Object>> templates_;
    std::vector<std::uint64_t> pendingDestroy_;
    std::shared_ptr<ComponentList> active_;
    std::uint64_t treeVersion_ = 1;
    std::uint64_t activeVersion_ = 0;
    struct FoundComponents {
        std::uint64_t version = 0;
        std::vector<void*> items; // each a T* of the type it is kept under
    };
    mutable std::unordered_map<std::type_index, FoundComponents> found_[2]; // by Inactive::Skip, Include
    RoutineScheduler routines_;
    std::unordered_map<std::type_index, std::unique_ptr<SceneExtension>> extensions_;
    Clock* clock_ = nullptr;
    double lastClock_ = -1;
    double clockOrigin_ = 0; // the clock's reading at real time 0
    float delta_ = 0;
    double realTime_ = 0;
    std::uint64_t frame_ = 0;
    float timeScale_ = 1;
    bool inFrame_ = false;
    int suspended_ = 0; // building or loading: component steps wait
    bool hasFocus_ = true;
    bool shutDown_ = false;

    struct Message {
        std::string object, operation, argument;
        bool isFocus = false;
        bool focus = false;
    };
    std::mutex messageMutex_;
    std::vector<Message> messages_;
};

template <class T> T* Scene::FindComponent(Inactive inactive) const {
    for (auto& r : roots_)
        if (auto* t = r->GetComponentInChildren<T>(inactive)) return t;
    return nullptr;
}

// Platform modules ask for these every frame; walking every object and testing the type of
// every component is the costly part, and its result holds until the tree changes.
template <class T> std::vector<T*> Scene::FindComponents(Inactive inactive) const {
    FoundComponents& found = found_[inactive == Inactive::Include][std::type_index(typeid(T))];
    if (found.version != treeVersion_) {
        found.items.clear();
        for (auto& r : roots_)
            for (T* t : r->GetComponentsInChildren<T>(inactive))
                found.items.push_back(t);
        found.version = treeVersion_;
    }
    std::vector<T*> out;
    out.reserve(found.items.size());
    for (void* p : found.items)
        out.push_back(static_cast<T*>(p));
    return out;
}

template <class T> T& Scene::Extension() {
    auto& slot = extensions_[std::type_index(typeid(T))];
    if (!slot) slot = std::make_unique<T>();
    return static_cast<T&>(*slot);
}

template <class F>
bool Scene::Guard(std::string_view what, const Object* context, const Component* component, F&& f) {
    // The call may destroy the context or the component: the log only names what still lives.
    Handle<Object> contextAlive(context);
    const std::type_info* type = component ? &typeid(*component) : nullptr;
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        GuardLog(what, contextAlive.Get(), type, e.what());
    } catch (...) {
        GuardLog(what, contextAlive.Get(), type, "unknown exception");
    }
    return false;
}

} // namespace Velmora::Platform
