/*
 * Turns the scene's template list into the game's active character and puts one template on
 * screen. The lists are handed to ActiveCharacter once, and from then on the code here reads and
 * changes them there, not in the binder's own fields. Start and selection both end in Show, which
 * wires the avatar, applies the template's tag slots and then dresses it. Before that, the tag
 * navigator has to be looked up and the empty template profiles filled in, since Show relies on
 * both. Selection by template id or character id only finds an index and passes it to
 * SelectByIndex.
 */
#include "actions/ActiveAvatarBinder.h"

#include <algorithm>

#include "actions/AvatarSaveButton.h"
#include "actions/SaveMaletaHistory.h"
#include "audio/VelmoraAudio.h"
#include "avatar/BodyAvatarWearPop.h"
#include "data/Game.h"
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

// Assumes the game already holds an ActiveCharacter, because the result of Find is dereferenced
// directly.
ActiveCharacter& ActiveAvatarBinder::Character() {
    return *Data::Game::Get().Find<ActiveCharacter>();
}

// Inactive objects are searched too, so a binder that has not started yet can still hand over its
// templates. A scene without one unbinds the character, which leaves no templates from an earlier
// scene in use.
void ActiveAvatarBinder::HandOver(Scene& scene) {
    if (auto* binder = scene.FindComponent<ActiveAvatarBinder>(Inactive::Include))
        binder->HandOverTemplates();
    else
        Character().Unbind();
}

void ActiveAvatarBinder::HandOverTemplates() {
    // Both HandOver and OnStart come through here. The lists are moved out the first time, so a
    // second pass without this flag would bind empty ones over the real templates.
    if (handedOver) return;
    handedOver = true;
    ActiveCharacter::Templates t;
    t.characters = std::move(characters);
    t.activeIndex = activeIndex;
    t.defaultOutfitItemIds = std::move(defaultOutfitItemIds);
    // A moved-from vector is valid but its content is unspecified, so clearing makes both lists
    // reliably empty.
    characters.clear();
    defaultOutfitItemIds.clear();
    // Without a wardrobe the three wardrobe values keep their defaults and the binding still goes
    // ahead.
    if (WardrobeController* w = wardrobe.Get()) {
        t.wardrobe = &w->GetObject();
        t.wardrobeAvatar = w->TargetAvatar();
        t.wardrobeCatalog = w->Catalog();
    }
    t.colorPanel = colorController;
    t.logContext = &GetObject();
    Character().Bind(std::move(t));
}

void ActiveAvatarBinder::OnStart() {
    // Does nothing if HandOver has already run for this binder. Otherwise the templates must be
    // bound now, since everything below reads them from the character.
    HandOverTemplates();
    Actions::SaveMaletaHistory::Wire();

    EnsureTagNavigator();
    EnsureDefaultProfiles();
    ActiveCharacter& c = Character();
    if (!c.characters.empty()) {
        // Brings a configured index into the list: with three templates, 5 becomes 2 and -1
        // becomes 0. The list must not be empty here, as the upper bound would then be -1, below
        // the lower one.
        c.activeIndex = std::clamp(c.activeIndex, 0, static_cast<int>(c.characters.size()) - 1);
        c.ShowOnlyPanel(c.activeIndex);
        CharacterBinding& b = c.characters[c.activeIndex];
        if (BodyAvatar* avatar = b.avatar.Get()) {
            Show(avatar, b.catalog.Get());
            return;
        }
    }
    // Reached when there are no templates or the active one has no avatar. The character then
    // resolves an avatar and catalog itself, and the active index is matched to that avatar before
    // Show picks a tag profile by it.
    BodyAvatar* avatar = c.ResolveAvatar();
    const ClothingCatalog* catalog = c.ResolveCatalog(avatar);
    if (!avatar) {
        Log::Warning(
            "[VelmoraBinder] 找不到可用 BodyAvatar。请在 Maleta 的 WardrobeController 上指定 Target Avatar。",
            &GetObject());
        return;
    }
    c.SyncActiveIndexToAvatar(avatar);
    Show(avatar, catalog);
}

