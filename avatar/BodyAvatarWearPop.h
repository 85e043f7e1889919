/*
 * Declares the component that turns an avatar's equip events, or a direct list of layers, into pop
 * animations.
 */
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "avatar/BodyAvatar.h"
#include "motion/AvatarWearPopMotion.h"
#include "platform/core/Component.h"

namespace Velmora::Avatar {

// Plays the wear pop on a layer's parts whenever an item goes on.
class BodyAvatarWearPop : public Platform::Component {
  public:
    Handle<BodyAvatar> avatar;
    Handle<Motion::AvatarWearPopMotion> popMotion;
    // Scratch space refilled by each PopLayerParts call; its contents mean nothing between pops.
    std::vector<Handle<Object>> partBuffer;

    // Only the two handles are visited; the subscription pair is set up afresh in OnEnable.
    template <class V> void VisitFields(V& v) {
        v("avatar", avatar);
        v("popMotion", popMotion);
    }

    void PopLayers(const std::vector<std::string>* layerNames);
    void PopLayerParts(BodyAvatar* body, std::string_view layerName);

  protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void OnEquipped(BodyAvatar* body, const ClothingItem* item);
    // Set together with handler in OnEnable and reset with it in OnDisable.
    Handle<BodyAvatar> subscribed;
    Platform::EventHandlerId handler = 0;
};

} // namespace Velmora::Avatar
