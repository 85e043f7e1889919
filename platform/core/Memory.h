#pragma once

namespace Velmora::Platform {

class Memory {
  public:
    // Hands memory freed by the game back to the system at once, so that long runs of large
    // temporary buffers (imports) do not keep the process at its peak.
    static void CollectReleased();
};

} // namespace Velmora::Platform
