/*
 * Implements what components share: switching on and off, starting and stopping routines through
 * their scene, and a list of named message handlers. Callbacks run through Scene::Guard, and most
 * calls here need the component to be attached to an object.
 */
#include "platform/core/Component.h"

#include <algorithm>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Scene.h"

namespace Velmora::Platform {

Scene& Component::GetScene() const {
    return object_->GetScene();
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && created_ && object_->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    GetScene().TreeChanged();
    // Before creation or on an inactive object only the flag changes, and no callback runs here.
    if (!created_ || !object_->ActiveInHierarchy()) return;
    // enableNotified_ keeps the callbacks paired: OnDisable runs only after an enable was
    // notified. It is set before the call, so a nested SetEnabled already sees the new state.
    if (enabled && !enableNotified_ && !destroyPending_) {
        enableNotified_ = true;
        Scene::Guard("enable", object_, this, [&] { OnEnable(); });
    } else if (!enabled && enableNotified_) {
        enableNotified_ = false;
        Scene::Guard("disable", object_, this, [&] { OnDisable(); });
    }
}

std::string Component::TypeName() const {
    return ComponentRegistry::NameOf(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (destroyPending_) {
        Log::Warning("[Scene] routine not started: " + TypeName() + " is being destroyed", object_);
        return {};
    }
    // Only the object's activity counts here; a disabled component on an active object may still
    // start routines.
    if (!object_->ActiveInHierarchy()) {
        Log::Warning("[Scene] routine not started: " + TypeName() + " is on an inactive object", object_);
        return {};
    }
    return GetScene().Routines().Start(this, std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& routine) {
    GetScene().Routines().Stop(routine.Id());
}

void Component::StopAllRoutines() {
    GetScene().Routines().StopAllOwnedBy(Id());
}

void Component::AnswerMessage(std::string operation, std::function<void(const std::string&)> handler) {
    // One handler per operation: answering the same name again replaces the earlier handler.
    for (auto& [op, h] : messages_)
        if (op == operation) {
            h = std::move(handler);
            return;
        }
    messages_.emplace_back(std::move(operation), std::move(handler));
}

bool Component::Answers(std::string_view operation) const {
    return std::any_of(messages_.begin(), messages_.end(), [&](auto& m) { return m.first == operation; });
}

} // namespace Velmora::Platform
