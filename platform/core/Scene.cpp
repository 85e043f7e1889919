/*
 * Runs a scene from construction to shutdown: builds and tears down the object tree, calls
 * component steps in a fixed order and advances frames. RunFrame and Step both end in Advance,
 * which delivers queued messages, then runs start, update and late update steps, hooks, routine
 * waits and deferred destruction. The component phases share a list from ActiveComponents that
 * stays current while treeVersion_ stands still, so tree edits must call TreeChanged. A step may
 * destroy almost anything, so the code keeps Handles and asks them again after each call. Steps,
 * hooks and message handlers run inside Guard, so one that throws does not end the frame.
 */
#include "platform/core/Scene.h"

#include <algorithm>
#include <chrono>

#include "platform/core/ComponentRegistry.h"

namespace Velmora::Platform {

namespace {
SteadyClock& DefaultClock() {
    // Built on the first call and then shared by the scenes that have no clock set.
    static SteadyClock c;
    return c;
}
} // namespace

double SteadyClock::NowSeconds() {
    using namespace std::chrono;
    // The steady clock's starting point is arbitrary, so only differences between readings mean
    // anything; RunFrame subtracts clockOrigin_ for that reason.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

Scene::Scene() : engine_(Engine::Get()) {
    engine_.SetCurrentScene(this);
}

Scene::~Scene() {
    // Comes before the current scene is cleared, so disable and destroy steps can still reach this
    // scene through Current().
    Shutdown();
    // A scene made later may have become the current one, and it must stay so.
    if (engine_.CurrentScene() == this) engine_.SetCurrentScene(nullptr);
}

Scene* Scene::Current() {
    Engine* e = Engine::Current();
    return e ? e->CurrentScene() : nullptr;
}

Object* Scene::CreateObject(std::string name, Object* parent) {
    std::unique_ptr<Object> o(new Object(this, std::move(name)));
    // Taken before the move below, which leaves o empty.
    Object* raw = o.get();
    TreeChanged();
    if (parent) {
        raw->parent_ = parent;
        parent->children_.push_back(std::move(o));
    } else {
        roots_.push_back(std::move(o));
    }
    return raw;
}

Object* Scene::CreateTemplate(std::string name) {
    std::unique_ptr<Object> o(new Object(this, std::move(name)));
    o->templateRoot_ = true;
    Object* raw = o.get();
    // No TreeChanged is needed: the cached component lists are walked from roots_ alone, so a new
    // template cannot make them stale.
    templates_.push_back(std::move(o));
    return raw;
}

void Scene::AttachRoot(std::unique_ptr<Object> o) {
    TreeChanged();
    // Detach reads the same flag to choose the list it searches, so the flag must not change while
    // the object is a root.
    if (o->templateRoot_)
        templates_.push_back(std::move(o));
    else
        roots_.push_back(std::move(o));
}

std::unique_ptr<Object> Scene::Detach(Object* o) {
    TreeChanged();
    auto& list = o->parent_ ? o->parent_->children_ : (o->templateRoot_ ? templates_ : roots_);
    // From the back: tear-down goes last to first, so each object is found at once and
    // shutting down stays linear in the number of roots.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (it->get() == o) {
            // Ownership leaves the list first, so the erase drops an empty pointer and the object
            // lives on with the caller.
            auto owned = std::move(*it);
            // A reverse iterator's base() lies one past its element. With three roots and it at
            // the last, it.base() is the end and std::next(it).base() is index 2, the one to
            // erase.
            list.erase(std::next(it).base());
            o->parent_ = nullptr;
            return owned;
        }
    return nullptr;
}

// Deactivation and activation reach only the objects whose own flags let the change through.
// Deactivation and activation reach only the objects whose own flags let the change through.
// Steps may destroy, add or remove anything, this object included: both lists are walked as
// handles taken before the first step.
void Scene::OnActiveChanged(Object* o, bool nowActive) {
    // While a scene is built, creation waits; components already running still get disabled.
    if (suspended_ > 0 && nowActive) return;
    Handle<Object> self(o);
    std::vector<Handle<Component>> comps;
    comps.reserve(o->components_.size());
    for (auto& c : o->components_)
        comps.emplace_back(c.get());
    for (auto& hc : comps) {
        Component* c = hc.Get();
        // An earlier step may have destroyed this component or moved it to another object.
        if (!c || c->object_ != o) continue;
        if (nowActive)
            CreateAndEnable(c);
        else
            Disable(c);
        if (!self || o->ActiveInHierarchy() != nowActive) return; // a step flipped it back
    }
    std::vector<Handle<Object>> kids;
    kids.reserve(o->children_.size());
    for (auto& k : o->children_)
        kids.emplace_back(k.get());
    for (auto& hk : kids) {
        Object* k = hk.Get();
        if (k && k->parent_ == o && k->activeSelf_) OnActiveChanged(k, nowActive);
        if (!self || o->ActiveInHierarchy() != nowActive) return;
    }
}

void Scene::AddedComponent(Component* c) {
    if (suspended_ > 0 || c->object_->Dying()) return;
    // On an inactive object nothing runs yet; creation comes when OnActiveChanged reaches the
    // component.
    if (c->object_->ActiveInHierarchy()) CreateAndEnable(c);
}

void Scene::CreateAndEnable(Component* c) {
    Handle<Component> h(c);
    if (c->destroyPending_) return;
    if (!c->created_) {
        // Set before the call, so an activation from inside OnCreate does not run it twice, and an
        // OnCreate that throws is not tried again.
        c->created_ = true;
        Guard("creation", c->object_, c, [&] { c->OnCreate(); });
        if (!h) return;
    }
    // Read only after OnCreate, which may have disabled the component or deactivated its object.
    if (c->enabled_ && !c->enableNotified_ && c->object_->ActiveInHierarchy()) {
        // Pairs the steps: OnDisable runs only while this flag is set, so a component that was
        // never enabled gets no disable step.
        c->enableNotified_ = true;
        Guard("enable", c->object_, c, [&] { c->OnEnable(); });
    }
}

void Scene::Disable(Component* c) {
    std::uint64_t id = c->Id(); // the disable step may destroy c
    if (c->enableNotified_) {
        c->enableNotified_ = false;
        Guard("disable", c->object_, c, [&] { c->OnDisable(); });
    }
    routines_.StopAllOwnedBy(id);
}

void Scene::Destroy(Object* object) {
    if (!object || object->destroyPending_) return;
    object->destroyPending_ = true;
    // The id is queued, not the pointer, because the object may be freed before the end of the
    // frame.
    pendingDestroy_.push_back(object->Id());
}

void Scene::Destroy(Component* component) {
    if (!component || component->destroyPending_) return;
    component->destroyPending_ = true;
    pendingDestroy_.push_back(component->Id());
}

void Scene::DestroyImmediate(Object* object) {
    if (object) DestroyObjectNow(object);
}

void Scene::DestroyImmediate(Component* component) {
    if (component) DestroyComponentNow(component);
}

void Scene::DestroyComponentNow(Component* c) {
    Handle<Component> h(c);
    // Read now, since c may be gone after the steps below.
    Object* o = c->object_;
    c->destroyPending_ = true; // its own steps can neither re-enable it nor start routines
    if (c->enableNotified_) {
        c->enableNotified_ = false;
        Guard("disable", o, c, [&] { c->OnDisable(); });
    }
    routines_.StopAllOwnedBy(h.Id());
    if (h && c->created_) {
        // Cleared first, so a nested destruction from within OnDestroy does not call it again.
        c->created_ = false;
        Guard("destruction", o, c, [&] { c->OnDestroy(); });
    }
    // A step destroyed the component itself; the nested call has already removed it from the list,
    // and c no longer points to anything.
    if (!h) return;
    auto& list = o->components_;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == c) {
            // Held until the end of this block, so the list no longer has the component, and the
            // tree version has moved on, by the time its destructor runs.
            auto owned = std::move(*it);
            list.erase(it);
            TreeChanged();
            break;
        }
}

