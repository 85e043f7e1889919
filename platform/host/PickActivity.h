#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/host/FileChooser.h"

namespace Velmora::Platform {

// The game's file-pick activity "com.kemb.velmora.VelmoraPickActivity", static
// open(activity, objectName, methodName, allowPng). It asks the desktop chooser (or takes the
// script's answer) without holding up frames, copies the picked file into the cache folder and
// answers methodName of objectName with the copy's path, "" when cancelled or "error:" + reason.
class PickActivity {
  public:
    static constexpr const char* ClassName = "com.kemb.velmora.VelmoraPickActivity";

    // Answers "open" for the host (RegisterHostTypes calls it).
    static void RegisterHostCalls();
    static void Open(std::string objectName, std::string methodName, bool allowPng);

    // "velmora-import-" + randomPart + the picked file's extension when it is a plain one
    // (a dot and up to 10 letters or digits), else nothing.
    static std::string CopyName(const std::filesystem::path& picked, std::string_view randomPart);
    static bool IsCopyName(std::string_view name) { return name.starts_with("velmora-import-"); }
    // Copies into `cache` and gives the reply; a failed copy leaves no file behind. The folder is
    // passed in because this runs on a chooser's thread, which must not read the engine's state.
    static std::string CopyIntoCache(const std::filesystem::path& picked, const std::filesystem::path& cache);
    // The reply for a chooser's answer (a picked file is copied into `cache` first).
    static std::string Reply(const ChooserAnswer& answer, const std::filesystem::path& cache);
};

} // namespace Velmora::Platform
