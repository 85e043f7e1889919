#include "platform/core/Memory.h"

#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Velmora::Platform {

void Memory::CollectReleased() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace Velmora::Platform
