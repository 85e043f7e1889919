/*
 * Passes toasts and picture files to the Android host. Both save calls go through CallSaveActivity
 * and differ in the activity method they name and in how a failure is reported. Work on the
 * activity is posted to its UI thread, so a normal return does not mean that the file was saved.
 * Host errors are caught and logged here and do not reach the caller.
 */
#include "actions/AndroidImageSaver.h"

#include <exception>
#include <memory>

#include "platform/core/Log.h"
#include "platform/host/Host.h"

namespace Velmora::Actions {

using namespace Platform;

namespace {

// Shared by the catch blocks, so bridge errors carry the same prefix in the log.
void LogBridgeError(const std::exception& e) {
    Log::Error(std::string("[AndroidImageSaver] ") + e.what());
}

// Hands the file to the save activity's `method` on the UI thread. Without an activity, or when
// the call fails and `answerOnFailure` is set, the caller is answered with an error instead, so
// its reply handler always hears back.
void CallSaveActivity(const char* method, const std::string& object, const std::string& operation,
                      const std::string& path, const std::string& name, bool toastOnFailure,
                      bool answerOnFailure) {
    try {
        std::shared_ptr<Activity> activity = Host::CurrentActivity();
        // This reply is sent whatever answerOnFailure says; that flag only governs a call that
        // fails on the UI thread.
        if (!activity) {
            Host::SendMessage(object, operation, AndroidImageSaver::NoActivityReply);
            if (toastOnFailure) AndroidImageSaver::Toast("导出失败");
            return;
        }
        // The lambda copies the strings, as it may run after this function has returned. Only the
        // pointer of `method` is copied, so it must point to text that lives on, such as the
        // literals passed below.
        activity->RunOnUiThread([=] {
            // The outer try covers only finding the activity and posting the work. An exception
            // thrown later inside the lambda has to be caught here.
            try {
                Host::CallStatic(AndroidImageSaver::SaveActivityClass, method,
                                 {std::shared_ptr<HostObject>(activity), object, operation, path, name});
            } catch (const std::exception& e) {
                if (toastOnFailure) AndroidImageSaver::Toast("导出失败");
                if (answerOnFailure) Host::SendMessage(object, operation, AndroidImageSaver::NoActivityReply);
                LogBridgeError(e);
            }
        });
    } catch (const std::exception& e) {
        if (toastOnFailure) AndroidImageSaver::Toast("导出失败");
        LogBridgeError(e);
    }
}

} // namespace

// Without an activity the message is dropped silently, so callers may use it freely to report
// their own failures.
void AndroidImageSaver::Toast(const std::string& message) {
    try {
        std::shared_ptr<Activity> activity = Host::CurrentActivity();
        if (!activity) return;
        activity->RunOnUiThread([activity, message] {
            // The host would let a failure here go; ours is logged like the others.
            try {
                HostValue toast = Host::CallStatic(ToastClass, "makeText",
                                                   {std::shared_ptr<HostObject>(activity), message, 0});
                // The result may hold another type or a null object, and show is called only when
                // neither is the case.
                if (auto* shown = std::get_if<std::shared_ptr<HostObject>>(&toast); shown && *shown)
                    (*shown)->Call("show", {});
            } catch (const std::exception& e) {
                LogBridgeError(e);
            }
        });
    } catch (const std::exception& e) {
        LogBridgeError(e);
    }
}

void AndroidImageSaver::SaveToGallery(const std::string& gameObjectName, const std::string& methodName,
                                      const std::string& filePath, const std::string& displayName) {
    CallSaveActivity("saveToGallery", gameObjectName, methodName, filePath, displayName, true, false);
}

void AndroidImageSaver::Save(const std::string& gameObjectName, const std::string& methodName,
                             const std::string& filePath, const std::string& displayName) {
    CallSaveActivity("open", gameObjectName, methodName, filePath, displayName, false, true);
}

// Writes no file; a non-empty picture only leaves a log line with its name.
void WebGlImageSaver::Save(const std::string& filename, std::span<const std::uint8_t> png) {
    if (!png.empty()) Log::Info("[Velmora] 浏览器保存只在网页包里生效: " + filename);
}

} // namespace Velmora::Actions
