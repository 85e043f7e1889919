/*
 * Asks the player for a picture or layered file in two ways. The Android side hands the request to
 * the UI thread and returns at once; the answer, or OpenFailed, arrives later as a message to the
 * named scene object. The Windows side waits in the file chooser and returns the path directly,
 * with an empty result for no choice. FilterFor builds the filter text which Open then parses.
 */
#include "import/AndroidFileDialog.h"

#include "platform/core/Log.h"
#include "platform/host/FileChooser.h"
#include "platform/host/Host.h"
#include "platform/host/PickActivity.h"

namespace Velmora::Import {

using Platform::Host;

void AndroidFileDialog::Open(const std::string& gameObjectName, const std::string& methodName,
                             bool allowPng) {
    try {
        std::shared_ptr<Platform::Activity> activity = Host::CurrentActivity();
        // With no activity nothing could answer later, so the failure message is sent from here.
        if (!activity) {
            Host::SendMessage(gameObjectName, methodName, OpenFailed);
            return;
        }
        // Everything is captured by value, since the lambda may run after this call and its
        // reference parameters are gone.
        activity->RunOnUiThread([activity, gameObjectName, methodName, allowPng] {
            // The outer try cannot catch what is thrown once the lambda runs later on the UI
            // thread, so it has its own.
            try {
                Host::CallStatic(
                    Platform::PickActivity::ClassName, "open",
                    {std::shared_ptr<Platform::HostObject>(activity), gameObjectName, methodName, allowPng});
            } catch (const std::exception& e) {
                Host::SendMessage(gameObjectName, methodName, OpenFailed);
                Platform::Log::Error(std::string("[AndroidFileDialog] ") + e.what());
            }
        });
    } catch (const std::exception& e) {
        Platform::Log::Error(std::string("[AndroidFileDialog] ") + e.what());
    }
}

std::vector<std::string> WindowsFileDialog::Open(const std::string& title, const std::string& filter,
                                                 bool multi) {
    (void)multi; // one file is asked for, as the dialog's flags never request more
    Platform::ChooserAnswer answer =
        Platform::FileChooser::PickOne(title, Platform::FileChooser::ParseWindowsFilter(filter));
    // A picked answer with an empty path counts as no choice, so the list is either empty or holds
    // one path with text.
    if (answer.kind != Platform::ChooserAnswer::Kind::Picked || answer.value.empty()) return {};
    return {answer.value};
}

std::string WindowsFileDialog::OpenSingle(const std::string& title, const std::string& filter) {
    auto picked = Open(title, filter, false);
    return picked.empty() ? std::string() : picked.front();
}

std::string WindowsFileDialog::FilterFor(const std::string& extension) {
    using namespace std::string_literals;
    // The s suffix keeps the embedded NULs: this string has 11 characters, while one built from a
    // plain char pointer would end after "PNG".
    if (extension == "png") return "PNG\0*.png\0\0"s;
    // Any list with a comma, such as "psd,png", offers both kinds; whatever is neither "png" nor a
    // list falls through to PSD.
    if (extension.find(',') != std::string::npos) return "PSD 或 PNG\0*.psd;*.png\0\0"s;
    return "PSD\0*.psd\0\0"s;
}

} // namespace Velmora::Import
