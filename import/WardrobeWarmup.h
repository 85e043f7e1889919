#pragma once
#include <memory>
#include <vector>

#include "data/ClothingItem.h"
#include "platform/core/Component.h"

namespace Velmora::Import {

// A place beside the registry for warming pictures up ahead of need. Nothing needs it yet: its
// hooks do nothing.
class WardrobeWarmup : public Platform::Component {
  public:
    static WardrobeWarmup* Ensure();
    static WardrobeWarmup* Instance() { return InstanceSlot(); }

    void ScheduleIdleWarmup() {}
    static void WarmAfterImport(const std::vector<std::shared_ptr<Data::ClothingItem>>& justImported) {
        (void)justImported;
    }

  protected:
    void OnCreate() override;
    void OnDestroy() override;

  private:
    static WardrobeWarmup*& InstanceSlot();
};

} // namespace Velmora::Import
