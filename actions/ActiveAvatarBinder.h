#pragma once
#include <string>
#include <vector>

#include "avatar/ActiveCharacter.h"
#include "avatar/BodyAvatar.h"
#include "data/ClothingCatalog.h"
#include "data/TagSlotDef.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace Velmora::Platform {
class Scene;
}

namespace Velmora::Tinting {
class LayerColorController;
}

namespace Velmora::Wardrobe {
class WardrobeController;
class WardrobeTagNavigator;
} // namespace Velmora::Wardrobe

namespace Velmora::Avatar {

// The scene's character templates and how the active one is shown. Its fields are what the scene
// names; once the scene has loaded they are the game's active character (ActiveCharacter), which
// the wardrobe, the keys and the store ask. At start and at each selection the binder shows only
// the active template's panel, wires the character, applies its first tag bar and dresses it
// with the stored outfit or the template's default items.
class ActiveAvatarBinder : public Platform::Component {
  public:
    static constexpr const char* OrvaneTagIconsResource = "Velmora/OrvaneTagIcons";

    std::vector<CharacterBinding> characters;
    int activeIndex = 0;
    Platform::Handle<Wardrobe::WardrobeController> wardrobe;
    bool loadOutfitOnStart = false;
    std::vector<std::string> defaultOutfitItemIds;
    Platform::Handle<Wardrobe::WardrobeTagNavigator> tagNavigator;
    Platform::Handle<Tinting::LayerColorController> colorController; // none: the scene's, found when wiring

    template <class V> void VisitFields(V& v) {
        v("characters", characters);
        v("activeIndex", activeIndex);
        v("wardrobe", wardrobe);
        v("loadOutfitOnStart", loadOutfitOnStart);
        v("defaultOutfitItemIds", defaultOutfitItemIds);
        v("tagNavigator", tagNavigator);
        v("colorController", colorController);
    }

    // After a scene has loaded: its first binder's templates become the game's active character
    // (none without a binder).
    static void HandOver(Platform::Scene& scene);

    void SelectByIndex(int index);
    void SelectByTemplateId(const std::string& templateId);
    void SelectByCharacterId(const std::string& characterId);

  protected:
    void OnStart() override;

  private:
    static ActiveCharacter& Character();
    void HandOverTemplates();
    void Show(BodyAvatar* avatar, const Data::ClothingCatalog* catalog);
    void WireTo(BodyAvatar* avatar, const Data::ClothingCatalog* catalog);
    void ApplyTagProfileForActive();
    void ApplySavedOrInitial(BodyAvatar* avatar, const Data::ClothingCatalog* catalog);
    void EnsureTagNavigator();
    void EnsureDefaultProfiles();
    static void EnsureWearPop(BodyAvatar* avatar);
    static std::vector<TagSlotDef> CreateBodyPanelTagA();
    std::vector<TagSlotDef> CaptureBodyPanelTagA();
    static std::vector<TagSlotDef> CreateOrvaneTagA();
    static void FillOrvaneIconsIfMissing(std::vector<TagSlotDef>* slots);

    bool handedOver = false;
};

} // namespace Velmora::Avatar
