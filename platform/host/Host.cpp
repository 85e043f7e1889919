/*
 * Runs the simulated host on state held in one HostState. Work handed to RunOnUiThread waits in a
 * queue until DrainUiThread runs it in batches, and RunInBackground gives blocking work its own
 * thread, then queues the function that work returns. Static calls are looked up in a table keyed
 * by class and method name, while messages go to the current scene.
 */
#include "platform/host/Host.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/host/FileChooser.h"
#include "platform/host/HostState.h"

namespace Velmora::Platform {

namespace {

// Set by the job wrapper for the life of a background job's thread.
thread_local HostState* jobHost = nullptr;

HostState& S() {
    return ThisHost();
}

// Waits for every job started so far.
void JoinJobs(HostState& host) {
    std::vector<BackgroundJob> jobs;
    {
        // The list is taken under the lock but joined without it, so a job that calls
        // RunInBackground while being joined can still get the mutex.
        std::lock_guard lock(host.jobsMutex);
        jobs.swap(host.jobs);
    }
    for (auto& j : jobs)
        j.thread.join();
}

void ReapFinishedJobs() {
    std::vector<BackgroundJob> finished;
    {
        std::lock_guard lock(S().jobsMutex);
        auto& jobs = S().jobs;
        for (auto it = jobs.begin(); it != jobs.end();)
            if (it->done->load()) {
                finished.push_back(std::move(*it));
                it = jobs.erase(it);
            } else {
                ++it;
            }
    }
    for (auto& j : finished)
        j.thread.join();
}

} // namespace

HostState& ThisHost() {
    return jobHost ? *jobHost : Engine::Get().State<HostState>();
}

HostState::~HostState() {
    // A job may be blocked on an open chooser, so the choosers end first; joining first could wait
    // as long as the dialog stays open.
    StopChoosers(chooser);
    JoinJobs(*this);
}

HostValue HostObject::Call(std::string_view method, const HostArgs&) {
    throw HostError(ClassName() + " has no method " + std::string(method));
}

void Activity::RunOnUiThread(std::function<void()> work) {
    Host::RunOnUiThread(std::move(work));
}

std::shared_ptr<Activity> Host::CurrentActivity() {
    return S().activity;
}

void Host::SetCurrentActivity(std::shared_ptr<Activity> activity) {
    S().activity = std::move(activity);
}

void Host::RunOnUiThread(std::function<void()> work) {
    if (!work) return;
    std::lock_guard lock(S().queueMutex);
    S().queue.push_back(std::move(work));
}

void Host::DrainUiThread() {
    ReapFinishedJobs();
    // Work that queues more work gets another round in the same drain. The limit keeps work that
    // always requeues itself from holding the frame forever: it runs 64 times, and the next copy
    // waits for the next drain.
    for (int round = 0; round < 64; ++round) {
        std::vector<std::function<void()>> batch;
        {
            std::lock_guard lock(S().queueMutex);
            // Swapped out so the work runs without the lock; a callback that calls RunOnUiThread
            // would otherwise deadlock on this mutex.
            batch.swap(S().queue);
        }
        if (batch.empty()) return;
        for (auto& work : batch)
            Scene::Guard("host UI thread work", nullptr, nullptr, work);
    }
}

void Host::RegisterStatic(std::string className, std::string method, StaticFn fn) {
    S().statics[{std::move(className), std::move(method)}] = std::move(fn);
}

HostValue Host::CallStatic(std::string_view className, std::string_view method, const HostArgs& args) {
    auto& statics = S().statics;
    auto it = statics.find(std::pair<std::string, std::string>(className, method));
    if (it == statics.end()) {
        bool classKnown = false;
        for (auto& [key, fn] : statics)
            classKnown = classKnown || key.first == className;
        if (!classKnown) throw HostError("class not found: " + std::string(className));
        throw HostError(std::string(className) + " has no static method " + std::string(method));
    }
    return it->second(args);
}

void Host::SendMessage(std::string objectName, std::string method, std::string text) {
    Scene* scene = Scene::Current();
    if (!scene) {
        Log::Warning("[Host] message " + method + " to \"" + objectName + "\" dropped: no scene");
        return;
    }
    scene->PostMessage(std::move(objectName), std::move(method), std::move(text));
}

void Host::RunInBackground(std::function<std::function<void()>()> job) {
    HostState& host = S();
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread t([&host, job = std::move(job), done] {
        // From here on S() in this thread gives the starting host, without touching the engine's
        // table.
        jobHost = &host;
        std::function<void()> then;
        try {
            then = job();
        } catch (const std::exception& e) {
            std::string what = e.what();
            then = [what] { Log::Error("[Host] background work failed: " + what); };
        } catch (...) {
            then = [] { Log::Error("[Host] background work failed"); };
        }
        Host::RunOnUiThread(std::move(then));
        // Set after the follow-up is queued, so a job that counts as finished has already handed
        // over its result.
        done->store(true);
    });
    std::lock_guard lock(host.jobsMutex);
    host.jobs.push_back({std::move(t), std::move(done)});
}

void Host::WaitForBackground() {
    // Only the threads are waited for; their follow-ups stay queued until DrainUiThread runs.
    JoinJobs(S());
}

void Host::Shutdown() {
    StopChoosers(S().chooser);
    JoinJobs(S());
    // Drained after the join, because the last jobs queue their follow-ups just before they end.
    DrainUiThread();
}

} // namespace Velmora::Platform
