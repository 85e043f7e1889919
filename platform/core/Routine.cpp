/*
 * Runs coroutines for components: the scheduler owns the registered frames in a table keyed by id
 * and resumes each until it ends or is stopped. Start runs a routine to its first wait; the
 * awaiters record what it waits for through SetWait, and ResumeFrameWaits or ResumeEndOfFrame
 * brings it back when that is due. A routine waiting for another joins that one's waiter list, and
 * Finish resumes it with the other's error. Resumed code may start or stop routines, so entries
 * are looked up again by id afterwards.
 */
#include "platform/core/Routine.h"

#include <utility>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"

namespace Velmora::Platform {

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        // A Routine owns its frame until Release. The old frame is destroyed before the new one is
        // taken, and the source is emptied so that the frame is not destroyed twice.
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (h_) h_.destroy();
}

Routine::NestedAwaiter Routine::operator co_await() && {
    return NestedAwaiter(std::move(*this));
}

bool RoutineHandle::IsRunning() const {
    return scheduler_ && scheduler_->IsRunning(id_);
}

RoutineHandle::Awaiter RoutineHandle::operator co_await() const {
    return Awaiter{scheduler_, id_};
}

RoutineScheduler::~RoutineScheduler() {
    // The first entry is fetched afresh each turn, since killing one routine can remove others
    // nested in it.
    while (!entries_.empty())
        Kill(entries_.begin()->first);
}

RoutineScheduler::Entry* RoutineScheduler::Find(std::uint64_t id) const {
    auto it = entries_.find(id);
    return it == entries_.end() ? nullptr : it->second.get();
}

bool RoutineScheduler::IsRunning(std::uint64_t id) const {
    Entry* e = Find(id);
    // A routine marked to stop counts as ended, even while its body is still on the stack.
    return e && !e->stopRequested;
}

std::uint64_t RoutineScheduler::Register(std::uint64_t ownerId, Routine routine) {
    auto e = std::make_unique<Entry>();
    e->id = ++nextId_;
    e->ownerId = ownerId;
    e->h = routine.Release();
    // The awaiters read both the scheduler and the id from the promise, so these must be set
    // before the first resume.
    e->h.promise().scheduler = this;
    e->h.promise().id = e->id;
    std::uint64_t id = e->id;
    entries_.emplace(id, std::move(e));
    return id;
}

// The body runs up to its first wait before this returns, so the handle may already belong to an
// ended routine. A routine without an owner is filed under owner id 0.
RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
    if (!routine.Valid()) return {};
    std::uint64_t id = Register(owner ? owner->Id() : 0, std::move(routine));
    Resume(id);
    return RoutineHandle(this, id);
}

// Returns true when the routine ended during this call, and false when it is suspended again, is
// unknown or was already running.
bool RoutineScheduler::Resume(std::uint64_t id) {
    Entry* e = Find(id);
    if (!e || e->running) return false;
    // While this is set, Kill only marks the entry instead of destroying a frame that is
    // executing; the mark is acted on below, once the body has suspended.
    e->running = true;
    e->wait = Wait::None;
    e->h.resume();
    e = Find(id);
    if (!e) return true;
    e->running = false;
    if (e->h.done()) {
        Finish(id);
        return true;
    }
    if (e->stopRequested) {
        Kill(id);
        return true;
    }
    return false;
}

