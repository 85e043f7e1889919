#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "avatar/BodyAvatar.h"
#include "data/ClothingCatalog.h"
#include "data/TagSlotDef.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace Velmora::Tinting {
class LayerColorController;
}

namespace Velmora::Wardrobe {
class WardrobeController;
class WardrobeTagNavigator;
} // namespace Velmora::Wardrobe

namespace Velmora::Data {

struct ActiveTemplateIds {
    static constexpr const char* BodyPanel = "BodyPanel";
    static constexpr const char* Orvane = "Orvane";
};

} // namespace Velmora::Data

namespace Velmora::Avatar {

using Data::TagSlotDef;

// One character template: its panel, avatar, catalog, first tag bar and default outfit.
struct CharacterBinding {
    std::string displayName;
    std::string templateId;
    Platform::Handle<Platform::Object> bodyPanelRoot;
    Platform::Handle<BodyAvatar> avatar;
    Platform::Handle<Data::ClothingCatalog> catalog;
    std::vector<TagSlotDef> tagASlots;
    std::vector<std::string> defaultOutfitItemIds;

    template <class V> void VisitFields(V& v) {
        v("displayName", displayName);
        v("templateId", templateId);
        v("bodyPanelRoot", bodyPanelRoot);
        v("avatar", avatar);
        v("catalog", catalog);
        v("tagASlots", tagASlots);
        v("defaultOutfitItemIds", defaultOutfitItemIds);
    }
};

// Makes one character template active: shows its panel only, points the wardrobe (and whatever
// else plays with the avatar) at its avatar and catalog, and dresses it with the stored outfit or
// the template's default items. Other parts find the first binder for the avatar in use.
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

    // The first binder of the current scene, or null.
    static ActiveAvatarBinder* Find();

    int ActiveIndex() const { return activeIndex; }
    BodyAvatar* ActiveAvatar() const { return ResolveAvatar(); }
    const Data::ClothingCatalog* ActiveCatalog() const { return ResolveCatalog(ResolveAvatar()); }
    std::string ActiveTemplateId() const;

    BodyAvatar* ResolveAvatar() const;
    const Data::ClothingCatalog* ResolveCatalog(const BodyAvatar* avatar) const;
    void WireTo(BodyAvatar* avatar, const Data::ClothingCatalog* catalog, bool loadSavedOutfit);
    void ApplyTagProfileForActive();
    void ApplySavedOrInitial(BodyAvatar* avatar, const Data::ClothingCatalog* catalog);
    void ApplyDefaultOutfit(BodyAvatar* avatar, const Data::ClothingCatalog* catalog);
    void ResetToDefaultOutfit();
    void SelectByIndex(int index);
    void SelectByTemplateId(const std::string& templateId);
    void SelectByCharacterId(const std::string& characterId);
    void SyncActiveIndexToAvatar(const BodyAvatar* avatar);
    static bool IdsMatch(std::string_view a, std::string_view b);
    void EnsureTagNavigator();
    void EnsureDefaultProfiles();
    static void EnsureWearPop(BodyAvatar* avatar);
    static std::vector<TagSlotDef> CreateBodyPanelTagA();
    std::vector<TagSlotDef> CaptureBodyPanelTagA();
    static std::vector<TagSlotDef> CreateOrvaneTagA();
    static void FillOrvaneIconsIfMissing(std::vector<TagSlotDef>* slots);

  protected:
    void OnStart() override;

  private:
    bool InRange(int index) const { return index >= 0 && index < static_cast<int>(characters.size()); }
    void ShowOnlyPanel(int index);
    Tinting::LayerColorController* ColorPanel();
};

} // namespace Velmora::Avatar
