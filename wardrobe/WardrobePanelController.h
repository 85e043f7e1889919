#pragma once
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Fields.h"
#include "platform/core/Handle.h"
#include "platform/core/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "wardrobe/OutfitSaveKey.h"

namespace Velmora::Motion {
class UiSlideMotion;
class UiFadeMotion;
} // namespace Velmora::Motion
namespace Velmora::Tinting {
class LayerColorController;
}

namespace Velmora::Wardrobe {

// Opens and closes the wardrobe: "Maleta" slides in from the left, the action strip "Button"
// slides in from the right while it fades in. The open key toggles; a saved outfit closes.
class WardrobePanelController : public Platform::Component {
  public:
    static constexpr float StripFadeSeconds = 0.28f;

    Platform::Handle<Platform::Object> maletaRoot;
    Platform::Handle<Motion::UiSlideMotion> maletaSlide;
    float maletaClosedAnchoredX = -420;
    Platform::Handle<Platform::Object> actionButtonsRoot;
    Platform::Handle<Platform::CanvasGroup> actionButtonsGroup;
    Platform::Handle<Motion::UiSlideMotion> actionButtonsSlide;
    Platform::Handle<Motion::UiFadeMotion> actionButtonsFade;
    float actionButtonsSlideDistance = 220;
    Platform::Handle<Tinting::LayerColorController> colorController;
    Platform::Handle<Platform::Button> openButton;
    Platform::Handle<OutfitSaveKey> confirmSaveButton;
    bool startClosed = true;
    bool open = false;
    bool maletaRestCaptured = false;
    bool actionRestCaptured = false;

    template <class V> void VisitFields(V& v) {
        v("maletaRoot", maletaRoot);
        v("maletaClosedAnchoredX", maletaClosedAnchoredX);
        v("actionButtonsRoot", actionButtonsRoot);
        v("actionButtonsSlideDistance", actionButtonsSlideDistance);
        v("colorController", colorController);
        v("openButton", openButton);
        v("confirmSaveButton", confirmSaveButton);
        v("startClosed", startClosed);
    }

    // Once after the scene has loaded: a controller on "Maleta" unless the scene has one.
    static void EnsureInScene(Platform::Scene& scene);

    bool IsOpen() const { return open; }
    void Toggle();
    void Open();
    void Close();
    void CloseAfterConfirm() { Close(); }
    void SnapClosed();
    void SnapOpen();

  protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

  private:
    void PreparePanel();
    void PrepareStrip();
    void AddPressMotions();

    Platform::Handle<Platform::Button> toggleButton;
    Platform::EventHandlerId toggleId = 0;
    Platform::Handle<OutfitSaveKey> savedSource;
    Platform::EventHandlerId savedId = 0;
};

} // namespace Velmora::Wardrobe
