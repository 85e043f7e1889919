#pragma once
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace Velmora::Wardrobe {

// The key that keeps the worn outfit; a save closes the wardrobe. The key itself lives above the
// wardrobe (actions/), so the wardrobe knows it by this base.
class OutfitSaveKey : public Platform::Component {
  public:
    // After every successful save.
    Platform::Event<> Saved;
};

} // namespace Velmora::Wardrobe
