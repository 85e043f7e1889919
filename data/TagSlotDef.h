#pragma once
#include <string>

#include "platform/core/Handle.h"
#include "platform/image/Sprite.h"

namespace Velmora::Data {

// One slot of a template's first tag bar. No icon keeps the scene button's own icon.
struct TagSlotDef {
    std::string category;
    bool active = true;
    Platform::Handle<Platform::Sprite> icon;

    template <class V> void VisitFields(V& v) {
        v("category", category);
        v("active", active);
        v("icon", icon);
    }
};

} // namespace Velmora::Data
