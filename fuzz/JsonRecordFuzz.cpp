// JSON records: any text reads or fails with an error, never crash; what reads writes back to
// text that reads to the same record; and the record reader (which reads the text's nodes) comes
// to what the tree route comes to: the same error text, or the same record and problems.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/io/JsonRecord.h"

using namespace Velmora::Platform;

namespace {
struct Slot {
    std::string layerName;
    std::string itemId;
    template <class V> void VisitFields(V& v) {
        v("layerName", layerName);
        v("itemId", itemId);
    }
};
struct Picture {
    std::string file;
    int framed = 0;
    float ax = 0, ay = 0, w = 0, h = 0;
    template <class V> void VisitFields(V& v) {
        v("file", file);
        v("framed", framed);
        v("ax", ax);
        v("ay", ay);
        v("w", w);
        v("h", h);
    }
};
struct Entry {
    std::string layerName;
    float r = 1, g = 1, b = 1, a = 1, lift = 0;
    int hasEnd = 0;
    bool tintable = true;
    Picture sprite;
    std::vector<Picture> extraFillSprites;
    template <class V> void VisitFields(V& v) {
        v("layerName", layerName);
        v("r", r);
        v("g", g);
        v("b", b);
        v("a", a);
        v("lift", lift);
        v("hasEnd", hasEnd);
        v("tintable", tintable);
        v("sprite", sprite);
        v("extraFillSprites", extraFillSprites);
    }
};
struct Root {
    int version = 1;
    bool hasOutfit = false;
    std::string characterId;
    std::vector<Slot> slots;
    std::vector<Entry> layerColors;
    template <class V> void VisitFields(V& v) {
        v("version", version);
        v("hasOutfit", hasOutfit);
        v("characterId", characterId);
        v("slots", slots);
        v("layerColors", layerColors);
    }
};

// The tree route: the whole document parsed into a tree, the fields read from it.
void SameAsTheTree(std::string_view text, const Result<JsonRead<Root>>& read) {
    Result<Json> doc = JsonRecord::ParseObject(text);
    if (!doc) {
        if (read || read.Error() != doc.Error()) std::abort();
        return;
    }
    if (!read) std::abort();
    if (doc.Value().is_null()) {
        if (read.Value().record) std::abort();
        return;
    }
    Root tree;
    std::vector<std::string> problems;
    FieldReader r(doc.Value(), problems);
    tree.VisitFields(r);
    if (!read.Value().record || JsonRecord::Write(*read.Value().record) != JsonRecord::Write(tree) ||
        read.Value().problems != problems)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    Result<JsonRead<Root>> read = JsonRecord::Read<Root>(text);
    SameAsTheTree(text, read);
    if (!read) {
        if (read.Error().empty()) std::abort();
        return 0;
    }
    if (!read.Value().record) return 0;
    const Root& first = *read.Value().record;
    for (JsonRecord::Style style : {JsonRecord::Style::Compact, JsonRecord::Style::Indented}) {
        std::string written = JsonRecord::Write(first, style);
        Result<JsonRead<Root>> again = JsonRecord::Read<Root>(written);
        if (!again || !again.Value().record || !again.Value().problems.empty()) std::abort();
        if (JsonRecord::Write(*again.Value().record) != JsonRecord::Write(first)) std::abort();
    }
    return 0;
}
