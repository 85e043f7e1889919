/*
 * Keeps what is worn in maps keyed by layer: order_ holds the items put on, oldest first, and
 * front_ the one slot that shows. Wear and TakeOff update both together, setting front_ to the
 * last entry of the order, while a companion picture is written to front_ and companionOwner_ and
 * gets no order. TakeOffAllBut marks the layers it keeps in carriedOver_, and the next Wear on
 * such a layer replaces what it held instead of pairing with it. Chosen colours and lifts are
 * stored by item id, apart from the layers, so taking items off leaves them alone.
 */
#include "data/Wearing.h"

#include <algorithm>
#include <cmath>

#include "platform/io/Strings.h"

namespace Velmora::Data {

namespace {

constexpr Color White{1, 1, 1, 1};

// Needed before clamping: std::clamp hands a NaN back unchanged, so it would end up in the stored
// colour.
bool Finite(Color c) {
    return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a);
}

} // namespace

const std::vector<std::string>& Wearing::PairLayers() {
    static const std::vector<std::string> set{"BS", "TSQ", "TSH", "DS", "MS", "YS",
                                              "ED", "WB",  "SE",  "J",  "CJ", "GG"};
    return set;
}

bool Wearing::AllowsTwo(std::string_view layerName) {
    if (layerName.empty()) return false;
    const auto& set = PairLayers();
    return std::any_of(set.begin(), set.end(), [&](const std::string& s) {
        return Platform::NamesEqual(s, layerName, Platform::NameMatch::IgnoreAsciiCase);
    });
}

// The prefixes are compared without case, so "LH_12" passes while "LH_m2" and "lh_M2" do not.
bool Wearing::IsTemplateBangs(const ClothingItem* item) {
    using Platform::Strings::StartsWithIgnoreCase;
    if (!item || item->itemId.empty()) return false;
    if (!Platform::NamesEqual(item->layerName, "LH", Platform::NameMatch::IgnoreAsciiCase)) return false;
    const std::string& id = item->itemId;
    return StartsWithIgnoreCase(id, "LH_") && !StartsWithIgnoreCase(id, "LH_m") &&
           !StartsWithIgnoreCase(id, "LH_p") && !StartsWithIgnoreCase(id, "LH_k");
}

bool Wearing::IsWorn(std::string_view layerName, std::string_view itemId) const {
    if (layerName.empty()) return false;
    // Where a layer has an order, that alone decides; front_ is asked for layers without one, such
    // as those showing just a companion picture.
    if (const auto* order = order_.Find(layerName))
        return std::any_of(order->begin(), order->end(),
                           [&](const EquippedSlot& r) { return r.itemId == itemId; });
    const EquippedSlot* front = front_.Find(layerName);
    return front && front->itemId == itemId;
}

std::size_t Wearing::CountOn(std::string_view layerName) const {
    const auto* order = order_.Find(layerName);
    return order ? order->size() : 0;
}

Wearing::Change Wearing::Wear(const std::string& layerName, const std::string& itemId,
                              const std::string& companionLayer) {
    Change change;
    // What a clear kept here goes as a whole: the new item neither pairs with it nor finds it worn.
    if (carriedOver_.Remove(layerName)) {
        if (const auto* order = order_.Find(layerName)) change.sentAway = *order;
        order_.Remove(layerName);
        front_.Remove(layerName);
    }
    EquippedSlot record{layerName, itemId};
    if (AllowsTwo(layerName)) {
        // A carried-over layer was emptied above, so this early return cannot lose a filled
        // sentAway.
        if (IsWorn(layerName, itemId)) return change;
        std::vector<EquippedSlot>* order = order_.Find(layerName);
        if (!order) order = &order_.Set(layerName, {});
        // Copied before the erase below. With A, B worn and C put on, back is B, sentAway gets A
        // and the order becomes B, C.
        if (!order->empty()) change.back = order->back();
        if (order->size() >= PairCapacity) {
            change.sentAway.push_back(order->front());
            order->erase(order->begin());
        }
        order->push_back(record);
    } else {
        // Putting the same item on again sends nothing away here, yet still counts as a change.
        if (const auto* order = order_.Find(layerName))
            for (const EquippedSlot& r : *order)
                if (r.itemId != itemId) change.sentAway.push_back(r);
        order_.Set(layerName, {record});
    }
    front_.Set(layerName, record);
    change.changed = true;
    change.front = std::move(record);
    // Must come before SetCompanion, which files the new picture under this same owner; released
    // afterwards, it would be gone at once.
    change.companionsReleased = ReleaseCompanionsOf(layerName);
    if (!companionLayer.empty()) {
        SetCompanion(companionLayer, layerName, itemId);
        change.companion = companionLayer;
    }
    return change;
}

