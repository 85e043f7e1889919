#pragma once
#include <functional>

#include "data/ClothingItem.h"
#include "motion/UiButtonPressMotion.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerHandlers.h"

namespace Velmora::Wardrobe {

using Data::ClothingItem;

// One plot of the wardrobe grid: an item's thumbnail with its worn mark, or the empty plot. A tap
// reports the item; a 1.4 s hold arms the plot (it wiggles and shows its delete badge); a tap on
// the badge deletes the item and the plot pops away and destroys itself. One plot is armed at most.
class ClothingPlotView : public Platform::Component,
                         public Platform::PointerDownHandler,
                         public Platform::PointerUpHandler,
                         public Platform::PointerExitHandler {
  public:
    static constexpr float DefaultPicSize = 160;
    static constexpr float HoldSeconds = 1.4f;

    using ItemAction = std::function<void(const ClothingItem*)>;
    using Action = std::function<void()>;

    Platform::Handle<Platform::Image> picImage;    // none: the child "Pic"
    Platform::Handle<Platform::Image> plotImage;   // none: this object's image
    Platform::Handle<Platform::Button> button;     // none: this object's, added when missing
    Platform::Handle<Platform::Object> selectMark; // none: the child "Select"

    template <class V> void VisitFields(V& v) {
        v("picImage", picImage);
        v("plotImage", plotImage);
        v("button", button);
        v("selectMark", selectMark);
    }

    static Platform::Handle<ClothingPlotView>& armedView();

    const ClothingItem* Item() const { return item; }
    bool IsEmptySlot() const { return isEmptySlot; }
    bool IsArmed() const { return armed; }
    bool IsDeleting() const { return deleting; }

    void Bind(const ClothingItem* clothingItem, ItemAction clicked, bool zoomThumbnail, float thumbScale,
              ItemAction deleted);
    void BindEmpty(Action cleared);
    // A plot bound to an item whose picture is not decoded yet shows no picture until the grid
    // calls ShowPicture as the plot comes into view: opening a tag of thousands of items decodes
    // only what is seen.
    bool PictureWaiting() const { return pictureWaiting; }
    void ShowPicture();
    void SetWorn(bool worn);
    void Calm();
    void ApplyPicLayout(float scale);
    void ShowImportLook();
    void PlayClickFeedback();
    Motion::UiButtonPressMotion* PressMotion() const { return pressMotion.Get(); }

    void OnPointerDown(const Platform::PointerEventData& e) override;
    void OnPointerUp(const Platform::PointerEventData& e) override;
    void OnPointerExit(const Platform::PointerEventData& e) override;

  protected:
    void OnCreate() override;
    void OnUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    void EnsureRefs();
    void Arm();
    void OnClicked();
    void OnDeleteClicked();
    void Wiggle();
    Platform::Routine PopAway();

    Platform::Vector2 capturedPicSize{DefaultPicSize, DefaultPicSize};
    bool sizeCaptured = false;
    const ClothingItem* item = nullptr; // the grid checks it is still live before using it
    bool isEmptySlot = false;
    bool holding = false;
    bool armed = false;
    bool deleting = false;
    bool swallowRelease = false;
    bool pictureWaiting = false;
    bool zoomPicture = true;
    double holdStart = 0;
    ItemAction onItemClicked;
    Action onEmptyClicked;
    ItemAction onDeleted;
    Platform::Handle<Motion::UiButtonPressMotion> pressMotion;
    Platform::Handle<Platform::Object> deleteObject;
    Platform::Handle<Platform::Object> deleteRect;
    Platform::Vector2 deleteRestPosition{0, 0};
    Platform::Vector2 deleteRestScale{1, 1};
    bool deleteRestCaptured = false;

    Platform::Handle<Platform::Button> hookedButton;
    Platform::EventHandlerId clickHook = 0;
    Platform::Handle<Platform::Button> hookedDelete;
    Platform::EventHandlerId deleteHook = 0;
};

} // namespace Velmora::Wardrobe
