// Work a routine hands to a worker: its outcome comes back on the UI thread, failures included,
// and work whose waiter went away is cleaned up once it ends, never before.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>

#include "platform/host/WorkerJob.h"
#include "tests/platform/host/HostTestSupport.h"

using namespace Velmora::Platform;

namespace {

bool StepUntilDone(HostFixture& f, WorkerJob& job) {
    for (int i = 0; i < 2000 && !job.Done(); ++i) {
        f.scene.Step(1.0f / 60.0f);
        if (!job.Done()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return job.Done();
}

TEST(WorkerJob, OutcomesArriveOnTheUiThread) {
    HostFixture f;
    struct Case {
        const char* name;
        std::function<std::string()> work;
        std::string error;
    } cases[] = {
        {"success", [] { return std::string(); }, ""},
        {"reported failure", [] { return std::string("disk full"); }, "disk full"},
        {"exception", []() -> std::string { throw std::runtime_error("bad pixels"); }, "bad pixels"},
        {"foreign exception", []() -> std::string { throw 7; }, "worker failed"},
    };
    for (const Case& c : cases) {
        auto job = WorkerJob::Start(c.work);
        ASSERT_TRUE(StepUntilDone(f, *job)) << c.name;
        EXPECT_EQ(job->Error(), c.error) << c.name;
    }
}

TEST(WorkerJob, AnAbandonedJobIsCleanedUpOnlyOnceItsWorkEnds) {
    HostFixture f;
    std::promise<void> release;
    std::shared_future<void> gate = release.get_future().share();
    int cleaned = 0;
    std::shared_ptr<WorkerJob> job = WorkerJob::Start([gate] {
        gate.wait();
        return std::string();
    });
    {
        WorkerJob::Waiter waiter(job, [&] { ++cleaned; });
    } // the routine went away mid-work
    for (int i = 0; i < 5; ++i)
        f.scene.Step(1.0f / 60.0f);
    EXPECT_EQ(cleaned, 0); // the worker may still be writing
    release.set_value();
    ASSERT_TRUE(StepUntilDone(f, *job));
    EXPECT_EQ(cleaned, 1);

    // A waiter that leaves after the work ended cleans nothing: the routine saw the outcome.
    auto finished = WorkerJob::Start([] { return std::string(); });
    ASSERT_TRUE(StepUntilDone(f, *finished));
    {
        WorkerJob::Waiter waiter(finished, [&] { ++cleaned; });
    }
    EXPECT_EQ(cleaned, 1);
}

TEST(WorkerJob, InlineWorkRunsAtOnceAndReportsAfterTheFrame) {
    HostFixture f;
    WorkerJob::SetInline(true);
    std::thread::id ranOn;
    auto job = WorkerJob::Start([&] {
        ranOn = std::this_thread::get_id();
        return std::string("no room");
    });
    WorkerJob::SetInline(false);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_FALSE(job->Done()); // as a worker's would, the outcome waits for the frame's end
    f.scene.Step(1.0f / 60.0f);
    ASSERT_TRUE(job->Done());
    EXPECT_EQ(job->Error(), "no room");
}

} // namespace
