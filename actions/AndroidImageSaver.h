#pragma once
#include <cstdint>
#include <span>
#include <string>

namespace Velmora::Actions {

// The game's bridge to the phone host for pictures: short toasts and handing a PNG file to the
// gallery-save activity, whose answer arrives later as a message to a scene object.
class AndroidImageSaver {
  public:
    static constexpr const char* SaveActivityClass = "com.kemb.velmora.VelmoraSaveActivity";
    static constexpr const char* ToastClass = "android.widget.Toast";
    static constexpr const char* NoActivityReply = "error:打不开保存";

    static void Toast(const std::string& message);
    // The activity's "saveToGallery"; failures show "导出失败".
    static void SaveToGallery(const std::string& gameObjectName, const std::string& methodName,
                              const std::string& filePath, const std::string& displayName);
    // The activity's "open", without toasts; failures answer the caller instead.
    static void Save(const std::string& gameObjectName, const std::string& methodName,
                     const std::string& filePath, const std::string& displayName);
};

// The browser build's stand-in: nothing is saved.
class WebGlImageSaver {
  public:
    static void Save(const std::string& filename, std::span<const std::uint8_t> png);
};

} // namespace Velmora::Actions
