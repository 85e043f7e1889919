#pragma once
#include "platform/ui/LinearLayoutGroup.h"

namespace Velmora::Platform {

// Children left to right.
class HorizontalLayoutGroup : public LinearLayoutGroup {
  public:
    HorizontalLayoutGroup() : LinearLayoutGroup(false) {}
};

} // namespace Velmora::Platform
