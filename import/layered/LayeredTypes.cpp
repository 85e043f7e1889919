/*
 * Registers nothing: the function body is empty and ignores its argument.
 */
#include "import/layered/LayeredTypes.h"

#include "platform/core/Engine.h"

namespace Velmora::Import {

void RegisterLayeredTypes(Platform::Engine&) {}

} // namespace Velmora::Import
