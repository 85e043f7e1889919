/*
 * Pairs a category with the event that announces it; the tag does not mark itself as selected, so
 * whoever listens sets that look through SetSelectedVisual().
 */
#pragma once
#include <string>

#include "motion/UiTagSelectMotion.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/ui/Button.h"

namespace Velmora::Wardrobe {

// One tag button: a tap raises its category.
class WardrobeTag : public Platform::Component {
  public:
    std::string category = "Hair";
    Platform::Event<const std::string&> onSelected;
    Platform::Handle<Platform::Button> button;
    Platform::Handle<Motion::UiTagSelectMotion> selectMotion;

    // Only the category is visited; OnCreate() finds the button and the motion.
    template <class V> void VisitFields(V& v) { v("category", category); }

    const std::string& Category() const { return category; }
    Platform::Event<const std::string&>& OnSelected() { return onSelected; }
    void SetCategory(std::string value) { category = std::move(value); }
    void SetSelectedVisual(bool selected);
    // Handlers receive a reference to `category` itself, so one that needs the value after a later
    // SetCategory() must copy it.
    void NotifySelected() { onSelected.Invoke(category); }

  protected:
    void OnCreate() override;
    void OnDestroy() override;

  private:
    Platform::EventHandlerId clickHook = 0;
};

} // namespace Velmora::Wardrobe
