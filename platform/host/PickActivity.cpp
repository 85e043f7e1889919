/*
 * Handles a file pick from the host call to the reply message. Open takes the first source that
 * applies: a queued script answer, a scripted wait for the next answer, or the desktop chooser on
 * a background thread. Each answer goes through Reply, which copies a picked file into the cache
 * under a random name, and then through Answer, which logs errors and sends the message.
 */
#include "platform/host/PickActivity.h"

#include <cctype>
#include <random>

#include "platform/core/Log.h"
#include "platform/host/Host.h"
#include "platform/host/HostNames.h"
#include "platform/io/Files.h"
#include "platform/io/Folders.h"

namespace Velmora::Platform {

namespace fs = std::filesystem;

namespace {

void Answer(const std::string& objectName, const std::string& methodName, const std::string& reply) {
    if (reply.starts_with("error:")) Log::Warning("[Host] file pick failed: " + reply.substr(6));
    Host::SendMessage(objectName, methodName, reply);
}

} // namespace

void PickActivity::RegisterHostCalls() {
    Host::RegisterStatic(PickActivity::ClassName, "open", [](const HostArgs& args) -> HostValue {
        const char* call = "VelmoraPickActivity.open";
        if (args.size() != 4) throw HostError(std::string(call) + ": expected 4 arguments");
        // Arg checks only the kind, so a null activity pointer gets this far and is refused here.
        if (!Host::Arg<std::shared_ptr<HostObject>>(args, 0, call))
            throw HostError(std::string(call) + ": no activity");
        PickActivity::Open(Host::Arg<std::string>(args, 1, call), Host::Arg<std::string>(args, 2, call),
                           Host::Arg<bool>(args, 3, call));
        return {};
    });
}

std::string RandomFileTag() {
    std::random_device device;
    std::uniform_int_distribution<unsigned long long> any;
    static const char* digits = "0123456789abcdef";
    unsigned long long bits = any(device);
    std::string tag(16, '0');
    // Each digit takes four bits, lowest first, so 16 digits use up 64 bits: a value of 0x2f gives
    // "f2" followed by fourteen zeros.
    for (auto& c : tag) {
        c = digits[bits & 15];
        bits >>= 4;
    }
    return tag;
}

std::string PickActivity::CopyName(const fs::path& picked, std::string_view randomPart) {
    std::string name = "velmora-import-" + std::string(randomPart);
    std::string ext = picked.filename().extension().string();
    // The length counts the dot: ".psd" is 4 and passes, a lone "." is 1 and fails, and 11 allows
    // ten characters after the dot. A refused extension is dropped, and the copy goes on without
    // one.
    bool plain = ext.size() >= 2 && ext.size() <= 11;
    // The cast matters for non-ASCII names, since isalnum is undefined for negative char values.
    for (std::size_t i = 1; plain && i < ext.size(); ++i)
        plain = std::isalnum(static_cast<unsigned char>(ext[i])) != 0;
    return plain ? name + ext : name;
}

std::string PickActivity::CopyIntoCache(const fs::path& picked, const fs::path& cache) {
    if (!Files::IsFile(picked)) return "error:无法读取文件";
    auto bytes = Files::ReadBytes(picked);
    if (!bytes) return "error:无法读取文件";
    if (!Files::CreateFolder(cache)) return "error:无法复制文件";
    // A name already taken gets a fresh random tag; after eight taken names the copy gives up with
    // the error below.
    for (int attempt = 0; attempt < 8; ++attempt) {
        fs::path target = cache / CopyName(picked, RandomFileTag());
        if (Files::Exists(target)) continue;
        if (!Files::WriteBytes(target, bytes.Value())) {
            (void)Files::DeleteFile(target);
            return "error:无法复制文件";
        }
        std::error_code ec;
        fs::path absolute = fs::absolute(target, ec);
        // If the absolute path can't be worked out, the path as built is returned, since the copy
        // itself succeeded.
        return (ec ? target : absolute).string();
    }
    return "error:无法复制文件";
}

std::string PickActivity::Reply(const ChooserAnswer& answer, const fs::path& cache) {
    switch (answer.kind) {
    case ChooserAnswer::Kind::Picked:
        return CopyIntoCache(answer.value, cache);
    case ChooserAnswer::Kind::Cancelled:
        return "";
    case ChooserAnswer::Kind::Failed:
        break;
    }
    return "error:" + answer.value;
}

void PickActivity::Open(std::string objectName, std::string methodName, bool allowPng) {
    std::string title = allowPng ? "选择 PSD 或 PNG" : "选择 PSD";
    std::vector<FileFilter> filters{allowPng ? FileFilter{"PSD 或 PNG", {"*.psd", "*.png"}}
                                             : FileFilter{"PSD", {"*.psd"}}};
    // A script's answer is handled at once (or when the script gives it), so scripted runs
    // repeat frame for frame.
    if (auto queued = FileChooser::TakeQueuedAnswer()) {
        Answer(objectName, methodName, Reply(*queued, Folders::Cache()));
        return;
    }
    if (FileChooser::WaitForScriptAnswer([objectName, methodName](const ChooserAnswer& answer) {
            Answer(objectName, methodName, Reply(answer, Folders::Cache()));
        }))
        return;
    // Checked before a job is started, so a missing chooser is answered at once.
    if (FileChooser::FindProgram().empty()) {
        Answer(objectName, methodName, "error:没有可用的文件选择器");
        return;
    }
    Host::RunInBackground(
        [objectName, methodName, title, filters, cache = Folders::Cache()]() -> std::function<void()> {
            // Both the wait for the player and the copy happen on the job's thread; only the
            // finished reply goes back to the UI thread, where SendMessage has to be called.
            std::string reply = Reply(FileChooser::PickOne(title, filters), cache);
            return [objectName, methodName, reply] { Answer(objectName, methodName, reply); };
        });
}

} // namespace Velmora::Platform