Wearing::TakeOffResult Wearing::TakeOff(const std::string& layerName, std::string_view itemId) {
    std::vector<EquippedSlot>* order = order_.Find(layerName);
    if (!order) return TakeOffResult::NoPair;
    auto it =
        std::find_if(order->begin(), order->end(), [&](const EquippedSlot& r) { return r.itemId == itemId; });
    if (it == order->end()) return TakeOffResult::NotWorn;
    // Taking one item off ends the carry-over, so the next Wear on a pair layer pairs with the
    // item left.
    carriedOver_.Remove(layerName);
    // Worked out before the erase, which invalidates the iterator. With A, B worn, taking off B
    // gives Front and shows A; taking off A gives Behind and B stays in front.
    bool wasFront = it + 1 == order->end();
    order->erase(it);
    if (order->empty()) {
        TakeOffLayer(layerName);
        return TakeOffResult::Last;
    }
    front_.Set(layerName, order->back());
    return wasFront ? TakeOffResult::Front : TakeOffResult::Behind;
}

void Wearing::TakeOffLayer(std::string_view layerName) {
    order_.Remove(layerName);
    front_.Remove(layerName);
    carriedOver_.Remove(layerName);
}

void Wearing::TakeOffAll() {
    order_.Clear();
    front_.Clear();
    companionOwner_.Clear();
    carriedOver_.Clear();
}

void Wearing::TakeOffAllBut(const std::function<bool(std::string_view)>& keep) {
    // Names are gathered first so that no map changes while it is being walked. A layer found in
    // several maps is listed more than once, and the repeat finds nothing left to remove.
    std::vector<std::string> gone;
    for (const auto& [code, slot] : front_)
        if (!keep(code)) gone.push_back(code);
    for (const auto& [code, order] : order_)
        if (!keep(code)) gone.push_back(code);
    // A kept layer showing a companion picture of a layer that goes loses its record too.
    for (const auto& [code, owner] : companionOwner_)
        if (!keep(code) || !keep(owner)) gone.push_back(code);
    for (const std::string& code : gone) {
        TakeOffLayer(code);
        // TakeOffLayer does not touch companionOwner_, so the entry is dropped here.
        companionOwner_.Remove(code);
    }
    // By now order_ holds just the kept layers. Those with only a companion picture have no order
    // and are not marked.
    for (const auto& [code, order] : order_)
        carriedOver_.Set(code, true);
}

void Wearing::SetCompanion(const std::string& code, const std::string& owner, const std::string& itemId) {
    // The picture gets a made-up id: layer "CJ" with item "A1" becomes "CJ_sync_A1". As order_ is
    // not written, CountOn does not count it.
    front_.Set(code, EquippedSlot{code, code + "_sync_" + itemId});
    companionOwner_.Set(code, owner);
}

std::vector<std::string> Wearing::CompanionsOf(std::string_view owner) const {
    std::vector<std::string> codes;
    for (const auto& [code, o] : companionOwner_)
        if (o == owner) codes.push_back(code);
    return codes;
}

std::vector<std::string> Wearing::ReleaseCompanionsOf(std::string_view owner) {
    // Works from a copied list, since the loop removes entries from the map CompanionsOf walks.
    std::vector<std::string> codes = CompanionsOf(owner);
    for (const auto& code : codes) {
        front_.Remove(code);
        companionOwner_.Remove(code);
    }
    return codes;
}

