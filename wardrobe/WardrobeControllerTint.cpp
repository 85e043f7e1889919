// The wardrobe's side of the colour panel: which worn layer the panel edits.
#include "wardrobe/WardrobeController.h"

namespace Velmora::Wardrobe {

// Without a colour panel in the scene there is nothing to point at or hide; the tint item stays.
void WardrobeController::RestoreTintIfStillSelected() {}

void WardrobeController::ApplyTintSelection(const std::string&) {}

void WardrobeController::HookColorEvents() {}

void WardrobeController::UnhookColorEvents() {}

void WardrobeController::ClearTintIfNotWorn() {
    tintItemId.reset();
    InvalidateTintLinkCache();
}

void WardrobeController::InvalidateTintLinkCache() {
    tintLinkCacheKey.reset();
    tintLinkCacheTogether = false;
    tintLinkedScratch.clear();
}

} // namespace Velmora::Wardrobe
