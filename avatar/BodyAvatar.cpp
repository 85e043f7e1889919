// The avatar's layer table, its extra layer objects and the wearing rules.
#include "avatar/BodyAvatar.h"

#include <algorithm>

#include "avatar/BodyAvatarWearPop.h"
#include "data/ClothingStore.h"
#include "platform/core/Ascii.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace Velmora::Avatar {

using Platform::Log;

namespace {

constexpr Color White{1, 1, 1, 1};

void NoteOutfitChanged() {
    if (auto* store = Data::ClothingStore::Installed()) store->NoteOutfitChanged();
}

using Platform::AsciiLower;

bool StartsWithIgnoringCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (AsciiLower(s[i]) != AsciiLower(prefix[i])) return false;
    return true;
}

bool EndsWithIgnoringCase(std::string_view s, std::string_view suffix) {
    if (s.size() < suffix.size()) return false;
    return StartsWithIgnoringCase(s.substr(s.size() - suffix.size()), suffix);
}

bool InSetIgnoringCase(const std::vector<std::string>& set, std::string_view code) {
    return std::any_of(set.begin(), set.end(), [&](const std::string& s) {
        return Platform::NamesEqual(s, code, Platform::NameMatch::IgnoreAsciiCase);
    });
}

bool ListsExactly(const std::vector<std::string>& list, std::string_view code) {
    return std::find(list.begin(), list.end(), code) != list.end();
}

} // namespace

void BodyAvatar::CenterRect(Platform::RectTransform& r, float side) {
    r.CenterInParent({side, side});
}

const std::vector<std::string>& BodyAvatar::AccessoryWearLayers() {
    static const std::vector<std::string> set{"BS", "TSQ", "TSH", "DS", "MS", "YS",
                                              "ED", "WB",  "SE",  "J",  "CJ", "GG"};
    return set;
}

const std::vector<std::string>& BodyAvatar::HairCurveOutlineLayers() {
    static const std::vector<std::string> set{"DM", "BF", "LH", "CF", "HF", "HFBZ", "SF", "BZ"};
    return set;
}

void BodyAvatar::OnCreate() {
    RebuildLayerCache();
    if (!GetObject().GetComponent<BodyAvatarWearPop>()) GetObject().AddComponent<BodyAvatarWearPop>();
}

void BodyAvatar::RebuildLayerCache() {
    slots.Clear();
    for (Object* child : GetObject().Children()) {
        const std::string& name = child->Name();
        if (EndsWithIgnoringCase(name, BackSlotSuffix)) continue;
        if (slots.Contains(name)) {
            Log::Warning("[BodyAvatar] 重复图层名 '" + name + "'", &GetObject());
            continue;
        }
        if (auto slot = LayerSlot::Build(child)) slots.Set(name, std::move(*slot));
    }
}

bool BodyAvatar::TryGetLayer(std::string_view layerName, Image*& image) const {
    image = nullptr;
    const LayerSlot* slot = slots.Find(layerName);
    if (!slot) return false;
    image = slot->PrimaryFill();
    return image != nullptr;
}

bool BodyAvatar::TryGetLayerRootRect(std::string_view layerName, Platform::RectTransform*& rect) const {
    rect = nullptr;
    const LayerSlot* slot = slots.Find(layerName);
    if (!slot || !slot->Root.Get()) return false;
    rect = &slot->Root.Get()->Rect();
    return true;
}

int BodyAvatar::CollectActivePartRects(std::string_view layerName,
                                       std::vector<Handle<Object>>* buffer) const {
    if (!buffer) return 0;
    buffer->clear();
    const LayerSlot* slot = slots.Find(layerName);
    if (!slot) return 0;
    auto add = [&](const Handle<Image>& h) {
        Image* i = h.Get();
        if (i && i->Enabled() && i->sprite.Get()) buffer->push_back(i->GetObject().GetHandle());
    };
    for (const auto& h : slot->Fills)
        add(h);
    for (const auto& h : slot->Outlines)
        add(h);
    if (slot->Fills.empty()) add(slot->Legacy);
    return static_cast<int>(buffer->size());
}

