#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Routine.h"

namespace Velmora::Platform {

class Object;
class Scene;

// Base of every engine and game component. The engine calls the steps below; every call is
// guarded, so an exception is logged and the frame goes on.
//  creation  - when the component first finds its object active (at once when added to an active
//              object; deferred on an inactive one)
//  enable / disable - whenever it becomes / stops being active and enabled
//  start     - once, before its first per-frame step
//  destruction - when destroyed (after disable)
class Component : public Tracked {
  public:
    Object& GetObject() const { return *object_; }
    Scene& GetScene() const;
    template <class T> Handle<T> HandleAs() const { return Handle<T>(static_cast<const T*>(this)); }

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    bool IsCreated() const { return created_; }
    bool HasStarted() const { return started_; }
    bool IsDestroyPending() const { return destroyPending_; }
    std::string TypeName() const;

    // Routines run while the object is active; deactivating or destroying it stops them.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& routine);
    void StopAllRoutines();

    // Host messages: operations this component answers, by name, with one text argument.
    void AnswerMessage(std::string operation, std::function<void(const std::string&)> handler);
    bool Answers(std::string_view operation) const;

  protected:
    Component() = default;
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    virtual void OnUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnFocusChanged(bool /*hasFocus*/) {}

  private:
    friend class Object;
    friend class Scene;
    friend class SceneLoader;
    Object* object_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool enableNotified_ = false;
    bool started_ = false;
    bool destroyPending_ = false;
    std::vector<std::pair<std::string, std::function<void(const std::string&)>>> messages_;
};

} // namespace Velmora::Platform