void RoutineScheduler::Finish(std::uint64_t id) {
    auto it = entries_.find(id);
    if (it == entries_.end()) return;
    // The entry leaves the table before its frame is destroyed and its waiters run, so calls made
    // from there no longer find it. The local pointer keeps the waiter list alive for the loop.
    std::unique_ptr<Entry> e = std::move(it->second);
    entries_.erase(it);
    // The error is stored in the promise, which goes away with the frame, so it is copied out
    // first.
    std::exception_ptr error = e->h.promise().error;
    e->h.destroy();
    bool handed = false;
    for (std::uint64_t w : e->waiters) {
        Entry* we = Find(w);
        // A waiter may have ended, been stopped or moved on since it joined the list; only those
        // still waiting on a routine are resumed.
        if (!we || we->stopRequested || we->wait != Wait::Other) continue;
        we->childError = error;
        handed = true;
        Resume(w);
    }
    // An error is logged only if no waiter received it. The owner is resolved by id because the
    // component may be gone by now.
    if (error && !handed) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& ex) {
            auto* owner = dynamic_cast<Component*>(Tracked::Resolve(e->ownerId));
            Log::Error(std::string("[Engine] routine of ") +
                           (owner ? owner->TypeName() : "a destroyed component") + " failed: " + ex.what(),
                       owner ? &owner->GetObject() : nullptr);
        } catch (...) {
            Log::Error("[Engine] routine failed: unknown exception");
        }
    }
}

void RoutineScheduler::Kill(std::uint64_t id) {
    auto it = entries_.find(id);
    if (it == entries_.end()) return;
    if (it->second->running) {
        it->second->stopRequested = true;
        return;
    }
    std::unique_ptr<Entry> e = std::move(it->second);
    entries_.erase(it);
    // Waiters of a stopped routine go on at the next frame phase, as if it had ended.
    for (std::uint64_t w : e->waiters)
        if (Entry* we = Find(w); we && we->wait == Wait::Other) we->wait = Wait::Ready;
    e->h.destroy(); // runs the frame's destructors, which may stop nested routines
}

void RoutineScheduler::Stop(std::uint64_t id) {
    Kill(id);
}

void RoutineScheduler::StopAllOwnedBy(std::uint64_t ownerId) {
    std::vector<std::uint64_t> ids;
    for (auto& [id, e] : entries_)
        if (e->ownerId == ownerId) {
            ids.push_back(id);
            // All are marked before the first is killed, so code run by one frame's destructors
            // already sees the others as stopped. A routine that is running now is ended by
            // whoever resumed it.
            e->stopRequested = true;
        }
    for (std::uint64_t id : ids) {
        if (Entry* e = Find(id)) {
            if (e->running) continue;
            Kill(id);
        }
    }
}

void RoutineScheduler::SetWait(Routine::HandleType h, Wait w, double seconds) {
    Entry* e = Find(h.promise().id);
    if (!e) return;
    e->wait = w;
    // The current frame and end-of-frame generation are noted so that a wait cannot come due in
    // the same pass that began it.
    e->waitFrame = frame_;
    e->waitEof = eofGeneration_;
    e->wakeAt = realTime_ + seconds;
}

void RoutineScheduler::ResumeFrameWaits() {
    // Resuming can add or remove entries, so the pass goes over a copy of the ids and looks each
    // one up again.
    std::vector<std::uint64_t> ids;
    ids.reserve(entries_.size());
    for (auto& [id, e] : entries_)
        ids.push_back(id);
    for (std::uint64_t id : ids) {
        Entry* e = Find(id);
        if (!e || e->running || e->stopRequested) continue;
        // A Frame wait begun in frame 7 is due from frame 8. WaitSeconds of 0.5 begun there at
        // time 10.0 needs a later frame and a time of at least 10.5.
        bool due = (e->wait == Wait::Frame && e->waitFrame < frame_) ||
                   (e->wait == Wait::Seconds && e->waitFrame < frame_ && realTime_ >= e->wakeAt) ||
                   e->wait == Wait::Ready;
        if (due) Resume(id);
    }
}

void RoutineScheduler::ResumeEndOfFrame() {
    // Raising the generation first makes the present waits due: one recorded at 4 is below the new
    // 5, while a routine that waits again during this pass records 5 and stays until the next
    // call.
    std::uint64_t gen = ++eofGeneration_;
    std::vector<std::uint64_t> ids;
    for (auto& [id, e] : entries_)
        if (e->wait == Wait::EndOfFrame && e->waitEof < gen) ids.push_back(id);
    for (std::uint64_t id : ids) {
        Entry* e = Find(id);
        if (e && !e->running && !e->stopRequested && e->wait == Wait::EndOfFrame) Resume(id);
    }
}

