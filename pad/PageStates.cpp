/*
 * Switches page objects between looks by state name: rect, colours and visibility. The static Use
 * passes the name to each component under a root, and the member Use picks the first entry listing
 * it, falling back to the look recorded on the first call.
 */
#include "pad/PageStates.h"

#include <algorithm>

#include "platform/core/RectTransform.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Velmora::Pad {

namespace {

Platform::Text* FirstLabel(Platform::Object& o) {
    return o.GetComponentInChildren<Platform::Text>(Platform::Inactive::Include);
}

} // namespace

void PageStates::Use(Platform::Object& root, std::string_view name) {
    for (PageStates* p : root.GetComponentsInChildren<PageStates>(Platform::Inactive::Include))
        p->Use(name);
}

void PageStates::Use(std::string_view name) {
    Platform::Object& o = GetObject();
    Platform::RectTransform& r = o.Rect();
    Platform::Image* image = o.GetComponent<Platform::Image>();
    Platform::Text* label = FirstLabel(o);
    if (!homeKept) {
        home.anchorMin = r.anchorMin;
        home.anchorMax = r.anchorMax;
        home.pivot = r.pivot;
        home.anchoredPosition = r.anchoredPosition;
        home.sizeDelta = r.sizeDelta;
        home.recolour = true;
        if (image) home.face = image->color;
        if (label) home.text = label->color;
        homeKept = true;
    }
    auto named = std::ranges::find_if(
        states, [&](const State& s) { return std::ranges::find(s.names, name) != s.names.end(); });
    const State& s = named != states.end() ? *named : home;
    if (s.hidden) {
        // Only an object switched off here is marked, so one that was already inactive for another
        // reason is not switched on by a later state.
        if (o.ActiveSelf()) {
            o.SetActive(false);
            hidHere = true;
        }
        return;
    }
    if (hidHere) {
        o.SetActive(true);
        hidHere = false;
    }
    r.anchorMin = s.anchorMin;
    r.anchorMax = s.anchorMax;
    r.pivot = s.pivot;
    r.anchoredPosition = s.anchoredPosition;
    r.sizeDelta = s.sizeDelta;
    // A state without recolour takes the home colours, not those of the state before it, so the
    // result does not depend on the order of states.
    const State& look = s.recolour ? s : home;
    if (image) {
        image->color = look.face;
        image->SetVerticesDirty();
    }
    if (label) {
        label->color = look.text;
        label->SetVerticesDirty();
    }
}

} // namespace Velmora::Pad
