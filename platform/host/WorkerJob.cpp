/*
 * Runs work off the UI thread and brings its outcome back there. Start wraps the work in a closure
 * that yields a second closure, and only that second one writes the job's fields. Both hold the
 * job, so it outlives a waiter that lets go.
 */
#include "platform/host/WorkerJob.h"

#include <exception>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/host/Host.h"

namespace Velmora::Platform {

namespace {

struct WorkerJobState {
    bool inlineWork = false;
};

} // namespace

void WorkerJob::SetInline(bool inlineWork) {
    Engine::Get().State<WorkerJobState>().inlineWork = inlineWork;
}

bool WorkerJob::RunsInline() {
    return Engine::Get().State<WorkerJobState>().inlineWork;
}

std::shared_ptr<WorkerJob> WorkerJob::Start(std::function<std::string()> work) {
    auto job = std::make_shared<WorkerJob>();
    auto run = [job, work = std::move(work)]() -> std::function<void()> {
        std::string error;
        bool threw = false;
        try {
            error = work();
        } catch (const std::exception& e) {
            error = e.what();
            threw = true;
        } catch (...) {
            threw = true;
        }
        // An exception with an empty message must not look like success, which is the empty
        // string.
        if (threw && error.empty()) error = "worker failed";
        // Everything the job's state holds changes on the UI thread only.
        return [job, error = std::move(error)] {
            job->error_ = error;
            job->done_ = true;
            if (job->cleanup_) std::exchange(job->cleanup_, nullptr)();
        };
    };
    // Inline, run() does the work right here and only the outcome is queued.
    if (RunsInline())
        Host::RunOnUiThread(run());
    else
        Host::RunInBackground(std::move(run));
    return job;
}

void WorkerJob::Abandon(std::function<void()> cleanup) {
    if (done_) {
        if (cleanup) cleanup();
        return;
    }
    // Kept until the outcome arrives; a second call before then replaces the first cleanup.
    cleanup_ = std::move(cleanup);
}

} // namespace Velmora::Platform
