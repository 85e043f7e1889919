#include "actions/PrivacyPanelKey.h"

#include "actions/AvatarExportButton.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

VELMORA_COMPONENT(Velmora::Actions::PrivacyPanelKey, "PrivacyPanelKey")

namespace Velmora::Actions {

using namespace Platform;

void PrivacyPanelKey::OnCreate() {
    Button* own = GetObject().GetComponent<Button>();
    if (!own) own = GetObject().AddComponent<Button>();
    button = own->HandleAs<Button>();
    clickId = own->Clicked.Add([self = HandleAs<PrivacyPanelKey>()] {
        if (PrivacyPanelKey* key = self.Get()) key->Run();
    });
}

void PrivacyPanelKey::OnDestroy() {
    if (Button* own = button.Get()) own->Clicked.Remove(clickId);
}

void PrivacyPanelKey::Run() {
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
