#pragma once
#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <sys/types.h>
#include <thread>
#include <utility>
#include <vector>

#include "platform/host/FileChooser.h"
#include "platform/host/Host.h"

namespace Velmora::Platform {

// The host's state in one engine (Host.cpp and FileChooser.cpp only). Background jobs are handed
// a pointer to it when they start: a job thread never looks anything up in the engine's table.
struct ChooserState {
    std::mutex mutex;
    std::deque<ChooserAnswer> queued;
    std::set<pid_t> running;
    bool stopped = false;
    bool scripted = false;
    std::deque<std::function<void(const ChooserAnswer&)>> waiting;
};

struct BackgroundJob {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
};

struct HostState {
    // First, so it goes last: the jobs joined below may still be asking the chooser.
    ChooserState chooser;
    std::mutex queueMutex;
    std::vector<std::function<void()>> queue;
    std::map<std::pair<std::string, std::string>, Host::StaticFn, std::less<>> statics;
    std::shared_ptr<Activity> activity = std::make_shared<Activity>();
    std::mutex jobsMutex;
    std::vector<BackgroundJob> jobs;

    HostState() = default;
    HostState(const HostState&) = delete;
    HostState& operator=(const HostState&) = delete;
    // Ends the choosers still open and waits for every job, so none outlives the engine.
    ~HostState();
};

// Ends the chooser processes still open; later picks fail until Restart.
void StopChoosers(ChooserState& chooser);

// This thread's host: the one its job was started with on a background job, else the current
// engine's.
HostState& ThisHost();

} // namespace Velmora::Platform
