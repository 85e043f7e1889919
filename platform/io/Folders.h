#pragma once
#include <filesystem>

namespace Velmora::Platform {

// The three folders the game writes to. Defaults follow the XDG base directories; the program's
// --data-dir, --cache-dir and --gallery-dir (and tests) replace them. Nothing here creates them.
class Folders {
  public:
    // Private data: $XDG_DATA_HOME/velmora, else ~/.local/share/velmora.
    static const std::filesystem::path& Data();
    // Temporary cache: $XDG_CACHE_HOME/velmora, else ~/.cache/velmora.
    static const std::filesystem::path& Cache();
    // Exported pictures: $XDG_PICTURES_DIR/Velmora, else ~/Pictures/Velmora.
    static const std::filesystem::path& Gallery();

    static void SetData(std::filesystem::path folder);
    static void SetCache(std::filesystem::path folder);
    static void SetGallery(std::filesystem::path folder);
    // Back to the environment's defaults.
    static void Reset();
};

} // namespace Velmora::Platform