// The order matters: the avatar is wired and the tag bar set before the outfit goes on, and the
// last step refreshes the wardrobe's selection and tag buttons to match what is worn.
void ActiveAvatarBinder::Show(BodyAvatar* avatar, const ClothingCatalog* catalog) {
    WireTo(avatar, catalog);
    ApplyTagProfileForActive();
    ApplySavedOrInitial(avatar, catalog);
}

// Keeps a navigator that is already set. Otherwise it tries the wardrobe's own object, then that
// object's children, inactive ones included, and last the whole scene.
void ActiveAvatarBinder::EnsureTagNavigator() {
    if (tagNavigator) return;
    if (WardrobeController* w = wardrobe.Get()) {
        WardrobeTagNavigator* nav = w->GetObject().GetComponent<WardrobeTagNavigator>();
        if (!nav) nav = w->GetObject().GetComponentInChildren<WardrobeTagNavigator>(Inactive::Include);
        tagNavigator = nav;
    }
    if (!tagNavigator) tagNavigator = GetScene().FindComponent<WardrobeTagNavigator>();
}

// Safe to repeat, and each selection does so: ids and slot lists that are already filled stay,
// apart from icons added to an Orvane list.
void ActiveAvatarBinder::EnsureDefaultProfiles() {
    for (CharacterBinding& b : Character().characters) {
        if (b.templateId.empty()) {
            BodyAvatar* avatar = b.avatar.Get();
            // A template without an id counts as Orvane if either its display name or its avatar's
            // character id matches, and as the body panel otherwise. The id is settled first
            // because the choice of slots below depends on it.
            bool orvane =
                ActiveCharacter::IdsMatch(b.displayName, Data::ActiveTemplateIds::Orvane) ||
                (avatar && ActiveCharacter::IdsMatch(avatar->characterId, Data::ActiveTemplateIds::Orvane));
            b.templateId = orvane ? Data::ActiveTemplateIds::Orvane : Data::ActiveTemplateIds::BodyPanel;
        }
        bool orvane = ActiveCharacter::IdsMatch(b.templateId, Data::ActiveTemplateIds::Orvane);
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

// Prefers the slots the navigator already shows. The twelve built-in names serve only when there
// is no navigator or it returns an empty list.
std::vector<TagSlotDef> ActiveAvatarBinder::CaptureBodyPanelTagA() {
    EnsureTagNavigator();
    if (WardrobeTagNavigator* nav = tagNavigator.Get()) {
        std::vector<TagSlotDef> slots = nav->CaptureTagASlots();
        if (!slots.empty()) return slots;
    }
    return CreateBodyPanelTagA();
}

std::vector<TagSlotDef> ActiveAvatarBinder::CreateOrvaneTagA() {
    // The icon set supplies the slots when it loads. Without it the bar still gets eight named
    // slots, so a missing resource costs the icons and not the categories.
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
    // Returning here avoids loading the icon set when there is nothing to add.
    if (allHaveIcons) return;
    std::vector<TagSlotDef> defaults = CreateOrvaneTagA();
    // Slots are paired with the defaults by position, not by category, and the shorter list ends
    // the loop. With ten slots and eight defaults, slots 8 and 9 stay as they are. A slot that has
    // a category keeps it and takes only the icon.
    for (std::size_t i = 0; i < slots->size() && i < defaults.size(); ++i) {
        TagSlotDef& s = (*slots)[i];
        if (s.category.empty())
            s = defaults[i];
        else if (!s.icon)
            s.icon = defaults[i].icon;
    }
}

void ActiveAvatarBinder::EnsureWearPop(BodyAvatar* avatar) {
    // The check keeps repeated selections of one avatar from adding a second component.
    if (avatar && !avatar->GetObject().GetComponent<BodyAvatarWearPop>())
        avatar->GetObject().AddComponent<BodyAvatarWearPop>();
}

// The wardrobe and the keys ask the character for what they work on; the wardrobe hears of it.
void ActiveAvatarBinder::WireTo(BodyAvatar* avatar, const ClothingCatalog* catalog) {
    ActiveCharacter& c = Character();
    c.Wire(avatar, catalog, c.ColorPanel());
    EnsureWearPop(avatar);
}

void ActiveAvatarBinder::ApplyTagProfileForActive() {
    ActiveCharacter& c = Character();
    // The active index may match no template, for example when the avatar was resolved without a
    // template list. There is then no profile to apply and the tag bar stays as it is.
    if (!c.InRange(c.activeIndex)) return;
    WardrobeTagNavigator* nav = tagNavigator.Get();
    if (!nav) return;
    nav->ApplyTagASlots(&c.characters[c.activeIndex].tagASlots);
    if (WardrobeController* w = wardrobe.Get()) {
        // The wardrobe is updated only after the navigator has its new slots, so that its tags are
        // bound to the new bar.
        w->RebindAllTags();
        w->ClearCategoryView();
        w->RefreshTagButtons();
    }
}

// Tries three sources in turn: the imported save, then the save key's stored outfit if
// loadOutfitOnStart is set, then the default items. It runs at each selection as well as at start,
// despite the name of that flag.
void ActiveAvatarBinder::ApplySavedOrInitial(BodyAvatar* avatar, const ClothingCatalog* catalog) {
    ImportedSave::Get().EnsureLoaded();
    if (!ImportedSave::Get().TryApplyOutfit(avatar, catalog)) {
        auto* save = loadOutfitOnStart
                         ? GetScene().FindComponent<Actions::AvatarSaveButton>(Inactive::Include)
                         : nullptr;
        if (!save || !save->Load()) {
            // Clothes come off first, so the default outfit is not mixed with what the avatar wore
            // before.
            if (avatar) avatar->ClearClothes();
            Character().ApplyDefaultOutfit(avatar, catalog);
        }
    }
    if (WardrobeController* w = wardrobe.Get()) {
        w->RefreshSelection();
        w->RefreshTagButtons();
    }
}

// The target binding is checked before any panel changes: selecting a template without an avatar
// leaves the active one, its panel and its wiring as they were.
void ActiveAvatarBinder::SelectByIndex(int index) {
    ActiveCharacter& c = Character();
    if (c.characters.empty()) return;
    EnsureTagNavigator();
    EnsureDefaultProfiles();
    // An index outside the list selects the nearest end: 7 with three templates selects 2.
    int next = std::clamp(index, 0, static_cast<int>(c.characters.size()) - 1);
    CharacterBinding& b = c.characters[next];
    BodyAvatar* avatar = b.avatar.Get();
    if (!avatar) {
        Log::Warning("[VelmoraBinder] 模板「" + b.displayName + "」未绑定 Avatar。", &GetObject());
        return;
    }
    int previous = c.activeIndex;
    c.activeIndex = next;
    c.ShowOnlyPanel(c.activeIndex);
    Show(avatar, b.catalog.Get());
    // Selecting the active template again dresses it anew but plays no sound.
    if (c.activeIndex != previous)
        if (Audio::VelmoraAudio* audio = Audio::VelmoraAudio::Get()) audio->PlayClear();
}

// The id may match a template's id, its display name or its avatar's character id. The first
// template in list order that matches any of them wins, so an earlier display name beats a later
// exact id.
void ActiveAvatarBinder::SelectByTemplateId(const std::string& templateId) {
    if (templateId.empty()) return;
    ActiveCharacter& c = Character();
    for (int i = 0; i < static_cast<int>(c.characters.size()); ++i) {
        const CharacterBinding& b = c.characters[i];
        BodyAvatar* avatar = b.avatar.Get();
        if (ActiveCharacter::IdsMatch(b.templateId, templateId) ||
            ActiveCharacter::IdsMatch(b.displayName, templateId) ||
            (avatar && ActiveCharacter::IdsMatch(avatar->characterId, templateId))) {
            SelectByIndex(i);
            return;
        }
    }
    Log::Warning("[VelmoraBinder] 找不到模板「" + templateId + "」。", &GetObject());
}

// Compares exactly, unlike SelectByTemplateId, and leaves everything unchanged without a warning
// when no avatar has the id.
void ActiveAvatarBinder::SelectByCharacterId(const std::string& characterId) {
    ActiveCharacter& c = Character();
    for (int i = 0; i < static_cast<int>(c.characters.size()); ++i)
        if (BodyAvatar* avatar = c.characters[i].avatar.Get(); avatar && avatar->characterId == characterId) {
            SelectByIndex(i);
            return;
        }
}

} // namespace Velmora::Avatar