void Scene::DestroyObjectNow(Object* o) {
    Handle<Object> h(o);
    // Steps first, for the whole subtree, while everything is still in place. Components the
    // steps add to the dying subtree are never created; the ones here can no longer be enabled
    // or start routines.
    std::vector<Handle<Component>> comps;
    o->Walk([&](Object& x) {
        x.destroyPending_ = true;
        x.dying_ = true;
        for (auto& c : x.components_) {
            c->destroyPending_ = true;
            comps.emplace_back(c.get());
        }
    });
    // Two passes, so every disable step in the subtree comes before the first destroy step.
    // Components A and B run as: A disable, B disable, A destroy, B destroy.
    for (auto& hc : comps) {
        Component* c = hc.Get();
        if (!c) continue;
        if (c->enableNotified_) {
            c->enableNotified_ = false;
            Guard("disable", c->object_, c, [&] { c->OnDisable(); });
        }
        // Uses the id in the handle, because OnDisable may have freed c.
        routines_.StopAllOwnedBy(hc.Id());
    }
    for (auto& hc : comps) {
        Component* c = hc.Get();
        if (c && c->created_) {
            c->created_ = false;
            Guard("destruction", c->object_, c, [&] { c->OnDestroy(); });
        }
    }
    if (!h) return;
    // The subtree is freed when owned goes out of scope, after it has left its parent's or root
    // list.
    auto owned = Detach(o);
}

