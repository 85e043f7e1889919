/*
 * Declares the component behind the clear key and the references it works on. The three handles
 * can be filled from the scene or through the setters, and a press may replace them with the
 * active character's own.
 */
#pragma once
#include "actions/ClickHook.h"
#include "avatar/ActiveCharacter.h"
#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Handle.h"

namespace Velmora::Avatar {
class BodyAvatar;
}
namespace Velmora::Wardrobe {
class WardrobeController;
}
namespace Velmora::Tinting {
class LayerColorController;
}

namespace Velmora::Actions {

// The clear key: back to the template's default outfit (through the binder when there is one).
class AvatarClearButton : public Platform::Component {
  public:
    Platform::Handle<Avatar::BodyAvatar> targetAvatar;
    Platform::Handle<Wardrobe::WardrobeController> wardrobe;
    Platform::Handle<Tinting::LayerColorController> colorController;

    template <class V> void VisitFields(V& v) {
        v("targetAvatar", targetAvatar);
        v("wardrobe", wardrobe);
        v("colorController", colorController);
    }

    Avatar::BodyAvatar* TargetAvatar() const;
    void SetTargetAvatar(Avatar::BodyAvatar* avatar);
    void SetWardrobe(Wardrobe::WardrobeController* value);
    void SetColorController(Tinting::LayerColorController* value);

    void Clear();

  protected:
    void OnCreate() override;
    // The hook was given a pointer to this component, so it has to be released before the
    // component goes away.
    void OnDestroy() override { click.Unhook(); }

  private:
    ClickHook click;
    // Asked at each press whether the handles must be taken again from the active character.
    Avatar::CharacterWiring wiring;
};

} // namespace Velmora::Actions
