// The settings page of RandomSettingsPanel: binding, opening, and the toggles built from the
// rendered lines of the page's text columns.
#include "actions/PadHost.h"
#include "actions/RandomSettingsPanel.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"

namespace Velmora::Actions {

using Platform::Button;
using Platform::Inactive;
using Platform::Object;
using Platform::Scene;

Object* RandomSettingsPanel::FindNamed(std::string_view objectName) {
    Scene* scene = Scene::Current();
    return scene ? scene->Find(objectName, Inactive::Include) : nullptr;
}

void RandomSettingsPanel::Wire() {
    Object* page = FindNamed("RandomSettings");
    if (!page) return;
    auto* panel = page->GetComponent<RandomSettingsPanel>();
    if (!panel) panel = page->AddComponent<RandomSettingsPanel>();
    panel->Bind(FindNamed("ButtonSettings"));
    PadHost::Wire();
}

void RandomSettingsPanel::Bind(Object* opener) {
    LoadChecks();
    CurrentHandle() = this;
    if (auto* old = static_cast<Button*>(openerButton.Get())) old->Clicked.Remove(openHandler);
    openerButton.Reset();
    Button* b = opener ? opener->GetComponent<Button>() : nullptr;
    if (!b) return;
    openerButton = b;
    openHandler = b->Clicked.Add([this] { Open(); });
}

void RandomSettingsPanel::Open() {
    PadHost::Show("RandomSettings");
}

void RandomSettingsPanel::Close() { PadHost::Close(); }

} // namespace Velmora::Actions