Object* Scene::Find(std::string_view name, Inactive inactive, NameMatch match) const {
    for (auto& r : roots_) {
        // Skips the whole tree under an inactive root, since nothing below it counts as active.
        if (inactive == Inactive::Skip && !r->activeSelf_) continue;
        if (NamesEqual(r->name_, name, match)) return r.get();
        if (Object* f = r->FindDescendant(name, inactive, match)) return f;
    }
    return nullptr;
}

Object* Scene::FindPath(std::string_view path) const {
    auto slash = path.find('/');
    // Without a slash the count is npos and head is the whole path. "Root/A/B" gives head "Root"
    // and passes "A/B" on to that root.
    std::string_view head = path.substr(0, slash);
    // The first root with the name decides the result; a later root of the same name is not tried.
    for (auto& r : roots_)
        if (r->name_ == head)
            return slash == std::string_view::npos ? r.get() : r->FindPath(path.substr(slash + 1));
    return nullptr;
}

Object* Scene::FindTemplate(std::string_view name) const {
    for (auto& t : templates_)
        if (t->name_ == name) return t.get();
    return nullptr;
}

std::shared_ptr<const Scene::ComponentList> Scene::ActiveComponents() {
    if (active_ && activeVersion_ == treeVersion_) return active_;
    // A use count above 1 means a phase is still walking the old list, so a new one is made
    // instead of clearing it under that loop. Otherwise the vector is reused with its capacity.
    if (!active_ || active_.use_count() > 1) active_ = std::make_shared<ComponentList>();
    activeVersion_ = treeVersion_;
    ComponentList& out = *active_;
    out.clear();
    for (auto& r : roots_)
        r->Walk(
            [&](Object& o) {
                for (auto& c : o.components_)
                    if (c->enabled_) out.emplace_back(c.get());
            },
            Inactive::Skip);
    return active_;
}

bool Scene::StillActive(const ComponentList& list, const Component& c) const {
    // Nothing changed since the list was walked: every live entry is still active and enabled.
    if (&list == active_.get() && activeVersion_ == treeVersion_) return c.created_;
    // For an older list, or after a change to the tree, being listed proves nothing, so the
    // component's present state is checked.
    return c.IsActiveAndEnabled();
}

void Scene::SetClock(Clock* clock) {
    clock_ = clock;
    // A negative value means there is no earlier reading, so the next RunFrame sets a new origin
    // instead of measuring a jump between two clocks.
    lastClock_ = -1;
}

// Real time is read off the clock, not summed from rounded frame times, so a wait of N seconds
// ends in the first frame the clock says is N seconds on.
void Scene::RunFrame() {
    Clock& c = clock_ ? *clock_ : DefaultClock();
    double now = c.NowSeconds();
    // Keeps real time continuous across a clock change. With realTime_ at 5 and a first reading of
    // 100, the origin is 95 and dt is 0; a next reading of 100.5 gives dt 0.5 and real time 5.5.
    if (lastClock_ < 0) clockOrigin_ = now - realTime_;
    double dt = lastClock_ < 0 ? 0.0 : std::max(0.0, now - lastClock_);
    lastClock_ = now;
    // The max keeps real time from going back, whether the clock did or Step calls had moved
    // realTime_ ahead of it.
    Advance(float(dt), std::max(realTime_, now - clockOrigin_));
}

