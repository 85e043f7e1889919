#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace Velmora::Platform {

// The game's gallery-save activity "com.kemb.velmora.VelmoraSaveActivity", static saveToGallery
// and open (activity, objectName, methodName, pngPath, displayName). Both copy the picture into
// the gallery folder under the display name, never over an existing file (a numbered name
// instead), and answer methodName of objectName with the saved name, "" or "error:" + reason.
class SaveActivity {
  public:
    static constexpr const char* ClassName = "com.kemb.velmora.VelmoraSaveActivity";

    // A script's answer for the next save: save under this name, cancel, or fail.
    struct Answer {
        enum class Kind { Name, Cancelled, Failed };
        Kind kind = Kind::Name;
        std::string value; // the name, or the reason
    };
    // Answers "saveToGallery" and "open" for the host (RegisterHostTypes calls it).
    static void RegisterHostCalls();
    static void QueueAnswer(Answer answer);
    static void ClearQueuedAnswers();

    // toGallery: the gallery save, which tells the player how it went by a toast.
    static void Save(const std::string& objectName, const std::string& methodName,
                     const std::filesystem::path& pngPath, const std::string& displayName,
                     bool toGallery = false);

    // "a.png" numbered: n 0 is the name itself, then "a (1).png", "a (2).png"...
    static std::string NumberedName(std::string_view name, int n);
    // Copies into the gallery folder; gives the reply. Leaves no partial file behind.
    static std::string SaveToGallery(const std::filesystem::path& pngPath, std::string_view displayName);
};

} // namespace Velmora::Platform
