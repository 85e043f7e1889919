/*
 * Turns a click on the key's own button into one of four panel operations of the scene's
 * AvatarExportButton, chosen by comparing the call text at the moment of the click.
 */
#include "actions/PrivacyPanelKey.h"

#include "actions/AvatarExportButton.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace Velmora::Actions {

using namespace Platform;

void PrivacyPanelKey::OnCreate() {
    click.Hook(ClickHook::OwnButton(*this), this, &PrivacyPanelKey::Run);
}

void PrivacyPanelKey::OnDestroy() {
    click.Unhook();
}

void PrivacyPanelKey::Run() {
    // Inactive objects are searched too, so a hidden export button still answers; without one the
    // click does nothing.
    auto* owner = GetScene().FindComponent<AvatarExportButton>(Inactive::Include);
    if (!owner) return;
    if (call == "ShowTrialNotice")
        owner->ShowTrialNotice();
    else if (call == "ShowPrivacyPolicy")
        owner->ShowPrivacyPolicy();
    else if (call == "AgreeAndClose")
        owner->AgreeAndClose();
    else if (call == "HideTrialNotice")
        owner->HideTrialNotice();
    else
        Log::Warning("[PrivacyPanelKey] unknown call \"" + call + "\"", &GetObject());
}

} // namespace Velmora::Actions
