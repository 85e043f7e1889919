#pragma once
#include <string>

#include "platform/core/Component.h"

namespace Velmora::Platform {

// The host's short messages ("android.widget.Toast": static makeText(activity, text, duration),
// then show() on the result). A toast goes to the log and shows on screen as the root object
// "Toast" for about two seconds (3.5 for the long duration); a newer toast replaces it.
class Toast {
  public:
    static constexpr const char* ClassName = "android.widget.Toast";
    static constexpr float ShortSeconds = 2.0f;
    static constexpr float LongSeconds = 3.5f;

    static void Show(const std::string& text, bool longDuration = false);
    // Answers "makeText" for the host (RegisterHostTypes calls it).
    static void RegisterHostCalls();
};

// Keeps a toast on screen for its time.
class ToastView : public Component {
  public:
    std::string text;
    float seconds = Toast::ShortSeconds;

  protected:
    void OnStart() override;
    void OnUpdate() override;

  private:
    double shownAt_ = 0;
};

} // namespace Velmora::Platform
