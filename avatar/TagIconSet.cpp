/*
 * Lets the icon set be loaded by its own type or through the asset loaders by type id, with the
 * same cached table behind both, and lists its icons as slot definitions.
 */
#include "avatar/TagIconSet.h"

#include "avatar/RecordAssets.h"

namespace Velmora::Data {

namespace {
// Initialised for its side effect, the registration.
const bool registered = [] {
    Platform::AssetLoaders::Register(
        typeid(TagIconSet), [](std::string_view p) -> Platform::Asset* { return TagIconSet::Load(p).Get(); });
    return true;
}();
} // namespace

Platform::Handle<TagIconSet> TagIconSet::Load(std::string_view path) {
    return RecordAssets<TagIconSet>::Load(path, "[TagIconSet]");
}

std::vector<Avatar::TagSlotDef> TagIconSet::CreateOrvaneSlots() const {
    return {{"Hair", true, hair}, {"Top", true, top}, {"Pant", true, pant}, {"Dec", true, dec},
            {"Back", true, back}, {"Hat", true, hat}, {"Hand", true, hand}, {"Shoes", true, shoes}};
}

} // namespace Velmora::Data
