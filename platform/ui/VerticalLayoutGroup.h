#pragma once
#include "platform/ui/LinearLayoutGroup.h"

namespace Velmora::Platform {

// Children top to bottom.
class VerticalLayoutGroup : public LinearLayoutGroup {
  public:
    VerticalLayoutGroup() : LinearLayoutGroup(true) {}
};

} // namespace Velmora::Platform
