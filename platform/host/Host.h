#pragma once
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Velmora::Platform {

class HostObject;

// A value crossing into the simulated phone host: what a Java call would take or give back.
using HostValue = std::variant<std::monostate, bool, int, std::string, std::shared_ptr<HostObject>>;
using HostArgs = std::vector<HostValue>;

// A failed host call: unknown class or method, or arguments of the wrong kind.
struct HostError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// An object on the host side (an activity, a toast) with instance methods called by name.
class HostObject {
  public:
    virtual ~HostObject() = default;
    virtual std::string ClassName() const = 0;
    // Unknown methods throw HostError.
    virtual HostValue Call(std::string_view method, const HostArgs& args);
};

// The activity the game runs in.
class Activity : public HostObject {
  public:
    std::string ClassName() const override { return "com.kemb.velmora.VelmoraActivity"; }
    // Queues work for the host's UI thread.
    void RunOnUiThread(std::function<void()> work);
};

// The simulated phone host. Its "UI thread" is the main thread between frames: work queued with
// RunOnUiThread (from any thread) runs after the current frame, so a reply it sends reaches the
// scene at the start of the next one. A bridge call reads, for example:
//
//   auto activity = Host::CurrentActivity();
//   if (!activity) { Host::SendMessage(object, method, "error:..."); return; }
//   activity->RunOnUiThread([=] {
//       try {
//           Host::CallStatic("com.kemb.velmora.VelmoraPickActivity", "open",
//                            {std::shared_ptr<HostObject>(activity), object, method, allowPng});
//       } catch (const HostError& e) { /* the call failed: reply and log */ }
//   });
class Host {
  public:
    using StaticFn = std::function<HostValue(const HostArgs&)>;

    // The current activity; none only when a test or the shutdown takes it away.
    static std::shared_ptr<Activity> CurrentActivity();
    static void SetCurrentActivity(std::shared_ptr<Activity> activity);

    // Thread-safe. Work that throws is logged and dropped.
    static void RunOnUiThread(std::function<void()> work);
    // Runs the queued work, including work queued meanwhile (the engine calls it after each frame).
    static void DrainUiThread();

    // Java-style static calls by class and method name ("android.widget.Toast", "makeText").
    static void RegisterStatic(std::string className, std::string method, StaticFn fn);
    static HostValue CallStatic(std::string_view className, std::string_view method, const HostArgs& args);

    // The host player's send-message: delivers `text` to operation `method` of the scene object
    // `objectName` at the start of the next frame. Main thread only (other threads go through
    // RunOnUiThread first).
    static void SendMessage(std::string objectName, std::string method, std::string text);

    // Work that may block (a file chooser) on its own thread; `job` returns what to run on the UI
    // thread afterwards (or an empty function).
    static void RunInBackground(std::function<std::function<void()>()> job);
    // Waits for the background work started so far (the choosers' included).
    static void WaitForBackground();
    // Orderly end: stops the choosers this host started, waits for background work, then runs
    // what is left on the UI queue.
    static void Shutdown();

    // Argument access for static methods; throws HostError naming the call and the position.
    template <class T> static const T& Arg(const HostArgs& args, std::size_t i, std::string_view call);
};

template <class T> const T& Host::Arg(const HostArgs& args, std::size_t i, std::string_view call) {
    if (i < args.size())
        if (const T* v = std::get_if<T>(&args[i])) return *v;
    throw HostError(std::string(call) + ": argument " + std::to_string(i + 1) + " has the wrong kind");
}

} // namespace Velmora::Platform
