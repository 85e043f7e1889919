/*
 * Dresses the avatar in random clothes on a click. Randomize brings its references up to date,
 * takes a snapshot of the outfit and opens an outfit batch; Pass then groups the drawable items by
 * layer, clears the clothes, puts back what the rules keep, equips one random item per group and
 * paints. The snapshot has to come before the clearing, because the kept pieces and colours are
 * read back from it. Sound, wear pop and panel updates run after the batch has closed, and not
 * when the pass threw. The item pool outlives the click and is rebuilt when the catalog or the
 * imports change.
 */
#include "actions/AvatarRandomButton.h"

#include "actions/RandomColorPainters.h"
#include "actions/RandomSettingsPanel.h"
#include "audio/VelmoraAudio.h"
#include "avatar/BodyAvatar.h"
#include "avatar/BodyAvatarWearPop.h"
#include "data/Game.h"
#include "data/TintStyle.h"
#include "import/ImportedSave.h"
#include "import/ImportedWardrobe.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/io/OrderedMap.h"
#include "platform/io/Random.h"
#include "platform/ui/Button.h"
#include "tinting/LayerColorController.h"
#include "wardrobe/WardrobeController.h"

namespace Velmora::Actions {

using Avatar::BodyAvatar;
using Data::ClothingCatalog;
using Data::ClothingItem;
using Data::OutfitSnapshot;
using Import::ImportedSave;
using Import::ImportedWardrobe;
using Platform::Color;
using Platform::OrderedSetIgnoreCase;

namespace {
// Layer codes and ids compare ignoring ASCII case here.
constexpr Platform::IgnoreAsciiCaseEqual SameCode;
} // namespace

void AvatarRandomButton::OnCreate() {
    Platform::Button* b = GetObject().GetComponent<Platform::Button>();
    if (!b) b = GetObject().AddComponent<Platform::Button>();
    button = b;
    clickHandler = b->Clicked.Add([this] { Randomize(); });
}

void AvatarRandomButton::OnStart() {
    RandomSettingsPanel::Wire();
}

void AvatarRandomButton::OnDestroy() {
    // The button may be gone before this component is, in which case there is nothing to unhook.
    if (Platform::Button* b = button.Get()) b->Clicked.Remove(clickHandler);
}

BodyAvatar* AvatarRandomButton::TargetAvatar() const {
    return targetAvatar.Get();
}
void AvatarRandomButton::SetTargetAvatar(BodyAvatar* avatar) {
    targetAvatar = avatar;
}
void AvatarRandomButton::SetColorController(Tinting::LayerColorController* c) {
    colorController = c;
}
void AvatarRandomButton::SetWardrobe(Wardrobe::WardrobeController* w) {
    wardrobe = w;
}

void AvatarRandomButton::SetCatalog(const ClothingCatalog* next) {
    catalog = next;
    // The pool goes even when the same catalog is set again, so the next EnsurePool always
    // rebuilds after this call.
    InvalidatePool();
}

void AvatarRandomButton::InvalidatePool() {
    poolCache.clear();
    poolKeepAlive.clear();
    companionCache.Clear();
    poolCatalog.Reset();
    // A real count is 0 or more, so -1 alone makes EnsurePool rebuild whatever the other keys
    // hold. That is why poolRevision can keep its old value here.
    poolImportCount = -1;
    poolEpoch = -1;
}

void AvatarRandomButton::EnsurePool() {
    ImportedWardrobe* registry = ImportedWardrobe::Instance();
    int count = registry ? registry->ImportedCount() : 0;
    // The store's epoch moves on every deletion and reset, so a deleted item never stays drawable;
    // the registry's revision on every import, which may replace items and keep the count.
    if (poolImportCount >= 0 && poolCatalog == catalog && count == poolImportCount &&
        ImportedSave::Get().Epoch() == poolEpoch && ImportedWardrobe::Revision() == poolRevision)
        return;
    poolCatalog = catalog;
    poolImportCount = count;
    poolEpoch = ImportedSave::Get().Epoch();
    poolRevision = ImportedWardrobe::Revision();
    ++poolBuilds;
    // Layers that a catalog item names as its tint companion are collected here. Pass leaves them
    // out of the draw, since they are dressed along with the item that names them.
    companionCache.Clear();
    const ClothingCatalog* cat = catalog.Get();
    if (cat)
        for (const ClothingItem& item : cat->items)
            if (!item.tintCompanionLayer.empty()) companionCache.Add(item.tintCompanionLayer);
    // From this clear until poolCache is assigned below, the old raw pointers may refer to items
    // that are already freed, so nothing in between may read poolCache.
    poolKeepAlive.clear();
    if (registry) registry->CopyItems(poolKeepAlive);
    poolCache = ImportedWardrobe::MergeAll(cat);
}

void AvatarRandomButton::Randomize() {
    double now = Platform::Time::RealTime();
    // A tap that comes too early is dropped and does not lengthen the wait: after an accepted tap
    // at 10.00, one at 10.05 is ignored and one at 10.09 runs, because the limit stays at 10.08.
    if (now < nextRandomTime) return;
    nextRandomTime = now + MinRandomInterval;

    Platform::Scene& scene = GetScene();
    // After a rewiring all four references are replaced together, so the avatar of one character
    // is not dressed from the catalog of another. SetCatalog also drops the old pool.
    if (Avatar::ActiveCharacter* c = wiring.Rewired()) {
        targetAvatar = c->Avatar();
        Platform::Object* shown = c->Wardrobe();
        wardrobe = shown ? shown->GetComponent<Wardrobe::WardrobeController>() : nullptr;
        colorController = c->ColorPanel();
        SetCatalog(c->Catalog());
    }
    // The active character's avatar is preferred once that character is bound; failing that, a
    // BodyAvatar found in the scene is taken.
    if (!targetAvatar) {
        Avatar::ActiveCharacter* character = Data::Game::Get().Find<Avatar::ActiveCharacter>();
        BodyAvatar* found = character && character->Bound() ? character->ActiveAvatar() : nullptr;
        if (!found) found = scene.FindComponent<BodyAvatar>();
        targetAvatar = found;
    }
    if (!catalog)
        if (Wardrobe::WardrobeController* w = wardrobe.Get()) SetCatalog(w->Catalog());
    BodyAvatar* avatar = targetAvatar.Get();
    const ClothingCatalog* cat = catalog.Get();
    if (!avatar || !cat) {
        Platform::Log::Warning("[AvatarRandomButton] 缺少 Avatar 或 Catalog。", &GetObject());
        return;
    }

    // Rules may be null: then each part takes part in the draw, nothing is kept from the old
    // outfit and nothing is painted.
    const Data::RandomRules* rules = Data::Game::Get().RulesInForce();
    OutfitSnapshot snapshot = avatar->CaptureOutfit();
    // Read once and used for opening the batch, restoring the kept colours and the refresh at the
    // close, so these steps agree even if the rules change meanwhile.
    bool colorFlag = rules && rules->HasColorChecks();
    avatar->BeginOutfitBatch(colorFlag);
    Color lastColor{1, 1, 1, 1};
    std::vector<std::string> pops;
    pops.reserve(16);
    OrderedSetIgnoreCase skip;
    int count = 0;
    bool painted = false;

    // The batch always closes, also when the pass fails half way.
    auto close = [&] {
        // The handle is asked again, because the avatar may have gone since the batch was opened.
        BodyAvatar* a = targetAvatar.Get();
        if (!a) return;
        a->EndOutfitBatch();
        if (colorFlag && (Data::Game::Get().tintStyle.Curve() || Data::Game::Get().tintStyle.TwoColor())) {
            // The colour-checked layers are exempt from the curve refresh. If the pass threw
            // before it filled the set, the list is empty and exempts nothing.
            std::vector<std::string> except(skip.begin(), skip.end());
            a->RefreshCurveOnWornExcept(&except);
        }
    };
    try {
        Pass(avatar, cat, rules, snapshot, colorFlag, lastColor, pops, skip, count, painted);
    } catch (...) {
        close();
        throw;
    }
    close();

    if (!pops.empty())
        if (auto* pop = avatar->GetObject().GetComponent<Avatar::BodyAvatarWearPop>()) pop->PopLayers(&pops);
    if (Audio::VelmoraAudio* audio = Audio::VelmoraAudio::Get()) audio->PlayPopup();
    if (!wardrobe)
        if (auto* any = scene.FindComponent<Wardrobe::WardrobeController>()) wardrobe = any;
    if (Wardrobe::WardrobeController* w = wardrobe.Get()) w->RefreshSelection();
    if (!colorController)
        if (auto* any = scene.FindComponent<Tinting::LayerColorController>()) colorController = any;
    if (Tinting::LayerColorController* panel = colorController.Get()) {
        panel->ClearTintTarget();
        if (painted && (!rules || !rules->LockGradientActive())) panel->SetBarColor(lastColor);
    }
    // Kept pieces count as well, so the warning means that nothing was put back and nothing was
    // drawn.
    if (count == 0) Platform::Log::Warning("[AvatarRandomButton] 没有可随机的衣服。", &GetObject());
}

void AvatarRandomButton::Pass(BodyAvatar* avatar, const ClothingCatalog* cat, const Data::RandomRules* rules,
                              const OutfitSnapshot& snapshot, bool colorFlag, Color& lastColor,
                              std::vector<std::string>& pops, OrderedSetIgnoreCase& skip, int& count,
                              bool& painted) {
    EnsurePool();
    Platform::OrderedMapIgnoreCase<std::vector<const ClothingItem*>> groups;
    for (const ClothingItem* item : poolCache) {
        if (!item || item->layerName.empty()) continue;
        const std::string& layer = item->layerName;
        if (SameCode(layer, "MS") || SameCode(item->itemId, "YF_0")) continue;
        // Companion layers get no draw of their own, and an item without a picture must not win
        // one.
        if (companionCache.Contains(layer) || !ImportedSave::Get().HasPicture(item)) continue;
        Platform::Image* fill = nullptr;
        if (!avatar->TryGetLayer(layer, fill) || !fill) continue;
        if (rules && !rules->PartEnabled(layer, cat)) continue;
        groups[layer].push_back(item);
    }

    avatar->ClearClothes();
    // PartEnabled splits the layers in two: a disabled one was left out of the groups above and is
    // refilled from the snapshot here, so no random item is drawn for it. This assigns count, so
    // it must stand before the loop that adds to it.
    count = RestoreKept(avatar, cat, &snapshot, rules);

    Platform::Random& rng = Platform::Random::Shared();
    for (const auto& [layer, items] : groups) {
        if (items.empty()) continue;
        // Drawing per group gives each layer one choice however full it is: a layer with one item
        // and a layer with fifty each get a single draw.
        const ClothingItem* item =
            items[static_cast<std::size_t>(rng.Range(0, static_cast<int>(items.size())))];
        // A refused item is neither counted nor popped, and its layer gets no second draw.
        if (!avatar->Equip(item)) continue;
        ++count;
        if (!item->layerName.empty()) pops.push_back(item->layerName);
        if (item->HasCompanion() && !item->tintCompanionLayer.empty())
            pops.push_back(item->tintCompanionLayer);
    }
    avatar->EndCarryOver();

    if (rules) {
        const Tinting::LayerColorController* panel = colorController.Get();
        // The panel's current bar colour feeds the saturation; without a panel the painter gets no
        // colour to go by. Painting follows the dressing, so the new pieces are already on the
        // avatar.
        float saturation = RandomColorPainters::SaturationFor(panel ? std::optional<Color>(panel->BarColor())
                                                                    : std::nullopt);
        painted = RandomColorPainters::ApplyChecked(*rules, avatar, cat, saturation, lastColor);
    }
    if (colorFlag) {
        // Randomize reads this set when it closes the batch, so it has to be filled before Pass
        // returns.
        CollectColorCheckedLayers(rules, cat, skip);
        RestoreKeptColors(avatar, cat, &snapshot, rules);
    }
}

int AvatarRandomButton::RestoreKept(BodyAvatar* avatar, const ClothingCatalog* catalog,
                                    const OutfitSnapshot* snapshot, const Data::RandomRules* rules) {
    if (!avatar || !snapshot || !catalog || !rules) return 0;
    int count = 0;
    for (const auto& slot : snapshot->slots) {
        if (slot.layerName.empty() || slot.itemId.empty() || rules->PartEnabled(slot.layerName, catalog))
            continue;
        // The search goes from narrow to wide: an imported item, then the catalog's item on that
        // layer, then the catalog by id alone, which still finds an item now filed under another
        // layer.
        const ClothingItem* item = ImportedWardrobe::Find(slot.layerName, slot.itemId);
        if (!item) item = catalog->Find(slot.layerName, slot.itemId);
        if (!item) item = catalog->Find(slot.itemId);
        if (item && avatar->Equip(item)) ++count;
    }
    return count;
}

void AvatarRandomButton::CollectColorCheckedLayers(const Data::RandomRules* rules,
                                                   const ClothingCatalog* catalog,
                                                   OrderedSetIgnoreCase& into) {
    // Emptied before the null checks, so a call without rules or catalog leaves no layers from an
    // earlier one.
    into.Clear();
    if (!rules || !catalog) return;
    // A layer listed under several tags is added once, and codes that differ just in ASCII case
    // count as the same layer.
    for (const auto& tag : catalog->tags)
        for (const std::string& code : tag.layers)
            if (!code.empty() && !into.Contains(code) && rules->ColorEnabled(code, catalog)) into.Add(code);
}

void AvatarRandomButton::RestoreKeptColors(BodyAvatar* avatar, const ClothingCatalog* catalog,
                                           const OutfitSnapshot* snapshot, const Data::RandomRules* rules) {
    if (!avatar || !snapshot || !rules) return;
    Data::EquippedSlot worn;
    for (const auto& entry : snapshot->layerColors) {
        const std::string& layer = entry.layerName;
        // An old colour returns when both the part and its colour are unchecked. With the part
        // checked the piece is new, and with the colour checked it has just been painted, so the
        // old colour would undo that.
        if (layer.empty() || rules->PartEnabled(layer, catalog) || rules->ColorEnabled(layer, catalog))
            continue;
        // A kept piece that could not be equipped again leaves its layer bare, and there is then
        // nothing to colour.
        if (!avatar->TryGetWearOnLayer(layer, worn)) continue;
        std::optional<Color> end;
        if (entry.hasEnd) end = entry.EndColor();
        avatar->SetLayerColor(layer, Color{entry.r, entry.g, entry.b, entry.a}, entry.lift, false, end);
        // The layer's colour is the front piece's; the older piece of a kept pair takes its own back.
        std::vector<std::string> pieces;
        avatar->CollectWornItemIds(layer, &pieces);
        // Two worn pieces are required: with a single one, index 0 would be the piece coloured
        // just above, and the stored back colour would overwrite it.
        if (entry.hasBack == 1 && pieces.size() > 1)
            avatar->SetWornPieceColor(layer, 0, Data::SanitizeColor(entry.BackColor()), 0, end);
    }
}

} // namespace Velmora::Actions
