/*
 * Saves and loads a character's outfit for a button. Save and Load both call FollowCharacter
 * first, so a character wired again since the last call supplies its avatar and catalog before the
 * save file is chosen. AvatarOutfitPersistence does the file work, and Save turns its exception
 * into a log entry and a toast, so a failed write does not escape from the click.
 */
#include "actions/AvatarSaveButton.h"

#include <exception>

#include "actions/AndroidImageSaver.h"
#include "actions/AvatarOutfitPersistence.h"
#include "audio/VelmoraAudio.h"
#include "avatar/BodyAvatar.h"
#include "data/ClothingCatalog.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"

namespace Velmora::Actions {

using namespace Platform;

void AvatarSaveButton::OnCreate() {
    click.Hook(ClickHook::OwnButton(*this), this, &AvatarSaveButton::Save);
}

void AvatarSaveButton::OnStart() {
    if (loadOnStart) Load();
}

void AvatarSaveButton::SetTargetAvatar(Avatar::BodyAvatar* avatar) {
    targetAvatar = Handle<Avatar::BodyAvatar>(avatar);
}

void AvatarSaveButton::SetCatalog(const Data::ClothingCatalog* value) {
    catalog = Handle<Data::ClothingCatalog>(value);
}

Avatar::BodyAvatar* AvatarSaveButton::TargetAvatar() const {
    return targetAvatar.Get();
}

// The avatar and catalog of the active character, once it was wired again.
void AvatarSaveButton::FollowCharacter() {
    // A null result leaves both references alone, so values given through the setters stay in
    // force until the next rewiring.
    if (Avatar::ActiveCharacter* c = wiring.Rewired()) {
        targetAvatar = c->Avatar();
        catalog = c->Catalog();
    }
}

bool AvatarSaveButton::Load() {
    FollowCharacter();
    Avatar::BodyAvatar* avatar = targetAvatar.Get();
    if (!avatar) return false;
    // Just the avatar is required here; a null catalog is passed on as it is.
    return AvatarOutfitPersistence::TryLoad(avatar, catalog.Get());
}

void AvatarSaveButton::Save() {
    FollowCharacter();
    Avatar::BodyAvatar* avatar = targetAvatar.Get();
    if (!avatar) {
        Log::Warning("[AvatarSaveButton] 未指定 BodyAvatar", &GetObject());
        return;
    }
    try {
        AvatarOutfitPersistence::Save(avatar);
    } catch (const std::exception& e) {
        Log::Error(std::string("[AvatarSaveButton] 保存穿搭失败：") + e.what(), &GetObject());
        AndroidImageSaver::Toast("保存失败");
        return;
    }
    if (auto* audio = Audio::VelmoraAudio::Get()) audio->PlaySelect();
    Saved.Invoke();
}

} // namespace Velmora::Actions
