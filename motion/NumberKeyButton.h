#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerHandlers.h"

namespace Velmora::Motion {

// Makes a button feel like a physical key: pressed, it takes a fixed height, may darken and may
// drop its icon and label. A staying key remains down until a peer of its group is pressed or
// its owner releases it, so a row of keys works like radio buttons.
class NumberKeyButton : public Platform::Component,
                        public Platform::PointerDownHandler,
                        public Platform::PointerUpHandler {
  public:
    static constexpr float PressedHeight = 90;
    static constexpr float ContentDrop = 10;

    void SetStayDown(bool value) { stayDown = value; }
    void SetGray(bool value) { gray = value; }
    void SetShiftContent(bool value) { shiftContent = value; }
    void SetGroup(std::vector<Platform::Handle<NumberKeyButton>> peers) { group = std::move(peers); }

    // Back to rest: up, rest height, rest colours, content at its rest places.
    void Release();

    bool IsDown() const { return down; }
    float RestHeight() const { return restHeight; }

    void OnPointerDown(const Platform::PointerEventData& e) override;
    void OnPointerUp(const Platform::PointerEventData& e) override;

    bool stayDown = false;
    bool gray = true;
    bool shiftContent = false;
    std::vector<Platform::Handle<NumberKeyButton>> group;

    template <class V> void VisitFields(V& v) {
        v("stayDown", stayDown);
        v("gray", gray);
        v("shiftContent", shiftContent);
    }

  protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDisable() override;

  private:
    void CaptureImages();
    void CaptureContent();
    void SetHeight(float height);

    std::vector<Platform::Handle<Platform::Image>> images;
    std::vector<Platform::Color> restColors;
    std::vector<Platform::Handle<Platform::Object>> content;
    std::vector<Platform::Vector2> contentRest;
    float restHeight = PressedHeight;
    bool down = false;
    bool captured = false;
    bool contentCaptured = false;
};

} // namespace Velmora::Motion
