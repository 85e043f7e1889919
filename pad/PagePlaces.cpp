/*
 * Moves page objects between rect layouts by state name. The static Use passes a state to each
 * component under a root; the member Use applies the first place that names it, or else the
 * object's own rect.
 */
#include "pad/PagePlaces.h"

#include <algorithm>

#include "platform/core/RectTransform.h"

namespace Velmora::Pad {

namespace {

void Take(Platform::RectTransform& r, const PagePlaces::Place& p) {
    r.anchorMin = p.anchorMin;
    r.anchorMax = p.anchorMax;
    r.pivot = p.pivot;
    r.anchoredPosition = p.anchoredPosition;
    r.sizeDelta = p.sizeDelta;
}

} // namespace

void PagePlaces::Use(Platform::Object& root, std::string_view state) {
    for (PagePlaces* p : root.GetComponentsInChildren<PagePlaces>(Platform::Inactive::Include))
        p->Use(state);
}

void PagePlaces::Use(std::string_view state) {
    Platform::RectTransform& r = GetObject().Rect();
    // The own rect is read once, before a place is first applied; read later, it would record a
    // place as home.
    if (!homeKept) {
        home.anchorMin = r.anchorMin;
        home.anchorMax = r.anchorMax;
        home.pivot = r.pivot;
        home.anchoredPosition = r.anchoredPosition;
        home.sizeDelta = r.sizeDelta;
        homeKept = true;
    }
    for (const Place& p : places)
        if (std::ranges::find(p.states, state) != p.states.end()) {
            Take(r, p);
            return;
        }
    Take(r, home);
}

} // namespace Velmora::Pad
