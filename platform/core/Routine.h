#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <vector>

namespace Velmora::Platform {

class Component;
class RoutineScheduler;

// A routine is a coroutine owned by a component: `Routine Fade() { ...; co_await NextFrame{}; }`.
// Component::StartRoutine runs it at once up to its first wait. Waits: NextFrame, EndOfFrame,
// WaitSeconds (real time), a RoutineHandle (another routine), or a Routine (run nested and wait).
// An exception that leaves a routine is rethrown in whoever waits for it, else logged.
class Routine {
  public:
    struct promise_type {
        RoutineScheduler* scheduler = nullptr;
        std::uint64_t id = 0;
        std::exception_ptr error;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using HandleType = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();
    HandleType Release() {
        auto h = h_;
        h_ = {};
        return h;
    }
    bool Valid() const { return bool(h_); }

    struct NestedAwaiter;
    NestedAwaiter operator co_await() &&;

  private:
    explicit Routine(HandleType h) : h_(h) {}
    HandleType h_;
};

class RoutineHandle {
  public:
    RoutineHandle() = default;
    RoutineHandle(RoutineScheduler* s, std::uint64_t id) : scheduler_(s), id_(id) {}
    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }
    std::uint64_t Id() const { return id_; }

    struct Awaiter;
    Awaiter operator co_await() const;

  private:
    RoutineScheduler* scheduler_ = nullptr;
    std::uint64_t id_ = 0;
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::HandleType h) const;
    void await_resume() const noexcept {}
};

struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::HandleType h) const;
    void await_resume() const noexcept {}
};

struct WaitSeconds {
    float seconds = 0;
    explicit WaitSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::HandleType h) const;
    void await_resume() const noexcept {}
};

struct Routine::NestedAwaiter {
    Routine child;
    RoutineScheduler* scheduler = nullptr;
    std::uint64_t childId = 0;
    std::uint64_t parentId = 0;
    std::exception_ptr error;
    NestedAwaiter(Routine c) : child(std::move(c)) {}
    NestedAwaiter(NestedAwaiter&&) = delete;
    ~NestedAwaiter(); // stops the child when the waiting routine is stopped
    bool await_ready() const noexcept { return !child.Valid(); }
    bool await_suspend(Routine::HandleType h);
    void await_resume();
};

struct RoutineHandle::Awaiter {
    RoutineScheduler* scheduler;
    std::uint64_t id;
    std::uint64_t waiterId = 0;
    bool await_ready() const;
    void await_suspend(Routine::HandleType h);
    void await_resume();
};

// Runs the routines of one scene. Entries are kept in start order.
class RoutineScheduler {
  public:
    RoutineScheduler() = default;
    RoutineScheduler(const RoutineScheduler&) = delete;
    ~RoutineScheduler();

    RoutineHandle Start(Component* owner, Routine routine);
    void Stop(std::uint64_t id);
    void StopAllOwnedBy(std::uint64_t ownerId);
    bool IsRunning(std::uint64_t id) const;
    std::size_t Count() const { return entries_.size(); }

    // Frame phases.
    void BeginFrame(std::uint64_t frame, double realTime) {
        frame_ = frame;
        realTime_ = realTime;
    }
    void ResumeFrameWaits(); // next-frame, real-time and ready waits
    void ResumeEndOfFrame();

  private:
    friend struct NextFrame;
    friend struct EndOfFrame;
    friend struct WaitSeconds;
    friend struct Routine::NestedAwaiter;
    friend struct RoutineHandle::Awaiter;

    enum class Wait { None, Frame, EndOfFrame, Seconds, Other, Ready };
    struct Entry {
        std::uint64_t id = 0;
        std::uint64_t ownerId = 0;
        Routine::HandleType h;
        Wait wait = Wait::None;
        std::uint64_t waitFrame = 0;
        std::uint64_t waitEof = 0;
        double wakeAt = 0;
        std::vector<std::uint64_t> waiters;
        bool running = false;
        bool stopRequested = false;
        std::exception_ptr childError;
    };

    Entry* Find(std::uint64_t id) const;
    std::uint64_t Register(std::uint64_t ownerId, Routine routine);
    // Resumes an entry; returns true when the routine finished (or was stopped) during it.
    bool Resume(std::uint64_t id);
    void Finish(std::uint64_t id);
    void Kill(std::uint64_t id);
    void SetWait(Routine::HandleType h, Wait w, double seconds = 0);

    std::map<std::uint64_t, std::unique_ptr<Entry>> entries_;
    std::uint64_t nextId_ = 0;
    std::uint64_t frame_ = 0;
    std::uint64_t eofGeneration_ = 0;
    double realTime_ = 0;
};

} // namespace Velmora::Platform
