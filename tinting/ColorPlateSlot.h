#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"
#include "platform/image/Sprite.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollBar.h"

namespace Velmora::Tinting {

class LayerColorController;

// A plate in the colour panel that keeps one colour while the game runs: the first tap stores
// the bars' colour (dots fly from the handles into the plate), the next gives it back (dots fly
// to where the handles will land, then the bars take the colour exactly).
class ColorPlateSlot : public Platform::Component {
  public:
    static constexpr Platform::Color EmptyColor = Platform::Color::White();
    static constexpr float DotSize = 22;
    static constexpr float MinFlyDuration = 0.05f;

    Platform::Handle<Platform::Button> plateButton;
    Platform::Handle<Platform::Image> colorSwatch;
    Platform::Handle<LayerColorController> bars;
    float flyDuration = 0.42f;
    bool hasColor = false;
    bool flying = false;
    std::vector<Platform::Handle<Platform::ScrollBar>> barList;

    template <class V> void VisitFields(V& v) {
        v("plateButton", plateButton);
        v("colorSwatch", colorSwatch);
        v("bars", bars);
        v("flyDuration", flyDuration);
    }

    void OnPlateClicked();

    // The dot of a flight: a soft white disc, built once and shared.
    static Platform::Handle<Platform::Sprite> DotSprite();
    // Where dot i of a flight from `from` to `to` is at eased progress e (0..1).
    static Platform::Vector2 DotPosition(Platform::Vector2 from, Platform::Vector2 to, float e, int i);
    // The flight time, floored so a damaged or zero setting still shows the dots.
    float FlightSeconds() const;

  protected:
    void OnCreate() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    Platform::Image* FindSwatch() const;
    LayerColorController* FindPanel();
    Platform::Routine Fly(std::vector<Platform::Vector2> from, std::vector<Platform::Vector2> to,
                          Platform::Color color, bool recall);
    void Finish(Platform::Color stored, bool recall, bool completed);

    Platform::EventHandlerId clickListener_ = 0;
};

} // namespace Velmora::Tinting
