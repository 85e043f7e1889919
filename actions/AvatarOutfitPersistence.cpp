/*
 * Writes an avatar's outfit snapshot to a JSON file picked by its character id, and dresses the
 * avatar from that file again. Saving and loading both ask GetSavePath for the path, so they meet
 * in the same file while the id stays the same. A failed write leaves as an exception for the
 * caller, while a failed load is just a false result: ApplyOutfit comes after all the checks, so
 * the avatar keeps what it wears.
 */
#include "actions/AvatarOutfitPersistence.h"

#include <stdexcept>

#include "avatar/BodyAvatar.h"
#include "platform/core/Log.h"
#include "platform/io/Files.h"
#include "platform/io/Folders.h"
#include "platform/io/JsonRecord.h"

namespace Velmora::Actions {

using namespace Platform;

std::filesystem::path AvatarOutfitPersistence::GetSavePath(const std::string& characterId) {
    std::filesystem::path folder = Folders::Data() / FolderName;
    (void)Files::CreateFolder(folder);
    // Different ids can share a file: "a/b" and "a_b" both end as "a_b.json", and an empty id
    // shares with the id "Default".
    std::string stem = characterId.empty() ? "Default" : Files::ReplaceInvalidFileNameChars(characterId);
    return folder / (stem + ".json");
}

void AvatarOutfitPersistence::Save(Avatar::BodyAvatar* avatar) {
    if (!avatar) return;
    Data::OutfitSnapshot outfit = avatar->CaptureOutfit();
    std::filesystem::path path = GetSavePath(avatar->CharacterId());
    Result<void> written = Files::WriteText(path, JsonRecord::Write(outfit, JsonRecord::Style::Indented));
    if (!written) throw std::runtime_error(written.Error());
    Log::Info("[Velmora] 已保存穿搭: " + path.string());
}

bool AvatarOutfitPersistence::TryLoad(Avatar::BodyAvatar* avatar, const Data::ClothingCatalog* catalog) {
    if (!avatar) return false;
    std::filesystem::path path = GetSavePath(avatar->CharacterId());
    if (!Files::Exists(path)) return false;
    auto text = Files::ReadText(path);
    if (!text) {
        Log::Warning("[Velmora] 读穿搭存档失败：" + text.Error(), &avatar->GetObject());
        return false;
    }
    auto read = JsonRecord::Read<Data::OutfitSnapshot>(text.Value());
    if (!read) {
        Log::Warning("[Velmora] 读穿搭存档失败：" + read.Error(), &avatar->GetObject());
        return false;
    }
    auto& [outfit, problems] = read.Value();
    if (!outfit) return false;
    // A value of the wrong kind would silently drop part of the outfit: the file counts as
    // damaged, and the character starts in its default outfit instead.
    if (!problems.empty()) {
        Log::Warning("[Velmora] 读穿搭存档失败：" + problems.front(), &avatar->GetObject());
        return false;
    }
    avatar->ApplyOutfit(&*outfit, catalog);
    return true;
}

} // namespace Velmora::Actions
