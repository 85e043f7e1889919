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

void Memory::KeepLargeBlocks() {
#if defined(__GLIBC__)
    // Process-wide and set once: blocks below 32 MiB come from the heap, and up to 128 MiB of
    // freed heap stays mapped. Without this, glibc maps each large block on its own and unmaps it
    // when freed.
    static const bool set = [] {
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, 128 << 20);
        return true;
    }();
    (void)set;
#endif
}

} // namespace Velmora::Platform