void Scene::Step(float dt) {
    // The test is false for NaN as well as for negatives, so both become 0.
    dt = dt > 0 ? dt : 0;
    Advance(dt, realTime_ + dt);
}

void Scene::Advance(float dt, double realTime) {
    if (shutDown_) return;
    inFrame_ = true;
    delta_ = dt;
    realTime_ = realTime;
    ++frame_;
    routines_.BeginFrame(frame_, realTime_);

    // Comes before the start pass, so a handler can be called on a component whose OnStart has not
    // run yet.
    DeliverMessages();
    RunPhaseHooks(FramePhase::Input);

    // Start steps; components that appear during a start step get theirs in the same pass.
    for (int pass = 0; pass < 16; ++pass) {
        // Another pass follows only if this one started something. After 16 passes, components
        // still not started wait for the next frame, and the started_ tests below keep them out of
        // update and late update.
        bool any = false;
        auto list = ActiveComponents();
        for (auto& h : *list) {
            Component* c = h.Get();
            if (!c || c->started_ || !StillActive(*list, *c) || c->destroyPending_) continue;
            // Set before the call, so an OnStart that throws is not repeated every frame.
            c->started_ = true;
            any = true;
            Guard("start", c->object_, c, [&] { c->OnStart(); });
        }
        if (!any) break;
    }

    auto updating = ActiveComponents();
    for (auto& h : *updating) {
        Component* c = h.Get();
        if (c && c->started_ && StillActive(*updating, *c))
            Guard("update", c->object_, c, [&] { c->OnUpdate(); });
    }
    // Between update and late update, so late update steps see what the resumed routines changed.
    routines_.ResumeFrameWaits();
    auto lateUpdating = ActiveComponents();
    for (auto& h : *lateUpdating) {
        Component* c = h.Get();
        if (c && c->started_ && StillActive(*lateUpdating, *c))
            Guard("late update", c->object_, c, [&] { c->OnLateUpdate(); });
    }
    RunPhaseHooks(FramePhase::Layout);
    RunPhaseHooks(FramePhase::Render);
    routines_.ResumeEndOfFrame();

    // Deferred destructions; destructions requested meanwhile are applied too.
    for (std::size_t i = 0; i < pendingDestroy_.size(); ++i) {
        // Indexed, because the destruction steps may append to this vector and move its storage.
        Tracked* t = Tracked::Resolve(pendingDestroy_[i]);
        if (auto* o = dynamic_cast<Object*>(t))
            DestroyObjectNow(o);
        else if (auto* c = dynamic_cast<Component*>(t))
            DestroyComponentNow(c);
    }
    pendingDestroy_.clear();
    // Runs after the queue is cleared, so a destruction requested by these hooks waits until the
    // end of the next frame.
    RunPhaseHooks(FramePhase::AfterFrame);
    inFrame_ = false;
}

void Scene::PostMessage(std::string objectName, std::string operation, std::string argument) {
    std::lock_guard<std::mutex> lock(messageMutex_);
    messages_.push_back({std::move(objectName), std::move(operation), std::move(argument)});
}

void Scene::PostFocus(bool hasFocus) {
    std::lock_guard<std::mutex> lock(messageMutex_);
    Message m;
    m.isFocus = true;
    m.focus = hasFocus;
    // Focus changes share the queue with messages, so the two are delivered in the order they were
    // posted.
    messages_.push_back(std::move(m));
}

