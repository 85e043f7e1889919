#pragma once
#include "actions/ClickHook.h"
#include "avatar/ActiveCharacter.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Fields.h"
#include "platform/core/Handle.h"
#include "wardrobe/OutfitSaveKey.h"

namespace Velmora::Avatar {
class BodyAvatar;
}
namespace Velmora::Data {
class ClothingCatalog;
}

namespace Velmora::Actions {

// The save key: keeps the character's outfit in its outfit save file. The binder points it at
// the active avatar and catalog, and loads through it at start-up.
class AvatarSaveButton : public Wardrobe::OutfitSaveKey {
  public:
    Platform::Handle<Avatar::BodyAvatar> targetAvatar;
    Platform::Handle<Data::ClothingCatalog> catalog;
    bool loadOnStart = false;

    template <class V> void VisitFields(V& v) {
        v("targetAvatar", targetAvatar);
        v("catalog", catalog);
        v("loadOnStart", loadOnStart);
    }

    Avatar::BodyAvatar* TargetAvatar() const;
    void SetTargetAvatar(Avatar::BodyAvatar* avatar);
    void SetCatalog(const Data::ClothingCatalog* value);

    bool Load();
    // The click. A failed write is logged and toasted; no sound and no Saved then.
    void Save();

  protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override { click.Unhook(); }

  private:
    void FollowCharacter();

    ClickHook click;
    Avatar::CharacterWiring wiring;
};

} // namespace Velmora::Actions
