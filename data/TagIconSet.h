#pragma once
#include <string_view>
#include <vector>

#include "data/TagSlotDef.h"
#include "platform/core/Asset.h"
#include "platform/image/Sprite.h"

namespace Velmora::Data {

// The eight first-bar icons of the second template.
class TagIconSet final : public Platform::Asset {
  public:
    Platform::Handle<Platform::Sprite> hair, top, pant, dec, back, hat, hand, shoes;

    template <class V> void VisitFields(V& v) {
        v("hair", hair);
        v("top", top);
        v("pant", pant);
        v("dec", dec);
        v("back", back);
        v("hat", hat);
        v("hand", hand);
        v("shoes", shoes);
    }

    // An icon set by resource path; none when missing or malformed.
    static Platform::Handle<TagIconSet> Load(std::string_view path);

    std::vector<TagSlotDef> CreateOrvaneSlots() const;

    bool HasDeadPictures() const {
        for (const auto* h : {&hair, &top, &pant, &dec, &back, &hat, &hand, &shoes})
            if (h->Id() != 0 && !h->Get()) return true;
        return false;
    }
};

} // namespace Velmora::Data
