/*
 * Pins a scroll bar's handle to its track at a fixed pixel size. Place looks up the handle and bar
 * while they are unset, then writes the track fraction from PinnedPosition as the handle's anchor.
 */
#include "tinting/PinnedBarHandle.h"

#include <algorithm>
#include <cmath>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Object.h"

namespace Velmora::Tinting {

float PinnedBarHandle::PinnedPosition(float value, float handleSize, bool reversed) {
    float s = std::clamp(std::isfinite(handleSize) ? handleSize : 0.0f, 0.0f, 0.99f);
    float v = std::isfinite(value) ? value : 0.0f;
    if (reversed) v = 1 - v;
    return std::clamp(s / 2 + std::max(1 - s, 0.0001f) * v, 0.0f, 1.0f);
}

void PinnedBarHandle::Place() {
    if (applying) return;
    if (!rect) rect = &GetObject();
    if (!bar) bar = GetObject().GetComponentInParent<Platform::ScrollBar>();
    Platform::Object* handle = rect.Get();
    Platform::ScrollBar* b = bar.Get();
    if (!handle || !b || b->handleRect.Get() != handle) return;
    float p = PinnedPosition(b->Value(), b->Size(), b->Reversed());
    applying = true;
    Platform::RectTransform& r = handle->Rect();
    r.anchorMin = r.anchorMax = b->Axis() == 1 ? Platform::Vector2{0.5f, p} : Platform::Vector2{p, 0.5f};
    r.pivot = {0.5f, 0.5f};
    r.sizeDelta = {std::isfinite(size.x) ? size.x : 80, std::isfinite(size.y) ? size.y : 80};
    r.anchoredPosition = {std::isfinite(offset.x) ? offset.x : 0, std::isfinite(offset.y) ? offset.y : 0};
    applying = false;
}

} // namespace Velmora::Tinting
