#include "avatar/ActiveCharacter.h"

#include "data/Game.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/io/Strings.h"
#include "tinting/LayerColorController.h"

namespace Velmora::Avatar {

using namespace Velmora::Platform;
using Data::ClothingCatalog;

void ActiveCharacter::Bind(Templates templates) {
    characters = std::move(templates.characters);
    activeIndex = templates.activeIndex;
    defaultOutfitItemIds = std::move(templates.defaultOutfitItemIds);
    bound_ = true;
    wired_ = false;
    avatar_ = nullptr;
    catalog_ = nullptr;
    colorPanel_ = templates.colorPanel;
    wardrobe_ = templates.wardrobe;
    hasWardrobe_ = static_cast<bool>(templates.wardrobe);
    wardrobeAvatar_ = templates.wardrobeAvatar;
    wardrobeCatalog_ = templates.wardrobeCatalog;
    logContext_ = templates.logContext;
}

void ActiveCharacter::Unbind() {
    Bind({});
    bound_ = false;
}

std::string ActiveCharacter::ActiveTemplateId() const {
    if (!InRange(activeIndex)) return Data::ActiveTemplateIds::BodyPanel;
    const CharacterBinding& b = characters[activeIndex];
    if (!b.templateId.empty()) return b.templateId;
    if (!b.displayName.empty()) return b.displayName;
    return Data::ActiveTemplateIds::BodyPanel;
}

BodyAvatar* ActiveCharacter::ResolveAvatar() const {
    if (hasWardrobe_ && wardrobe_)
        if (BodyAvatar* shown = wardrobeAvatar_.Get()) return shown;
    for (const CharacterBinding& b : characters) {
        BodyAvatar* avatar = b.avatar.Get();
        if (!avatar) continue;
        Object* panel = b.bodyPanelRoot.Get();
        if ((panel && panel->ActiveInHierarchy()) || avatar->GetObject().ActiveInHierarchy()) return avatar;
    }
    if (InRange(activeIndex))
        if (BodyAvatar* avatar = characters[activeIndex].avatar.Get()) return avatar;
    Scene* scene = Scene::Current();
    return scene ? scene->FindComponent<BodyAvatar>() : nullptr;
}

const ClothingCatalog* ActiveCharacter::ResolveCatalog(const BodyAvatar* avatar) const {
    if (hasWardrobe_ && wardrobe_)
        if (const ClothingCatalog* shown = wardrobeCatalog_.Get()) return shown;
    if (!avatar) return nullptr;
    for (const CharacterBinding& b : characters)
        if (b.avatar.Get() == avatar && b.catalog) return b.catalog.Get();
    return nullptr;
}

void ActiveCharacter::SyncActiveIndexToAvatar(const BodyAvatar* avatar) {
    for (int i = 0; i < static_cast<int>(characters.size()); ++i)
        if (avatar && characters[i].avatar.Get() == avatar) {
            activeIndex = i;
            return;
        }
}

void ActiveCharacter::ShowOnlyPanel(int index) {
    for (int i = 0; i < static_cast<int>(characters.size()); ++i)
        if (Object* panel = characters[i].bodyPanelRoot.Get()) panel->SetActive(i == index);
}

bool ActiveCharacter::IdsMatch(std::string_view a, std::string_view b) {
    if (a.empty() || b.empty()) return false;
    return Strings::EqualsIgnoreCase(Strings::Trim(a), Strings::Trim(b));
}

Tinting::LayerColorController* ActiveCharacter::ColorPanel() {
    if (!colorPanel_)
        if (Scene* scene = Scene::Current())
            colorPanel_ = scene->FindComponent<Tinting::LayerColorController>(Inactive::Include);
    return colorPanel_.Get();
}

void ActiveCharacter::Wire(BodyAvatar* avatar, const ClothingCatalog* catalog,
                           Tinting::LayerColorController* panel) {
    if (hasWardrobe_ && wardrobe_) {
        wardrobeAvatar_ = avatar;
        if (catalog) wardrobeCatalog_ = catalog;
    }
    avatar_ = avatar;
    catalog_ = catalog;
    colorPanel_ = panel;
    wired_ = true;
    ++wireCount_;
    Wired.Invoke();
}

void ActiveCharacter::ApplyDefaultOutfit(BodyAvatar* avatar, const ClothingCatalog* catalog) {
    if (!avatar || !catalog) return;
    const std::vector<std::string>* ids = &defaultOutfitItemIds;
    if (InRange(activeIndex) && !characters[activeIndex].defaultOutfitItemIds.empty())
        ids = &characters[activeIndex].defaultOutfitItemIds;
    Data::ClothingStore* store = Data::Game::Get().Store();
    for (const std::string& id : *ids) {
        // A default the player deleted for good has no plot left to take it off by.
        if (id.empty() || (store && store->IsDeleted(id))) continue;
        const ClothingItem* item = catalog->Find(id);
        if (!item) {
            Log::Warning("[VelmoraBinder] 初始穿戴找不到「" + id + "」", logContext_.Get());
            continue;
        }
        if (item->CollectFillSprites().empty()) continue;
        avatar->Equip(item);
    }
    avatar->EndCarryOver();
}

bool ActiveCharacter::ResetToDefaultOutfit() {
    if (!bound_) return false;
    BodyAvatar* avatar = ResolveAvatar();
    const ClothingCatalog* catalog = ResolveCatalog(avatar);
    if (!avatar) return true;
    avatar->ClearChosenColors();
    avatar->ClearClothes();
    ApplyDefaultOutfit(avatar, catalog);
    OutfitReset.Invoke();
    if (Tinting::LayerColorController* panel = ColorPanel()) panel->ClearTintTarget();
    return true;
}

ActiveCharacter* CharacterWiring::Rewired() {
    ActiveCharacter* c = Data::Game::Get().Find<ActiveCharacter>();
    if (!c || !c->IsWired() || c->WireCount() == seen_) return nullptr;
    seen_ = c->WireCount();
    return c;
}

} // namespace Velmora::Avatar
