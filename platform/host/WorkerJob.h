#pragma once
#include <functional>
#include <memory>
#include <string>

namespace Velmora::Platform {

// Work that takes longer than a frame (encoding, copying files), run on a worker thread while a
// routine waits for it frame by frame:
//
//   auto job = WorkerJob::Start([pixels] { return Encode(*pixels) ? "" : "cannot encode"; });
//   while (!job->Done()) co_await NextFrame{};
//
// The work may touch only what it was handed: no scene, no engine state, no log. Its outcome
// arrives on the UI thread after a frame. A waiter that goes away first calls Abandon.
class WorkerJob {
  public:
    // `work` returns "" on success, else why it failed; an exception counts as a failure.
    static std::shared_ptr<WorkerJob> Start(std::function<std::string()> work);
    // Runs of a fixed clock (scripts) do the work at once, on the calling thread, so the same
    // script gives the same frames; the outcome still arrives after the frame.
    static void SetInline(bool inlineWork);
    // Other background work that must keep a script's frames the same (the import's picture
    // writes) asks this too, so there is one switch.
    static bool RunsInline();

    bool Done() const { return done_; }
    const std::string& Error() const { return error_; }
    // Nobody waits any more: `cleanup` runs on the UI thread once the work has ended (at once
    // when it already has), to take back what the work left.
    void Abandon(std::function<void()> cleanup);

    // Held by the waiting routine: leaving it before the work is done (a routine stopped with its
    // object, say) abandons the job with `cleanup`.
    struct Waiter {
        std::shared_ptr<WorkerJob> job;
        std::function<void()> cleanup;
        Waiter(std::shared_ptr<WorkerJob> j, std::function<void()> c)
            : job(std::move(j)), cleanup(std::move(c)) {}
        Waiter(const Waiter&) = delete;
        Waiter& operator=(const Waiter&) = delete;
        ~Waiter() {
            if (job && !job->Done()) job->Abandon(std::move(cleanup));
        }
    };

  private:
    bool done_ = false;
    std::string error_;
    std::function<void()> cleanup_;
};

} // namespace Velmora::Platform
