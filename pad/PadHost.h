#pragma once
#include <array>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Handle.h"
#include "platform/core/Object.h"
#include "platform/ui/Button.h"

namespace Velmora::Pad {

// The modal pad: the scene object "Pad" with its pages and its close button. Page owners show
// and close it through the static operations, so none of them holds the host.
class PadHost : public Platform::Component {
  public:
    static constexpr std::array<std::string_view, 3> Pages{"RandomSettings", "InputPad", "SaveMaleta"};
    static constexpr Platform::Color DimColor{0, 0, 0, 0.65f};

    // Finds "Pad" (inactive included), gives it a host when it has none and prepares it; null
    // when the scene has no pad.
    static PadHost* Wire();
    static void Show(std::string_view pageName);
    static void Close();
    // The prepared host of the current scene's pad, or null; found, not kept.
    static PadHost* Find();
    // Raised each time the pad is hidden.
    static Platform::Event<>& Closed();

    void ShowPage(std::string_view pageName);
    void Hide();

    Platform::Object* Dimmer() const { return dimmer.Get(); }
    bool Prepared() const { return prepared; }

  protected:
    void OnLateUpdate() override;
    void OnDestroy() override;

  private:
    void Prepare();
    void MakeDimmer();
    // The dimmer and the pad become the last two siblings, drawn over the rest.
    void BringToFront();

    Platform::Handle<Platform::Object> dimmer;
    bool prepared = false;
    Platform::Handle<Platform::Button> closeButton;
    Platform::EventHandlerId closeSubscription = 0;
};

} // namespace Velmora::Pad