int BodyAvatar::CollectWornFrontLayers(std::vector<std::string>* into) const {
    if (!into) return 0;
    into->clear();
    for (const auto& [code, record] : wearByLayer)
        into->push_back(code);
    return static_cast<int>(into->size());
}

void BodyAvatar::ResetLayerPartScales(std::string_view layerName) {
    LayerSlot* slot = slots.Find(layerName);
    if (!slot) return;
    auto reset = [](const Handle<Image>& h) {
        if (Image* i = h.Get()) i->GetObject().Rect().localScale = {1, 1};
    };
    for (const auto& h : slot->Fills)
        reset(h);
    for (const auto& h : slot->Outlines)
        reset(h);
    reset(slot->Legacy);
}

BodyAvatar::LayerSlot* BodyAvatar::CreateOverflowLayer(const std::string& layerName) {
    Platform::Scene& scene = GetObject().GetScene();
    Object* layer = scene.CreateObject(layerName, &GetObject());
    CenterRect(layer->Rect(), 888);
    Object* part = scene.CreateObject("S1", layer);
    CenterRect(part->Rect(), 888);
    Image* img = part->AddComponent<Image>();
    img->preserveAspect = true;
    img->raycastTarget = false;
    img->color = White;
    img->SetEnabled(false);
    auto slot = LayerSlot::Build(layer);
    if (!slot) return nullptr;
    LayerSlot& stored = slots.Set(layerName, std::move(*slot));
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
    Object* frontObject = front ? front->Root.Get() : nullptr;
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
    backSlots.Set(layerName, std::move(*slot));
}

void BodyAvatar::DestroyBack(std::string_view layerName) {
    if (layerName.empty()) return;
    LayerSlot* back = backSlots.Find(layerName);
    if (!back) return;
    Object* o = back->Root.Get();
    backSlots.Remove(layerName);
    DestroyLayerObject(o);
}

