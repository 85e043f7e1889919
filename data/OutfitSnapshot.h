#pragma once
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Fields.h"
#include "platform/core/Math.h"

namespace Velmora::Data {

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

// The colour, lift and own gradient end of one layer.
struct LayerColorEntry {
    std::string layerName;
    float r = 1, g = 1, b = 1, a = 1;
    float lift = 0;
    int hasEnd = 0; // an integer in the file, not a bool
    float er = 1, eg = 1, eb = 1;
    // The colour of the older item of an accessory pair, lift folded in. Written only when set,
    // so files stay readable by readers that know one colour per layer.
    int hasBack = 0;
    float br = 1, bg = 1, bb = 1, ba = 1;

    template <class V> void VisitFields(V& v) {
        v("layerName", layerName);
        v("r", r);
        v("g", g);
        v("b", b);
        v("a", a);
        v("lift", lift);
        v("hasEnd", hasEnd);
        v("er", er);
        v("eg", eg);
        v("eb", eb);
        if (!std::is_same_v<V, Platform::FieldWriter> || hasBack == 1) {
            v("hasBack", hasBack);
            v("br", br);
            v("bg", bg);
            v("bb", bb);
            v("ba", ba);
        }
    }

    Platform::Color ToColor() const { return {r, g, b, a}; }
    Platform::Color EndColor() const { return {er, eg, eb, 1}; }
    Platform::Color BackColor() const { return {br, bg, bb, ba}; }
    static LayerColorEntry From(std::string layerName, Platform::Color color) {
        LayerColorEntry e;
        e.layerName = std::move(layerName);
        e.r = color.r;
        e.g = color.g;
        e.b = color.b;
        e.a = color.a;
        return e;
    }
};

// What the avatar wears: the one serialised outfit of the store's manifest, the outfit save file
// and the suitcase.
struct OutfitSnapshot {
    std::string characterId;
    std::vector<EquippedSlot> slots;
    std::vector<LayerColorEntry> layerColors;

    template <class V> void VisitFields(V& v) {
        v("characterId", characterId);
        v("slots", slots);
        v("layerColors", layerColors);
    }
};

} // namespace Velmora::Data
