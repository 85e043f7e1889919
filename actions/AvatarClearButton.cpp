/*
 * Undresses the avatar when the key is pressed, preferably by returning the active character to
 * its default outfit. Clear first settles which avatar, wardrobe and color panel it works on, then
 * asks the character for the reset. Only if that is not possible does it clear the avatar directly
 * and refresh the other two itself.
 */
#include "actions/AvatarClearButton.h"

#include "audio/VelmoraAudio.h"
#include "avatar/ActiveCharacter.h"
#include "avatar/BodyAvatar.h"
#include "data/Game.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "tinting/LayerColorController.h"
#include "wardrobe/WardrobeController.h"

namespace Velmora::Actions {

using namespace Platform;

void AvatarClearButton::OnCreate() {
    click.Hook(ClickHook::OwnButton(*this), this, &AvatarClearButton::Clear);
}

Avatar::BodyAvatar* AvatarClearButton::TargetAvatar() const {
    return targetAvatar.Get();
}
void AvatarClearButton::SetTargetAvatar(Avatar::BodyAvatar* avatar) {
    targetAvatar = avatar;
}
void AvatarClearButton::SetWardrobe(Wardrobe::WardrobeController* value) {
    wardrobe = value;
}
void AvatarClearButton::SetColorController(Tinting::LayerColorController* value) {
    colorController = value;
}

void AvatarClearButton::Clear() {
    Scene& scene = GetScene();
    Avatar::ActiveCharacter* character = Data::Game::Get().Find<Avatar::ActiveCharacter>();
    // When the wiring reports a character, its avatar, wardrobe and color panel replace whatever
    // the setters or the scene gave.
    if (Avatar::ActiveCharacter* c = wiring.Rewired()) {
        targetAvatar = c->Avatar();
        Platform::Object* shown = c->Wardrobe();
        wardrobe = shown ? shown->GetComponent<Wardrobe::WardrobeController>() : nullptr;
        colorController = c->ColorPanel();
    }
    // A bound character's active avatar is preferred to the first one found in the scene, which
    // could belong to another template.
    if (!targetAvatar.Get()) {
        Avatar::BodyAvatar* found = nullptr;
        if (character && character->Bound()) found = character->ActiveAvatar();
        if (!found) found = scene.FindComponent<Avatar::BodyAvatar>();
        targetAvatar = found;
    }
    Avatar::BodyAvatar* avatar = targetAvatar.Get();
    if (!avatar) {
        Log::Warning("[AvatarClearButton] 未指定 BodyAvatar", &GetObject());
        return;
    }
    // The character's own avatar, whatever this key points at: the one on screen.
    if (!character || !character->ResetToDefaultOutfit()) {
        // Fallback without a successful reset: chosen colors and clothes are removed, and no
        // default items are put on.
        avatar->ClearChosenColors();
        avatar->ClearClothes();
        if (!wardrobe.Get()) wardrobe = scene.FindComponent<Wardrobe::WardrobeController>();
        if (auto* w = wardrobe.Get()) w->RefreshSelection();
        if (!colorController.Get()) colorController = scene.FindComponent<Tinting::LayerColorController>();
        if (auto* c = colorController.Get()) c->ClearTintTarget();
    }
    // Heard after either route, but not when no avatar was found.
    if (auto* audio = Audio::VelmoraAudio::Get()) audio->PlayClear();
}

} // namespace Velmora::Actions
