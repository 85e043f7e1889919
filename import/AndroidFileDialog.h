#pragma once
#include <string>
#include <vector>

namespace Velmora::Import {

// Asks the host's pick activity for one file; the answer comes back as a message to
// methodName of the scene object gameObjectName: a path, "" (nothing picked) or "error:" + text.
class AndroidFileDialog {
  public:
    static constexpr const char* OpenFailed = "error:打不开文件选择";
    static void Open(const std::string& gameObjectName, const std::string& methodName, bool allowPng);
};

// The desktop's open-file dialog behind the record the Windows dialog takes. Blocks until the
// player answers: call it off the main thread.
class WindowsFileDialog {
  public:
    static constexpr unsigned Explorer = 0x80000;
    static constexpr unsigned FileMustExist = 0x1000;
    static constexpr unsigned PathMustExist = 0x800;
    static constexpr unsigned NoChangeDir = 0x8;

    // `filter` in the Windows form: display name, NUL, patterns, NUL NUL.
    static std::vector<std::string> Open(const std::string& title, const std::string& filter, bool multi);
    static std::string OpenSingle(const std::string& title, const std::string& filter);
    // The dialog's filter for an extension list ("png", "psd,png", "psd").
    static std::string FilterFor(const std::string& extension);
};

} // namespace Velmora::Import
