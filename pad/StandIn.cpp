#include "pad/StandIn.h"

namespace Velmora::Pad {

void StandIn::OnEnable() {
    Platform::Object* o = other.Get();
    if (!o || !o->ActiveSelf()) return;
    o->SetActive(false);
    hidOther = true;
}

void StandIn::OnDisable() {
    if (!hidOther) return;
    hidOther = false;
    // Only what this key hid comes back; a page being torn down brings nothing back.
    if (Platform::Object* o = other.Get(); o && !o->IsDestroyPending()) o->SetActive(true);
}

} // namespace Velmora::Pad