void Scene::DeliverMessages() {
    std::vector<Message> batch;
    {
        std::lock_guard<std::mutex> lock(messageMutex_);
        // Handlers run on the swapped-out batch with the lock released, so one may post again
        // without deadlock; its message is delivered in the next frame.
        batch.swap(messages_);
    }
    for (auto& m : batch) {
        if (m.isFocus) {
            // Repeats are dropped: with focus held, a queue of false, false, true notifies twice.
            if (m.focus == hasFocus_) continue;
            // Set before the steps, so HasFocus() agrees with the value they are given.
            hasFocus_ = m.focus;
            auto list = ActiveComponents();
            for (auto& h : *list) {
                Component* c = h.Get();
                if (c && StillActive(*list, *c))
                    Guard("focus change", c->object_, c, [&] { c->OnFocusChanged(m.focus); });
            }
            Guard("focus change", nullptr, nullptr, [&] { FocusChanged.Invoke(m.focus); });
            continue;
        }
        Object* target = Find(m.object);
        Component* answer = nullptr;
        if (target)
            for (auto& c : target->components_)
                if (c->Answers(m.operation)) {
                    // The first component that answers takes the message; later ones on the same
                    // object do not get it.
                    answer = c.get();
                    break;
                }
        if (!answer) {
            Log::Warning("[Scene] message " + m.operation + " dropped: no active object \"" + m.object +
                         "\" answers it");
            continue;
        }
        for (auto& [op, fn] : answer->messages_)
            if (op == m.operation) {
                // A copy, since the handler may destroy its component and the messages_ entry with
                // it.
                auto handler = fn;
                Guard("message " + m.operation, target, answer, [&] { handler(m.argument); });
                break;
            }
    }
}

void Scene::Shutdown() {
    if (shutDown_) return;
    // Set before the event, so a Shutdown or a frame started from a handler returns at once.
    shutDown_ = true;
    Guard("shutdown", nullptr, nullptr, [&] { ShuttingDown.Invoke(); });
    // Takes the last root each time and tests again, so objects that destroy steps add as roots
    // are destroyed too.
    while (!roots_.empty())
        DestroyObjectNow(roots_.back().get());
    // Templates too: an object moved into one keeps the components it created.
    while (!templates_.empty())
        DestroyObjectNow(templates_.back().get());
}

void Scene::AddPhaseHook(FramePhase phase, std::function<void(Scene&)> hook) {
    // The engine keeps the hooks and each scene reads them from there, so a hook is not tied to
    // the scene that is current now.
    Engine::Get().AddPhaseHook(phase, std::move(hook));
}

// By index and on a copy: a hook may add hooks, which can move the list.
void Scene::RunPhaseHooks(FramePhase phase) {
    auto& hooks = engine_.Phases();
    for (std::size_t i = 0; i < hooks.size(); ++i) {
        if (hooks[i].first != phase) continue;
        auto hook = hooks[i].second;
        Guard("engine phase", nullptr, nullptr, [&] { hook(*this); });
    }
}

void Scene::GuardLog(std::string_view what, const Object* context, const std::type_info* component,
                     const char* message) {
    std::string text = "[Engine] " + std::string(what);
    if (component) {
        // Prefers the registered name and falls back to the type's own name from typeid, giving
        // text such as "[Engine] update of Door failed: reason".
        const ComponentType* type = ComponentRegistry::Find(std::type_index(*component));
        text += " of " + (type ? type->name : std::string(component->name()));
    }
    text += " failed: ";
    text += message;
    Log::Error(text, context);
}

float Time::UnscaledDeltaTime() {
    return Scene::Current() ? Scene::Current()->UnscaledDeltaTime() : 0.0f;
}
float Time::DeltaTime() {
    // Only this value is scaled: a frame of 0.02 at scale 0.5 gives 0.01, and scale 0 gives 0
    // while RealTime goes on.
    return Scene::Current() ? Scene::Current()->UnscaledDeltaTime() * TimeScale() : 0.0f;
}
double Time::RealTime() {
    return Scene::Current() ? Scene::Current()->RealTime() : 0.0;
}
std::uint64_t Time::FrameCount() {
    return Scene::Current() ? Scene::Current()->FrameCount() : 0;
}
float Time::TimeScale() {
    // Without a scene the scale is the neutral 1, not 0 as for the times above.
    return Scene::Current() ? Scene::Current()->TimeScale() : 1.0f;
}
void Time::SetTimeScale(float s) {
    // The scale belongs to the scene: with none the call has no effect, and a new scene starts at
    // 1.
    if (Scene::Current()) Scene::Current()->SetTimeScale(s);
}

} // namespace Velmora::Platform
