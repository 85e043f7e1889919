#pragma once
#include <filesystem>
#include <string>

namespace Velmora::Avatar {
class BodyAvatar;
}
namespace Velmora::Data {
class ClothingCatalog;
}

namespace Velmora::Actions {

// One outfit save file per character id: "VelmoraSaves"/<id>.json in the private data folder,
// the outfit snapshot as indented JSON, written atomically.
class AvatarOutfitPersistence {
  public:
    static constexpr const char* FolderName = "VelmoraSaves";

    // Creates the folder (never the file) on every call. An empty id is "Default"; characters a
    // file name may not hold become "_".
    static std::filesystem::path GetSavePath(const std::string& characterId);
    // Nothing without an avatar; throws std::runtime_error when the file cannot be written, the
    // previous file then stays as it was.
    static void Save(Avatar::BodyAvatar* avatar);
    // False without an avatar or a file, and (with a warning) for a file that cannot be read, is
    // not an outfit or holds values of the wrong kind.
    static bool TryLoad(Avatar::BodyAvatar* avatar, const Data::ClothingCatalog* catalog);
};

} // namespace Velmora::Actions
