#include "actions/RandomSettingsPanel.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"

namespace Velmora::Actions {

Platform::Handle<RandomSettingsPanel>& RandomSettingsPanel::CurrentHandle() {
    struct Slot {
        Platform::Handle<RandomSettingsPanel> current;
    };
    return Platform::Engine::Get().State<Slot>().current;
}

RandomSettingsPanel* RandomSettingsPanel::Current() {
    return CurrentHandle().Get();
}

void RandomSettingsPanel::SetCurrent(RandomSettingsPanel* panel) {
    CurrentHandle() = panel;
    // The rules are in force exactly while a panel is live.
    Data::RandomRules::Get().SetActive(panel != nullptr);
}

} // namespace Velmora::Actions
