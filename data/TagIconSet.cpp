/*
 * Loads an icon set through the record loader with tagged warnings, and turns its eight icons into
 * active tag slots in a fixed order.
 */
#include "data/TagIconSet.h"

#include "data/RecordWarnings.h"

namespace Velmora::Data {

Platform::Handle<TagIconSet> TagIconSet::Load(std::string_view path) {
    // Built on the first call and reused.
    static const Platform::RecordReporter warnings = RecordWarnings("[TagIconSet]");
    return Platform::RecordAssets::Load<TagIconSet>(path, warnings);
}

std::vector<Data::TagSlotDef> TagIconSet::CreateOrvaneSlots() const {
    return {{"Hair", true, hair}, {"Top", true, top}, {"Pant", true, pant}, {"Dec", true, dec},
            {"Back", true, back}, {"Hat", true, hat}, {"Hand", true, hand}, {"Shoes", true, shoes}};
}

} // namespace Velmora::Data
