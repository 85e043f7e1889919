#include "platform/host/Host.h"

#include <atomic>
#include <map>
#include <mutex>
#include <thread>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/host/FileChooser.h"

namespace Velmora::Platform {

namespace {

struct BackgroundJob {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
};

struct State {
    std::mutex queueMutex;
    std::vector<std::function<void()>> queue;
    std::map<std::pair<std::string, std::string>, Host::StaticFn, std::less<>> statics;
    std::shared_ptr<Activity> activity = std::make_shared<Activity>();
    std::mutex jobsMutex;
    std::vector<BackgroundJob> jobs;
};

// Never destroyed: a chooser thread still running when the process exits must not take it down.
State& S() {
    static State* s = new State;
    return *s;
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
    for (int round = 0; round < 64; ++round) {
        std::vector<std::function<void()>> batch;
        {
            std::lock_guard lock(S().queueMutex);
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
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread t([job = std::move(job), done] {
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
        done->store(true);
    });
    std::lock_guard lock(S().jobsMutex);
    S().jobs.push_back({std::move(t), std::move(done)});
}

void Host::WaitForBackground() {
    std::vector<BackgroundJob> jobs;
    {
        std::lock_guard lock(S().jobsMutex);
        jobs.swap(S().jobs);
    }
    for (auto& j : jobs)
        j.thread.join();
}

void Host::Shutdown() {
    FileChooser::StopRunning();
    WaitForBackground();
    DrainUiThread();
}

} // namespace Velmora::Platform