void BodyAvatar::DestroyAllBacks() {
    std::vector<std::string> codes;
    for (const auto& [code, slot] : backSlots)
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

bool BodyAvatar::AllowsTwo(std::string_view layerName) {
    return !layerName.empty() && InSetIgnoringCase(AccessoryWearLayers(), layerName);
}

bool BodyAvatar::IsTemplateBangs(const ClothingItem* item) const {
    if (!item || item->itemId.empty()) return false;
    if (!Platform::NamesEqual(item->layerName, "LH", Platform::NameMatch::IgnoreAsciiCase)) return false;
    const std::string& id = item->itemId;
    return StartsWithIgnoringCase(id, "LH_") && !StartsWithIgnoringCase(id, "LH_m") &&
           !StartsWithIgnoringCase(id, "LH_p") && !StartsWithIgnoringCase(id, "LH_k");
}

void BodyAvatar::AppendLhPatch(std::vector<Handle<Sprite>>& fills) const {
    if (!lhS2.Get()) return;
    if (std::find(fills.begin(), fills.end(), lhS2) != fills.end()) return;
    fills.push_back(lhS2);
}

Color BodyAvatar::ColorForEquip(const ClothingItem* item) const {
    if (!item) return White;
    if (plainEquip) return item->presetColor.a > 0 ? item->presetColor : White;
    Color chosen;
    if (TryGetChosenColor(item->itemId, chosen)) return chosen;
    if (item->presetColor.a > 0) return item->presetColor;
    return White;
}

float BodyAvatar::LiftForEquip(const ClothingItem* item) const {
    if (!item || plainEquip) return 0;
    return ChosenLift(item->itemId);
}

bool BodyAvatar::Equip(const ClothingItem* item) {
    if (!item || item->layerName.empty()) return false;
    if (auto* store = Data::ClothingStore::Installed()) store->EnsureResident(item);
    const std::string& layer = item->layerName;
    if (!CanSwap(layer)) return false;
    LayerSlot* slot = slots.Find(layer);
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
    if (IsTemplateBangs(item)) AppendLhPatch(fills);
    Color equipColor = ColorForEquip(item);
    float equipLift = plainEquip ? 0 : ChosenLift(item->itemId);

    if (AllowsTwo(layer)) {
        if (const auto* order = wearOrder.Find(layer))
            for (const auto& r : *order)
                if (r.itemId == item->itemId) return true;
        PushAccessory(*item, *slot, fills, equipColor, equipLift);
    } else {
        DestroyBack(layer);
        PaintSlot(*slot, *item, fills, equipColor, equipLift);
        EquippedSlot record{layer, item->itemId};
        wearByLayer.Set(layer, record);
        wearOrder.Set(layer, {record});
    }
    ApplyCompanion(*item);
    if (outfitBatch < 1) Equipped.Invoke(this, item);
    NoteOutfitIfNeeded();
    return true;
}

bool BodyAvatar::ToggleEquip(const ClothingItem* item) {
    if (!item) return false;
    if (!IsWearing(item)) return Equip(item);
    if (AllowsTwo(item->layerName))
        RemoveOne(item);
    else
        UnequipLayer(item->layerName);
    return false;
}

bool BodyAvatar::IsWearing(const ClothingItem* item) const {
    if (!item || item->layerName.empty()) return false;
    if (const auto* order = wearOrder.Find(item->layerName))
        return std::any_of(order->begin(), order->end(),
                           [&](const EquippedSlot& r) { return r.itemId == item->itemId; });
    const EquippedSlot* front = wearByLayer.Find(item->layerName);
    return front && front->itemId == item->itemId;
}

void BodyAvatar::PaintSlot(LayerSlot& slot, const ClothingItem& item,
                           const std::vector<Handle<Sprite>>& fills, Color equipColor, float equipLift) {
    std::vector<Handle<Sprite>> outlines = item.CollectOutlineSprites();
    slot.ResetTintCache();
    slot.EnsureParts(static_cast<int>(outlines.size()), static_cast<int>(fills.size()));
    slot.ApplyOutlines(outlines, equipColor);
    slot.ApplyFills(fills, equipColor);
    std::optional<bool> curve;
    if (plainEquip) curve = false;
    slot.SetFillColor(equipColor, equipLift, curve, std::nullopt, true);
}

void BodyAvatar::DropOldest(const std::string& layerName, std::vector<EquippedSlot>& order) {
    if (!order.empty()) order.erase(order.begin());
    DestroyBack(layerName);
}

void BodyAvatar::PushAccessory(const ClothingItem& item, LayerSlot& slot,
                               const std::vector<Handle<Sprite>>& fills, Color equipColor, float equipLift) {
    const std::string& layer = item.layerName;
    std::vector<EquippedSlot>* order = wearOrder.Find(layer);
    if (!order) order = &wearOrder.Set(layer, {});
    // Nothing counts as worn here: a back slot a clear left showing goes with the old pictures.
    if (order->empty()) DestroyBack(layer);
    if (order->size() > 1) DropOldest(layer, *order);
    if (order->size() == 1) CloneBehind(layer, &slot);
    PaintSlot(slot, item, fills, equipColor, equipLift);
    EquippedSlot record{layer, item.itemId};
    order->push_back(record);
    wearByLayer.Set(layer, record);
}

void BodyAvatar::ClearCompanionOwnedBy(std::string_view ownerLayer) {
    std::vector<std::string> owned;
    for (const auto& [code, owner] : companionOwner)
        if (owner == ownerLayer) owned.push_back(code);
    for (const auto& code : owned) {
        if (LayerSlot* s = slots.Find(code)) s->Clear();
        wearByLayer.Remove(code);
        companionOwner.Remove(code);
    }
}

void BodyAvatar::ApplyCompanion(const ClothingItem& item) {
    ClearCompanionOwnedBy(item.layerName);
    if (!item.HasCompanion()) return;
    const std::string& code = item.tintCompanionLayer;
    LayerSlot* companion = slots.Find(code);
    if (!companion) {
        Log::Warning("[BodyAvatar] 联动层 '" + code + "' 不存在", &GetObject());
        return;
    }
    Color color = ColorForEquip(&item);
    companion->ResetTintCache();
    companion->EnsureParts(0, 1);
    companion->ApplyOutlines({}, White);
    companion->ApplyFills({item.companionSprite}, color);
    if (plainEquip)
        companion->SetFillColor(color, 0, false, std::nullopt, true);
    else
        companion->SetFillColor(color, ChosenLift(item.itemId), std::nullopt, std::nullopt, true);
    wearByLayer.Set(code, EquippedSlot{code, code + "_sync_" + item.itemId});
    companionOwner.Set(code, item.layerName);
}

void BodyAvatar::RemoveOne(const ClothingItem* item) {
    if (!item) return;
    const std::string& layer = item->layerName;
    std::vector<EquippedSlot>* order = wearOrder.Find(layer);
    if (!order) {
        UnequipLayer(layer);
        return;
    }
    auto it = std::find_if(order->begin(), order->end(),
                           [&](const EquippedSlot& r) { return r.itemId == item->itemId; });
    if (it == order->end()) return;
    bool wasFront = it + 1 == order->end();
    order->erase(it);
    LayerSlot* front = slots.Find(layer);
    if (!order->empty()) {
        LayerSlot* back = backSlots.Find(layer);
        if (wasFront && front && back) front->AdoptFrom(back);
        // The companion layer belongs to the item in front: it goes with it.
        if (wasFront) ClearCompanionOwnedBy(layer);
        DestroyBack(layer);
        EquippedSlot last = order->back();
        wearByLayer.Set(layer, last);
    } else {
        if (front) front->Clear();
        DestroyBack(layer);
        wearOrder.Remove(layer);
        wearByLayer.Remove(layer);
        ClearCompanionOwnedBy(layer);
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
        if (LayerSlot* s = slots.Find(code)) s->Clear();
        DestroyBack(code);
        wearOrder.Remove(code);
        wearByLayer.Remove(code);
    }
    NoteOutfitIfNeeded();
}

void BodyAvatar::ClearClothes() {
    for (auto& [code, slot] : slots)
        if (!IsKept(code) && CanSwap(code)) slot.Clear();
    // A layer that is not cleared keeps what it shows, the back slot of an accessory pair too.
    std::vector<std::string> backs;
    for (const auto& [code, back] : backSlots)
        if (!IsKept(code) && CanSwap(code)) backs.push_back(code);
    for (const auto& code : backs)
        DestroyBack(code);
    // Kept layers keep their pictures but no longer count as worn.
    wearOrder.Clear();
    wearByLayer.Clear();
    companionOwner.Clear();
    NoteOutfitIfNeeded();
}

void BodyAvatar::StripAllClothes() {
    for (auto& [code, slot] : slots)
        slot.Clear();
    while (LayerSlot* overflow = slots.Find("QJ")) {
        Object* o = overflow->Root.Get();
        slots.Remove("QJ");
        DestroyLayerObject(o);
    }
    wearOrder.Clear();
    wearByLayer.Clear();
    companionOwner.Clear();
    ClearChosenColors();
    DestroyAllBacks();
    std::vector<Object*> children = GetObject().Children();
    for (std::size_t i = children.size(); i-- > 0;)
        if (EndsWithIgnoringCase(children[i]->Name(), BackSlotSuffix)) DestroyLayerObject(children[i]);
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
    if (!into || layerName.empty()) return;
    if (const auto* order = wearOrder.Find(layerName)) {
        for (const auto& r : *order)
            if (!r.itemId.empty()) into->push_back(r.itemId);
        return;
    }
    if (const EquippedSlot* front = wearByLayer.Find(layerName); front && !front->itemId.empty())
        into->push_back(front->itemId);
}

bool BodyAvatar::TryGetWearOnLayer(std::string_view layerName, EquippedSlot& slot) const {
    const EquippedSlot* front = wearByLayer.Find(layerName);
    if (!front) return false;
    slot = *front;
    return true;
}

void BodyAvatar::BeginOutfitBatch(bool plainEquipColors) {
    ++outfitBatch;
    if (plainEquipColors) plainEquip = true;
}

void BodyAvatar::EndOutfitBatch() {
    if (outfitBatch <= 0) return;
    --outfitBatch;
    if (outfitBatch == 0) {
        plainEquip = false;
        NoteOutfitChanged();
    }
}

void BodyAvatar::NoteOutfitIfNeeded() {
    if (outfitBatch < 1) NoteOutfitChanged();
}

} // namespace Velmora::Avatar