// On false, slot keeps whatever the caller had in it.
bool Wearing::TryGetFront(std::string_view layerName, EquippedSlot& slot) const {
    const EquippedSlot* front = front_.Find(layerName);
    if (!front) return false;
    slot = *front;
    return true;
}

// Appends without clearing, so ids from several layers can be gathered in one list;
// CollectFrontLayers clears its list first.
void Wearing::CollectItemIds(std::string_view layerName, std::vector<std::string>* into) const {
    if (!into || layerName.empty()) return;
    if (const auto* order = order_.Find(layerName)) {
        for (const auto& r : *order)
            if (!r.itemId.empty()) into->push_back(r.itemId);
        return;
    }
    if (const EquippedSlot* front = front_.Find(layerName); front && !front->itemId.empty())
        into->push_back(front->itemId);
}

int Wearing::CollectFrontLayers(std::vector<std::string>* into) const {
    if (!into) return 0;
    into->clear();
    for (const auto& [code, record] : front_)
        into->push_back(code);
    return static_cast<int>(into->size());
}

std::vector<EquippedSlot> Wearing::Record() const {
    std::vector<EquippedSlot> slots;
    LayerMap<bool> seen{true};
    for (const auto& [code, order] : order_) {
        // Marked even when the layer is skipped as a companion, so the second pass adds only
        // layers that have no order.
        seen.Set(code, true);
        if (companionOwner_.Contains(code)) continue;
        for (const EquippedSlot& r : order)
            slots.push_back({code, r.itemId});
    }
    for (const auto& [code, record] : front_) {
        if (record.itemId.empty() || seen.Contains(code) || companionOwner_.Contains(code)) continue;
        slots.push_back({code, record.itemId});
    }
    return slots;
}

void Wearing::RememberColor(const std::string& itemId, Color color, float lift) {
    // One bad number rejects the whole call, leaving the earlier colour and lift as they were.
    if (itemId.empty() || !Finite(color) || !std::isfinite(lift)) return;
    chosenColors_[itemId] = {std::clamp(color.r, 0.0f, 1.0f), std::clamp(color.g, 0.0f, 1.0f),
                             std::clamp(color.b, 0.0f, 1.0f), std::clamp(color.a, 0.0f, 1.0f)};
    // A tiny or negative lift erases the earlier one, so a stored lift lies above 0.001 and at
    // most 1: 1.7 is kept as 1, and 0.0005 reads back as 0.
    if (lift <= 0.001f)
        chosenLifts_.erase(itemId);
    else
        chosenLifts_[itemId] = std::min(lift, 1.0f);
}

bool Wearing::TryGetColor(const std::string& itemId, Color& color) const {
    if (itemId.empty()) return false;
    auto it = chosenColors_.find(itemId);
    if (it == chosenColors_.end()) return false;
    color = it->second;
    return true;
}

float Wearing::ChosenLift(const std::string& itemId) const {
    if (itemId.empty()) return 0;
    auto it = chosenLifts_.find(itemId);
    return it == chosenLifts_.end() ? 0 : it->second;
}

void Wearing::ClearColors() {
    chosenColors_.clear();
    chosenLifts_.clear();
}

// A preset with alpha 0 counts as no preset and gives white, whereas a chosen colour is returned
// whatever its alpha.
Color Wearing::ColorFor(const ClothingItem* item, bool plain) const {
    if (!item) return White;
    if (plain) return item->presetColor.a > 0 ? item->presetColor : White;
    Color chosen;
    if (TryGetColor(item->itemId, chosen)) return chosen;
    if (item->presetColor.a > 0) return item->presetColor;
    return White;
}

float Wearing::LiftFor(const ClothingItem* item, bool plain) const {
    if (!item || plain) return 0;
    return ChosenLift(item->itemId);
}

} // namespace Velmora::Data
