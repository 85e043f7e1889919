#pragma once
#include <string>

namespace Velmora::Avatar {

// One worn item of a layer; also the avatar's in-memory wear record.
struct EquippedSlot {
    std::string layerName;
    std::string itemId;

    template <class V> void VisitFields(V& v) {
        v("layerName", layerName);
        v("itemId", itemId);
    }
    bool operator==(const EquippedSlot&) const = default;
};

} // namespace Velmora::Avatar
