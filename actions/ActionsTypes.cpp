#include "actions/ActionsTypes.h"

#include "platform/core/Engine.h"

namespace Velmora::Actions {

void RegisterActionsTypes(Platform::Engine&) {}

} // namespace Velmora::Actions
