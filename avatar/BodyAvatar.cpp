// The avatar's layer table, its extra layer objects and the wearing rules.
#include "avatar/BodyAvatar.h"
#include "data/Game.h"

#include <algorithm>

#include "avatar/BodyAvatarWearPop.h"
#include "data/ClothingStore.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/io/Strings.h"

namespace Velmora::Avatar {

using Platform::Log;

namespace {

constexpr Color White{1, 1, 1, 1};

void NoteOutfitChanged() {
    if (auto* store = Data::Game::Get().Store()) store->NoteOutfitChanged();
}

bool ListsExactly(const std::vector<std::string>& list, std::string_view code) {
    return std::find(list.begin(), list.end(), code) != list.end();
}

} // namespace

void BodyAvatar::OnCreate() {
    RebuildLayerCache();
    if (!GetObject().GetComponent<BodyAvatarWearPop>()) GetObject().AddComponent<BodyAvatarWearPop>();
}

void BodyAvatar::RebuildLayerCache() {
    slots_.Clear();
    for (Object* child : GetObject().Children()) {
        const std::string& name = child->Name();
        if (Platform::Strings::EndsWithIgnoreCase(name, BackSlotSuffix)) continue;
        if (slots_.Contains(name)) {
            Log::Warning("[BodyAvatar] 重复图层名 '" + name + "'", &GetObject());
            continue;
        }
        if (auto slot = LayerSlot::Build(child)) slots_.Set(name, std::move(*slot));
    }
}

bool BodyAvatar::TryGetLayer(std::string_view layerName, Image*& image) const {
    image = nullptr;
    const LayerSlot* slot = slots_.Find(layerName);
    if (!slot) return false;
    image = slot->PrimaryFill();
    return image != nullptr;
}

bool BodyAvatar::TryGetLayerRootRect(std::string_view layerName, Platform::RectTransform*& rect) const {
    rect = nullptr;
    const LayerSlot* slot = slots_.Find(layerName);
    if (!slot || !slot->Root()) return false;
    rect = &slot->Root()->Rect();
    return true;
}

int BodyAvatar::CollectActivePartRects(std::string_view layerName,
                                       std::vector<Handle<Object>>* buffer) const {
    if (!buffer) return 0;
    buffer->clear();
    const LayerSlot* slot = slots_.Find(layerName);
    if (!slot) return 0;
    auto add = [&](const Handle<Image>& h) {
        Image* i = h.Get();
        if (i && i->Enabled() && i->sprite.Get()) buffer->push_back(i->GetObject().GetHandle());
    };
    for (const auto& h : slot->Fills())
        add(h);
    for (const auto& h : slot->Outlines())
        add(h);
    if (slot->Fills().empty() && slot->Legacy()) add(Handle<Image>(slot->Legacy()));
    return static_cast<int>(buffer->size());
}

void BodyAvatar::ResetLayerPartScales(std::string_view layerName) {
    if (LayerSlot* slot = slots_.Find(layerName)) slot->ResetPartScales();
}

LayerSlot* BodyAvatar::CreateOverflowLayer(const std::string& layerName) {
    Platform::Scene& scene = GetObject().GetScene();
    Object* layer = scene.CreateObject(layerName, &GetObject());
    LayerSlot::CenterRect(layer->Rect(), 888);
    Object* part = scene.CreateObject("S1", layer);
    LayerSlot::CenterRect(part->Rect(), 888);
    Image* img = part->AddComponent<Image>();
    img->preserveAspect = true;
    img->raycastTarget = false;
    img->color = White;
    img->SetEnabled(false);
    auto slot = LayerSlot::Build(layer);
    if (!slot) return nullptr;
    LayerSlot& stored = slots_.Set(layerName, std::move(*slot));
    layer->SetAsLastSibling();
    return &stored;
}

void BodyAvatar::DestroyLayerObject(Object* o) {
    if (!o) return;
    // Hidden at once: a deferred destruction would still draw this frame.
    o->SetActive(false);
    o->GetScene().Destroy(o);
}

void BodyAvatar::CloneBehind(const std::string& layerName, LayerSlot* front) {
    DestroyBack(layerName);
    Object* frontObject = front ? front->Root() : nullptr;
    if (!frontObject) return;
    Object* clone = GetObject().GetScene().Instantiate(*frontObject, frontObject->Parent());
    clone->SetName(layerName + BackSlotSuffix);
    clone->SetSiblingIndex(frontObject->SiblingIndex());
    auto slot = LayerSlot::Build(clone);
    if (!slot) {
        DestroyLayerObject(clone);
        return;
    }
    // The copy shows what the front showed, so it keeps the front's tint state: its own gradient
    // end above all, which it brings back if it comes forward again.
    slot->CopyTintStateFrom(*front);
    // A copy taken mid-pop would otherwise keep the pop's scale for good.
    for (Object* child : clone->Children())
        child->Rect().localScale = {1, 1};
    backSlots_.Set(layerName, std::move(*slot));
}

void BodyAvatar::DestroyBack(std::string_view layerName) {
    if (layerName.empty()) return;
    LayerSlot* back = backSlots_.Find(layerName);
    if (!back) return;
    Object* o = back->Root();
    backSlots_.Remove(layerName);
    DestroyLayerObject(o);
}

void BodyAvatar::DestroyAllBacks() {
    std::vector<std::string> codes;
    for (const auto& [code, slot] : backSlots_)
        codes.push_back(code);
    for (const auto& code : codes)
        DestroyBack(code);
}

bool BodyAvatar::CanSwap(std::string_view layerName) const {
    return swappableLayers.empty() || ListsExactly(swappableLayers, layerName);
}

bool BodyAvatar::IsKept(std::string_view layerName) const {
    return ListsExactly(keepOnClear, layerName);
}

void BodyAvatar::AppendLhPatch(std::vector<Handle<Sprite>>& fills) const {
    if (!lhS2.Get()) return;
    if (std::find(fills.begin(), fills.end(), lhS2) != fills.end()) return;
    fills.push_back(lhS2);
}

Color BodyAvatar::ColorForEquip(const ClothingItem* item) const {
    return wearing_.ColorFor(item, plainEquip_);
}

float BodyAvatar::LiftForEquip(const ClothingItem* item) const {
    return wearing_.LiftFor(item, plainEquip_);
}

bool BodyAvatar::Equip(const ClothingItem* item) {
    if (!item || item->layerName.empty()) return false;
    if (auto* store = Data::Game::Get().Store()) store->EnsureResident(item);
    const std::string& layer = item->layerName;
    if (!CanSwap(layer)) return false;
    LayerSlot* slot = slots_.Find(layer);
    if (!slot) {
        if (layer == "QJ") slot = CreateOverflowLayer(layer);
        if (!slot) {
            Log::Warning("[BodyAvatar] 找不到图层 '" + layer + "'", &GetObject());
            return false;
        }
    }
    std::vector<Handle<Sprite>> fills = item->CollectFillSprites();
    if (fills.empty()) {
        Log::Warning("[BodyAvatar] 「" + item->itemId + "」没有 sprite", &GetObject());
        return false;
    }
    if (Wearing::IsTemplateBangs(item)) AppendLhPatch(fills);
    Color equipColor = ColorForEquip(item);
    float equipLift = LiftForEquip(item);
    LayerSlot* companion = item->HasCompanion() ? slots_.Find(item->tintCompanionLayer) : nullptr;
    Wearing::Change change =
        wearing_.Wear(layer, item->itemId, companion ? item->tintCompanionLayer : std::string());
    if (!change.changed) return true; // already worn on its pair layer
    ShowWear(change, *slot, *item, fills, equipColor, equipLift, companion);
    if (outfitBatch_ < 1) Equipped.Invoke(this, item);
    NoteOutfitIfNeeded();
    return true;
}

void BodyAvatar::ShowWear(const Wearing::Change& change, LayerSlot& slot, const ClothingItem& item,
                          const std::vector<Handle<Sprite>>& fills, Color equipColor, float equipLift,
                          LayerSlot* companion) {
    const LayerSlot::Style style = CurrentStyle();
    const std::string& layer = item.layerName;
    // The front item moves behind before the new one is painted in front (the oldest of two goes
    // with the old back slot); with nothing behind, a back slot a clear left showing goes.
    if (change.back)
        CloneBehind(layer, &slot);
    else
        DestroyBack(layer);
    PaintSlot(slot, item, fills, equipColor, equipLift, style);
    for (const std::string& code : change.companionsReleased)
        if (LayerSlot* s = slots_.Find(code)) s->Clear();
    ShowCompanion(item, companion, equipColor, style);
}

BodyAvatar::Toggled BodyAvatar::ToggleEquip(const ClothingItem* item) {
    Toggled result;
    if (!item) return result;
    result.wasWorn = IsWearing(item);
    if (!result.wasWorn)
        result.wentOn = Equip(item);
    else if (Wearing::AllowsTwo(item->layerName))
        RemoveOne(item);
    else
        UnequipLayer(item->layerName);
    // Not worn before, it is worn now exactly when it went on.
    result.worn = result.wasWorn ? IsWearing(item) : result.wentOn;
    result.layerColor = LayerColor(item->layerName);
    return result;
}

bool BodyAvatar::IsWearing(const ClothingItem* item) const {
    return item && wearing_.IsWorn(item->layerName, item->itemId);
}

bool BodyAvatar::ShowNewPictures(const ClothingItem* item) {
    if (!IsWearing(item)) return false;
    const std::string& layer = item->layerName;
    // Wearing it again would find it worn on a pair layer and change nothing.
    if (!Wearing::AllowsTwo(layer)) return Equip(item);
    if (auto* store = Data::Game::Get().Store()) store->EnsureResident(item);
    std::vector<Handle<Sprite>> fills = item->CollectFillSprites();
    if (fills.empty()) {
        Log::Warning("[BodyAvatar] 「" + item->itemId + "」没有 sprite", &GetObject());
        return false;
    }
    EquippedSlot front;
    bool inFront = wearing_.TryGetFront(layer, front) && front.itemId == item->itemId;
    LayerSlot* slot = inFront ? slots_.Find(layer) : backSlots_.Find(layer);
    if (!slot) return false;
    const LayerSlot::Style style = CurrentStyle();
    slot->ReplacePictures(item->CollectOutlineSprites(), fills, style);
    if (inFront) {
        // Its companion picture is shown again from the item as it is now.
        ClearCompanionOwnedBy(layer);
        LayerSlot* companion = item->HasCompanion() ? slots_.Find(item->tintCompanionLayer) : nullptr;
        if (ShowCompanion(*item, companion, ColorForEquip(item), style))
            wearing_.SetCompanion(item->tintCompanionLayer, layer, item->itemId);
    }
    return true;
}

void BodyAvatar::PaintSlot(LayerSlot& slot, const ClothingItem& item,
                           const std::vector<Handle<Sprite>>& fills, Color equipColor, float equipLift,
                           const LayerSlot::Style& style) {
    std::vector<Handle<Sprite>> outlines = item.CollectOutlineSprites();
    slot.ResetTintCache();
    slot.EnsureParts(static_cast<int>(outlines.size()), static_cast<int>(fills.size()));
    slot.ApplyOutlines(outlines, equipColor);
    slot.ApplyFills(fills, equipColor);
    slot.SetFillColor(equipColor, equipLift, style,
                      plainEquip_ ? LayerSlot::PaintRule::Plain : LayerSlot::PaintRule::Follow);
}

void BodyAvatar::ClearCompanionOwnedBy(std::string_view ownerLayer) {
    for (const auto& code : wearing_.ReleaseCompanionsOf(ownerLayer))
        if (LayerSlot* s = slots_.Find(code)) s->Clear();
}

bool BodyAvatar::ShowCompanion(const ClothingItem& item, LayerSlot* companion, Color color,
                               const LayerSlot::Style& style) {
    if (!item.HasCompanion()) return false;
    if (!companion) {
        Log::Warning("[BodyAvatar] 联动层 '" + item.tintCompanionLayer + "' 不存在", &GetObject());
        return false;
    }
    PaintCompanion(*companion, item, color, style);
    return true;
}

void BodyAvatar::PaintCompanion(LayerSlot& companion, const ClothingItem& item, Color color,
                                const LayerSlot::Style& style) {
    companion.ResetTintCache();
    companion.EnsureParts(0, 1);
    companion.ApplyOutlines({}, White);
    companion.ApplyFills({item.companionSprite}, color);
    if (plainEquip_)
        companion.SetFillColor(color, 0, style, LayerSlot::PaintRule::Plain);
    else
        companion.SetFillColor(color, ChosenLift(item.itemId), style, LayerSlot::PaintRule::Follow);
}

void BodyAvatar::RemoveOne(const ClothingItem* item) {
    if (!item) return;
    const std::string& layer = item->layerName;
    LayerSlot* front = slots_.Find(layer);
    switch (wearing_.TakeOff(layer, item->itemId)) {
    case Wearing::TakeOffResult::NoPair:
        UnequipLayer(layer);
        return;
    case Wearing::TakeOffResult::NotWorn:
        return;
    case Wearing::TakeOffResult::Front:
        if (LayerSlot* back = backSlots_.Find(layer); front && back) front->AdoptFrom(back, CurrentStyle());
        // The companion layer belongs to the item in front: it goes with it.
        ClearCompanionOwnedBy(layer);
        DestroyBack(layer);
        break;
    case Wearing::TakeOffResult::Behind:
        DestroyBack(layer);
        break;
    case Wearing::TakeOffResult::Last:
        if (front) front->Clear();
        DestroyBack(layer);
        ClearCompanionOwnedBy(layer);
        break;
    }
    Equipped.Invoke(this, nullptr);
    NoteOutfitChanged();
}

void BodyAvatar::UnequipLayer(const std::string& layerName) {
    if (layerName.empty()) return;
    std::vector<std::string> one{layerName};
    ClearLayers(&one);
    Equipped.Invoke(this, nullptr);
    NoteOutfitChanged();
}

void BodyAvatar::ClearLayers(const std::vector<std::string>* layerNames) {
    if (!layerNames) return;
    for (const std::string& code : *layerNames) {
        if (code.empty() || !CanSwap(code)) continue;
        ClearCompanionOwnedBy(code);
        if (LayerSlot* s = slots_.Find(code)) s->Clear();
        DestroyBack(code);
        wearing_.TakeOffLayer(code);
    }
    NoteOutfitIfNeeded();
}

void BodyAvatar::ClearClothes() {
    for (auto& [code, slot] : slots_)
        if (!IsKept(code) && CanSwap(code)) slot.Clear();
    // A layer that is not cleared keeps what it shows, the back slot of an accessory pair too.
    std::vector<std::string> backs;
    for (const auto& [code, back] : backSlots_)
        if (!IsKept(code) && CanSwap(code)) backs.push_back(code);
    for (const auto& code : backs)
        DestroyBack(code);
    // Kept layers keep their pictures and go on counting as worn: an outfit saved after a clear
    // (or after a random outfit, which starts with one) must still list them, or they are lost
    // at the next load.
    wearing_.TakeOffAllBut([this](std::string_view code) { return IsKept(code); });
    NoteOutfitIfNeeded();
}

void BodyAvatar::StripAllClothes() {
    for (auto& [code, slot] : slots_)
        slot.Clear();
    while (LayerSlot* overflow = slots_.Find("QJ")) {
        Object* o = overflow->Root();
        slots_.Remove("QJ");
        DestroyLayerObject(o);
    }
    wearing_.TakeOffAll();
    ClearChosenColors();
    DestroyAllBacks();
    std::vector<Object*> children = GetObject().Children();
    for (std::size_t i = children.size(); i-- > 0;)
        if (Platform::Strings::EndsWithIgnoreCase(children[i]->Name(), BackSlotSuffix))
            DestroyLayerObject(children[i]);
    GetObject().Walk(
        [](Object& o) {
            for (Image* img : o.GetComponents<Image>())
                if (!img->sprite.Get()) {
                    img->color = White;
                    img->SetEnabled(false);
                }
        },
        Platform::Inactive::Include);
}

void BodyAvatar::CollectWornItemIds(std::string_view layerName, std::vector<std::string>* into) const {
    wearing_.CollectItemIds(layerName, into);
}

bool BodyAvatar::TryGetWearOnLayer(std::string_view layerName, EquippedSlot& slot) const {
    return wearing_.TryGetFront(layerName, slot);
}

void BodyAvatar::BeginOutfitBatch(bool plainEquipColors) {
    ++outfitBatch_;
    if (plainEquipColors) plainEquip_ = true;
}

void BodyAvatar::EndOutfitBatch() {
    if (outfitBatch_ <= 0) return;
    --outfitBatch_;
    if (outfitBatch_ == 0) {
        plainEquip_ = false;
        NoteOutfitChanged();
    }
}

void BodyAvatar::NoteOutfitIfNeeded() {
    if (outfitBatch_ < 1) NoteOutfitChanged();
}

} // namespace Velmora::Avatar
