#pragma once

namespace Velmora::Platform {

class Memory {
  public:
    // Hands memory freed by the game back to the system at once, so that long runs of large
    // temporary buffers (imports) do not keep the process at its peak.
    static void CollectReleased();
    // Freed large blocks (up to a 2048 x 2048 layer each, a few layers' worth in all) stay with
    // the process for the next ones instead of going back to the system at every free, which
    // would fault every page of the next block in afresh. CollectReleased still returns them.
    // Called once large buffers start to come and go (a layered file opened); idempotent.
    static void KeepLargeBlocks();
};

} // namespace Velmora::Platform
