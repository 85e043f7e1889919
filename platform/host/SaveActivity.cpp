#include "platform/host/SaveActivity.h"

#include <cerrno>
#include <deque>
#include <mutex>
#include <optional>
#include <unistd.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/host/Host.h"
#include "platform/host/HostNames.h"
#include "platform/host/Toast.h"
#include "platform/io/Files.h"
#include "platform/io/Folders.h"

namespace Velmora::Platform {

namespace fs = std::filesystem;

namespace {

// A script's answers, taken in order by the next saves.
struct ScriptedAnswers {
    std::mutex mutex;
    std::deque<SaveActivity::Answer> queued;
};

ScriptedAnswers& Scripted() {
    return Engine::Get().State<ScriptedAnswers>();
}

HostValue SaveCall(const char* call, const HostArgs& args, bool toGallery) {
    if (args.size() != 5) throw HostError(std::string(call) + ": expected 5 arguments");
    if (!Host::Arg<std::shared_ptr<HostObject>>(args, 0, call))
        throw HostError(std::string(call) + ": no activity");
    SaveActivity::Save(Host::Arg<std::string>(args, 1, call), Host::Arg<std::string>(args, 2, call),
                       Host::Arg<std::string>(args, 3, call), Host::Arg<std::string>(args, 4, call),
                       toGallery);
    return {};
}

// A name that may become a file in the gallery: a bare name, no control characters, and not
// hidden (the save's own temporary files are).
bool IsGalleryName(std::string_view name) {
    if (!Files::IsBareFileName(name) || name.size() > 200 || name.front() == '.') return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}

} // namespace

void SaveActivity::RegisterHostCalls() {
    Host::RegisterStatic(SaveActivity::ClassName, "saveToGallery", [](const HostArgs& a) {
        return SaveCall("VelmoraSaveActivity.saveToGallery", a, true);
    });
    Host::RegisterStatic(SaveActivity::ClassName, "open",
                         [](const HostArgs& a) { return SaveCall("VelmoraSaveActivity.open", a, false); });
}

void SaveActivity::QueueAnswer(Answer answer) {
    std::lock_guard lock(Scripted().mutex);
    Scripted().queued.push_back(std::move(answer));
}

void SaveActivity::ClearQueuedAnswers() {
    std::lock_guard lock(Scripted().mutex);
    Scripted().queued.clear();
}

std::string SaveActivity::NumberedName(std::string_view name, int n) {
    if (n == 0) return std::string(name);
    auto dot = name.rfind('.');
    if (dot == 0 || dot == std::string_view::npos) dot = name.size();
    return std::string(name.substr(0, dot)) + " (" + std::to_string(n) + ")" + std::string(name.substr(dot));
}

std::string SaveActivity::SaveToGallery(const fs::path& pngPath, std::string_view displayName) {
    if (!IsGalleryName(displayName)) return "error:文件名无效";
    auto bytes = Files::ReadBytes(pngPath);
    if (!bytes) return "error:无法读取图片";
    const fs::path& gallery = Folders::Gallery();
    if (!Files::CreateFolder(gallery)) return "error:无法保存图片";
    // The picture is written whole under a hidden name, then linked to the first free name: a
    // link never replaces an existing file, so nothing in the gallery is overwritten.
    fs::path temp = gallery / (".velmora-save-" + RandomFileTag() + ".tmp");
    if (!Files::WriteBytes(temp, bytes.Value())) {
        (void)Files::DeleteFile(temp);
        return "error:无法保存图片";
    }
    std::string saved;
    for (int n = 0; n < 10000 && saved.empty(); ++n) {
        std::string name = NumberedName(displayName, n);
        fs::path target = gallery / name;
        if (::link(temp.c_str(), target.c_str()) == 0) {
            saved = name;
        } else if (errno == EEXIST) {
            continue;
        } else if (!Files::Exists(target)) {
            // Folders without hard links (some removable drives): a checked rename instead.
            std::error_code ec;
            fs::rename(temp, target, ec);
            if (!ec) saved = name;
            break;
        }
    }
    (void)Files::DeleteFile(temp);
    return saved.empty() ? "error:无法保存图片" : saved;
}

void SaveActivity::Save(const std::string& objectName, const std::string& methodName, const fs::path& pngPath,
                        const std::string& displayName, bool toGallery) {
    std::optional<Answer> answer;
    {
        auto& scripted = Scripted();
        std::lock_guard lock(scripted.mutex);
        if (!scripted.queued.empty()) {
            answer = std::move(scripted.queued.front());
            scripted.queued.pop_front();
        }
    }
    std::string reply;
    if (!answer)
        reply = SaveToGallery(pngPath, displayName);
    else if (answer->kind == Answer::Kind::Name)
        reply = SaveToGallery(pngPath, answer->value);
    else if (answer->kind == Answer::Kind::Failed)
        reply = "error:" + answer->value;
    if (reply.starts_with("error:"))
        Log::Warning("[Host] gallery save failed: " + reply.substr(6));
    else if (!reply.empty())
        Log::Info("[Host] saved to the gallery: " + (Folders::Gallery() / reply).string());
    // A phone's gallery says itself whether the picture landed; the game only logs the reply.
    if (toGallery && reply.starts_with("error:"))
        Toast::Show("图片没能存进相册");
    else if (toGallery && !reply.empty())
        Toast::Show("已存进相册");
    Host::SendMessage(objectName, methodName, reply);
}

} // namespace Velmora::Platform