void NextFrame::await_suspend(Routine::HandleType h) const {
    h.promise().scheduler->SetWait(h, RoutineScheduler::Wait::Frame);
}

void EndOfFrame::await_suspend(Routine::HandleType h) const {
    h.promise().scheduler->SetWait(h, RoutineScheduler::Wait::EndOfFrame);
}

void WaitSeconds::await_suspend(Routine::HandleType h) const {
    // NaN or a negative time would never (or oddly) compare due: they wait one frame, like zero.
    h.promise().scheduler->SetWait(h, RoutineScheduler::Wait::Seconds, seconds > 0 ? seconds : 0);
}

bool Routine::NestedAwaiter::await_suspend(Routine::HandleType h) {
    scheduler = h.promise().scheduler;
    parentId = h.promise().id;
    RoutineScheduler::Entry* parent = scheduler->Find(parentId);
    // A stopped routine goes no further: it suspends here and whoever resumed it ends it. The
    // entry outlives this call (a running entry is only marked when stopped).
    if (parent && parent->stopRequested) return true;
    // The child shares the parent's owner id, so StopAllOwnedBy reaches both.
    childId = scheduler->Register(parent ? parent->ownerId : 0, std::move(child));
    // Run the child to its first wait; if it ends right away, the parent does not suspend.
    RoutineScheduler::Entry* c = scheduler->Find(childId);
    // Marking the child as running keeps its entry in the table during the resume, because Kill
    // then only sets a flag. That is why the lookup afterwards needs no null check.
    c->running = true;
    c->h.resume();
    c = scheduler->Find(childId);
    c->running = false;
    bool parentStopped = parent && parent->stopRequested; // the child may have stopped it
    if (c->h.done()) {
        error = c->h.promise().error;
        // The error moves into the awaiter for await_resume to throw; clearing it in the promise
        // keeps Finish from logging it as unhandled.
        c->h.promise().error = nullptr;
        scheduler->Finish(childId);
        // False lets the parent carry on at once. If it was stopped meanwhile, true leaves it
        // suspended so that its resumer can end it.
        return parentStopped;
    }
    if (c->stopRequested) {
        scheduler->Kill(childId);
        return parentStopped;
    }
    c->waiters.push_back(parentId);
    scheduler->SetWait(h, RoutineScheduler::Wait::Other);
    return true;
}

void Routine::NestedAwaiter::await_resume() {
    // A child that ended within await_suspend left its error in the awaiter; one that ended later
    // had it put in the parent's entry by Finish.
    if (scheduler && !error)
        if (auto* p = scheduler->Find(parentId)) {
            error = p->childError;
            p->childError = nullptr;
        }
    if (error) std::rethrow_exception(std::exchange(error, nullptr));
}

Routine::NestedAwaiter::~NestedAwaiter() {
    // If the parent's frame is destroyed in the middle of a wait, its unfinished child is stopped
    // with it. After a normal end the child is no longer running and nothing happens.
    if (scheduler && childId && scheduler->IsRunning(childId)) scheduler->Stop(childId);
}

bool RoutineHandle::Awaiter::await_ready() const {
    // Awaiting an empty handle, or a routine that has ended or been stopped, goes on without
    // suspending.
    return !scheduler || !scheduler->IsRunning(id);
}

void RoutineHandle::Awaiter::await_suspend(Routine::HandleType h) {
    waiterId = h.promise().id;
    if (auto* e = scheduler->Find(id)) e->waiters.push_back(waiterId);
    h.promise().scheduler->SetWait(h, RoutineScheduler::Wait::Other);
}

void RoutineHandle::Awaiter::await_resume() {
    // Without a suspension no waiter was registered, so there is no error to collect.
    if (!waiterId) return;
    // The error is cleared as it is thrown, so a later wait by the same routine does not throw it
    // again.
    if (auto* w = scheduler->Find(waiterId))
        if (w->childError) std::rethrow_exception(std::exchange(w->childError, nullptr));
}

} // namespace Velmora::Platform
