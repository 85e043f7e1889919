#include "actions/ActiveAvatarBinder.h"

#include <algorithm>

#include "actions/AvatarClearButton.h"
#include "actions/AvatarExportButton.h"
#include "actions/AvatarRandomButton.h"
#include "actions/AvatarSaveButton.h"
#include "actions/SaveMaletaHistory.h"
#include "audio/VelmoraAudio.h"
#include "avatar/BodyAvatarWearPop.h"
#include "data/TagIconSet.h"
#include "import/ImportedSave.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "tinting/LayerColorController.h"
#include "wardrobe/WardrobeController.h"
#include "wardrobe/WardrobeTagNavigator.h"

namespace Velmora::Avatar {

using namespace Velmora::Platform;
using Data::ClothingCatalog;
using Import::ImportedSave;
using Wardrobe::WardrobeController;
using Wardrobe::WardrobeTagNavigator;

ActiveAvatarBinder* ActiveAvatarBinder::Find() {
    Scene* scene = Scene::Current();
    return scene ? scene->FindComponent<ActiveAvatarBinder>() : nullptr;
}

std::string ActiveAvatarBinder::ActiveTemplateId() const {
    if (!InRange(activeIndex)) return Data::ActiveTemplateIds::BodyPanel;
    const CharacterBinding& b = characters[activeIndex];
    if (!b.templateId.empty()) return b.templateId;
    if (!b.displayName.empty()) return b.displayName;
    return Data::ActiveTemplateIds::BodyPanel;
}

void ActiveAvatarBinder::OnStart() {
    Actions::SaveMaletaHistory::Wire();

    EnsureTagNavigator();
    EnsureDefaultProfiles();
    if (!characters.empty()) {
        activeIndex = std::clamp(activeIndex, 0, static_cast<int>(characters.size()) - 1);
        ShowOnlyPanel(activeIndex);
        CharacterBinding& b = characters[activeIndex];
        if (BodyAvatar* avatar = b.avatar.Get()) {
            WireTo(avatar, b.catalog.Get(), false);
            ApplyTagProfileForActive();
            ApplySavedOrInitial(avatar, b.catalog.Get());
            return;
        }
    }
    BodyAvatar* avatar = ResolveAvatar();
    const ClothingCatalog* catalog = ResolveCatalog(avatar);
    if (!avatar) {
        Log::Warning(
            "[VelmoraBinder] 找不到可用 BodyAvatar。请在 Maleta 的 WardrobeController 上指定 Target Avatar。",
            &GetObject());
        return;
    }
    SyncActiveIndexToAvatar(avatar);
    WireTo(avatar, catalog, false);
    ApplyTagProfileForActive();
    ApplySavedOrInitial(avatar, catalog);
}

void ActiveAvatarBinder::ShowOnlyPanel(int index) {
    for (int i = 0; i < static_cast<int>(characters.size()); ++i)
        if (Object* panel = characters[i].bodyPanelRoot.Get()) panel->SetActive(i == index);
}

BodyAvatar* ActiveAvatarBinder::ResolveAvatar() const {
    if (WardrobeController* w = wardrobe.Get(); w && w->TargetAvatar()) return w->TargetAvatar();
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

const ClothingCatalog* ActiveAvatarBinder::ResolveCatalog(const BodyAvatar* avatar) const {
    if (WardrobeController* w = wardrobe.Get(); w && w->Catalog()) return w->Catalog();
    if (!avatar) return nullptr;
    for (const CharacterBinding& b : characters)
        if (b.avatar.Get() == avatar && b.catalog) return b.catalog.Get();
    return nullptr;
}

void ActiveAvatarBinder::SyncActiveIndexToAvatar(const BodyAvatar* avatar) {
    for (int i = 0; i < static_cast<int>(characters.size()); ++i)
        if (avatar && characters[i].avatar.Get() == avatar) {
            activeIndex = i;
            return;
        }
}

void ActiveAvatarBinder::EnsureTagNavigator() {
    if (tagNavigator) return;
    if (WardrobeController* w = wardrobe.Get()) {
        WardrobeTagNavigator* nav = w->GetObject().GetComponent<WardrobeTagNavigator>();
        if (!nav) nav = w->GetObject().GetComponentInChildren<WardrobeTagNavigator>(Inactive::Include);
        tagNavigator = nav;
    }
    if (!tagNavigator) tagNavigator = GetScene().FindComponent<WardrobeTagNavigator>();
}

void ActiveAvatarBinder::EnsureDefaultProfiles() {
    for (CharacterBinding& b : characters) {
        if (b.templateId.empty()) {
            BodyAvatar* avatar = b.avatar.Get();
            bool orvane = IdsMatch(b.displayName, Data::ActiveTemplateIds::Orvane) ||
                          (avatar && IdsMatch(avatar->characterId, Data::ActiveTemplateIds::Orvane));
            b.templateId = orvane ? Data::ActiveTemplateIds::Orvane : Data::ActiveTemplateIds::BodyPanel;
        }
        bool orvane = IdsMatch(b.templateId, Data::ActiveTemplateIds::Orvane);
        if (b.tagASlots.empty())
            b.tagASlots = orvane ? CreateOrvaneTagA() : CaptureBodyPanelTagA();
        else if (orvane)
            FillOrvaneIconsIfMissing(&b.tagASlots);
    }
}

std::vector<TagSlotDef> ActiveAvatarBinder::CreateBodyPanelTagA() {
    std::vector<TagSlotDef> slots;
    for (const char* c :
         {"人模", "眼睛", "眉毛", "嘴", "头发", "衣服", "裤子", "鞋子", "袜子", "外套", "其它饰品", "未分类"})
        slots.push_back({c, true, {}});
    return slots;
}

std::vector<TagSlotDef> ActiveAvatarBinder::CaptureBodyPanelTagA() {
    EnsureTagNavigator();
    if (WardrobeTagNavigator* nav = tagNavigator.Get()) {
        std::vector<TagSlotDef> slots = nav->CaptureTagASlots();
        if (!slots.empty()) return slots;
    }
    return CreateBodyPanelTagA();
}

std::vector<TagSlotDef> ActiveAvatarBinder::CreateOrvaneTagA() {
    if (Handle<Data::TagIconSet> icons = Data::TagIconSet::Load(OrvaneTagIconsResource))
        return icons->CreateOrvaneSlots();
    Log::Warning("[VelmoraBinder] 找不到 Velmora/OrvaneTagIcons，Orvane Tag 将无专用图标。");
    std::vector<TagSlotDef> slots;
    for (const char* c : {"Hair", "Top", "Pant", "Dec", "Back", "Hat", "Hand", "Shoes"})
        slots.push_back({c, true, {}});
    return slots;
}

// A slot is "missing" when its category is empty: the profile list holds values, not references.
void ActiveAvatarBinder::FillOrvaneIconsIfMissing(std::vector<TagSlotDef>* slots) {
    if (!slots) return;
    bool allHaveIcons = std::all_of(slots->begin(), slots->end(),
                                    [](const TagSlotDef& s) { return s.category.empty() || s.icon; });
    if (allHaveIcons) return;
    std::vector<TagSlotDef> defaults = CreateOrvaneTagA();
    for (std::size_t i = 0; i < slots->size() && i < defaults.size(); ++i) {
        TagSlotDef& s = (*slots)[i];
        if (s.category.empty())
            s = defaults[i];
        else if (!s.icon)
            s.icon = defaults[i].icon;
    }
}

void ActiveAvatarBinder::EnsureWearPop(BodyAvatar* avatar) {
    if (avatar && !avatar->GetObject().GetComponent<BodyAvatarWearPop>())
        avatar->GetObject().AddComponent<BodyAvatarWearPop>();
}

// The panel the scene names, else the scene's own, found as the keys are.
Tinting::LayerColorController* ActiveAvatarBinder::ColorPanel() {
    if (!colorController)
        colorController = GetScene().FindComponent<Tinting::LayerColorController>(Inactive::Include);
    return colorController.Get();
}

void ActiveAvatarBinder::WireTo(BodyAvatar* avatar, const ClothingCatalog* catalog,
                                bool /*loadSavedOutfit*/) {
    Scene& scene = GetScene();
    Tinting::LayerColorController* panel = ColorPanel();
    if (WardrobeController* w = wardrobe.Get()) {
        w->SetTargetAvatar(avatar);
        if (catalog) w->SetCatalog(catalog);
        w->SetColorController(panel);
    }
    EnsureWearPop(avatar);
    if (auto* save = scene.FindComponent<Actions::AvatarSaveButton>(Inactive::Include)) {
        save->SetTargetAvatar(avatar);
        save->SetCatalog(catalog);
    }
    if (auto* clear = scene.FindComponent<Actions::AvatarClearButton>(Inactive::Include)) {
        clear->SetTargetAvatar(avatar);
        clear->SetWardrobe(wardrobe.Get());
        clear->SetColorController(panel);
    }
    if (auto* exporter = scene.FindComponent<Actions::AvatarExportButton>(Inactive::Include))
        exporter->SetTargetAvatar(avatar);
    for (auto* key : scene.FindComponents<Actions::AvatarRandomButton>(Inactive::Include)) {
        key->SetTargetAvatar(avatar);
        key->SetWardrobe(wardrobe.Get());
        key->SetColorController(panel);
        key->SetCatalog(catalog);
    }
}

void ActiveAvatarBinder::ApplyTagProfileForActive() {
    if (!InRange(activeIndex)) return;
    WardrobeTagNavigator* nav = tagNavigator.Get();
    if (!nav) return;
    nav->ApplyTagASlots(&characters[activeIndex].tagASlots);
    if (WardrobeController* w = wardrobe.Get()) {
        w->RebindAllTags();
        w->ClearCategoryView();
        w->RefreshTagButtons();
    }
}

void ActiveAvatarBinder::ApplySavedOrInitial(BodyAvatar* avatar, const ClothingCatalog* catalog) {
    ImportedSave::Get().EnsureLoaded();
    if (!ImportedSave::Get().TryApplyOutfit(avatar, catalog)) {
        auto* save = loadOutfitOnStart
                         ? GetScene().FindComponent<Actions::AvatarSaveButton>(Inactive::Include)
                         : nullptr;
        if (!save || !save->Load()) {
            if (avatar) avatar->ClearClothes();
            ApplyDefaultOutfit(avatar, catalog);
        }
    }
    if (WardrobeController* w = wardrobe.Get()) {
        w->RefreshSelection();
        w->RefreshTagButtons();
    }
}

void ActiveAvatarBinder::ApplyDefaultOutfit(BodyAvatar* avatar, const ClothingCatalog* catalog) {
    if (!avatar || !catalog) return;
    const std::vector<std::string>* ids = &defaultOutfitItemIds;
    if (InRange(activeIndex) && !characters[activeIndex].defaultOutfitItemIds.empty())
        ids = &characters[activeIndex].defaultOutfitItemIds;
    for (const std::string& id : *ids) {
        // A default the player deleted for good has no plot left to take it off by.
        if (id.empty() || ImportedSave::Get().IsDeleted(id)) continue;
        const ClothingItem* item = catalog->Find(id);
        if (!item) {
            Log::Warning("[VelmoraBinder] 初始穿戴找不到「" + id + "」", &GetObject());
            continue;
        }
        if (item->CollectFillSprites().empty()) continue;
        avatar->Equip(item);
    }
    avatar->EndCarryOver();
}

void ActiveAvatarBinder::ResetToDefaultOutfit() {
    BodyAvatar* avatar = ResolveAvatar();
    const ClothingCatalog* catalog = ResolveCatalog(avatar);
    if (!avatar) return;
    avatar->ClearChosenColors();
    avatar->ClearClothes();
    ApplyDefaultOutfit(avatar, catalog);
    if (WardrobeController* w = wardrobe.Get()) {
        w->RefreshSelection();
        w->RefreshTagButtons();
    }
    if (Tinting::LayerColorController* panel = ColorPanel()) panel->ClearTintTarget();
}

// The target binding is checked before any panel changes: selecting a template without an avatar
// leaves the active one, its panel and its wiring as they were.
void ActiveAvatarBinder::SelectByIndex(int index) {
    if (characters.empty()) return;
    EnsureTagNavigator();
    EnsureDefaultProfiles();
    int next = std::clamp(index, 0, static_cast<int>(characters.size()) - 1);
    CharacterBinding& b = characters[next];
    BodyAvatar* avatar = b.avatar.Get();
    if (!avatar) {
        Log::Warning("[VelmoraBinder] 模板「" + b.displayName + "」未绑定 Avatar。", &GetObject());
        return;
    }
    int previous = activeIndex;
    activeIndex = next;
    ShowOnlyPanel(activeIndex);
    WireTo(avatar, b.catalog.Get(), false);
    ApplyTagProfileForActive();
    ApplySavedOrInitial(avatar, b.catalog.Get());
    if (activeIndex != previous)
        if (Audio::VelmoraAudio* audio = Audio::VelmoraAudio::Get()) audio->PlayClear();
}

void ActiveAvatarBinder::SelectByTemplateId(const std::string& templateId) {
    if (templateId.empty()) return;
    for (int i = 0; i < static_cast<int>(characters.size()); ++i) {
        const CharacterBinding& b = characters[i];
        BodyAvatar* avatar = b.avatar.Get();
        if (IdsMatch(b.templateId, templateId) || IdsMatch(b.displayName, templateId) ||
            (avatar && IdsMatch(avatar->characterId, templateId))) {
            SelectByIndex(i);
            return;
        }
    }
    Log::Warning("[VelmoraBinder] 找不到模板「" + templateId + "」。", &GetObject());
}

void ActiveAvatarBinder::SelectByCharacterId(const std::string& characterId) {
    for (int i = 0; i < static_cast<int>(characters.size()); ++i)
        if (BodyAvatar* avatar = characters[i].avatar.Get(); avatar && avatar->characterId == characterId) {
            SelectByIndex(i);
            return;
        }
}

} // namespace Velmora::Avatar
