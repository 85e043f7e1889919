#include "actions/RandomSettingsPanel.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Scene.h"

namespace Velmora::Actions {

// No slot keeps the live panel: the rules know which page put them in force.
RandomSettingsPanel* RandomSettingsPanel::Current() {
    Platform::Scene* scene = Platform::Scene::Current();
    if (!scene) return nullptr;
    for (RandomSettingsPanel* panel : scene->FindComponents<RandomSettingsPanel>(Platform::Inactive::Include))
        if (Rules().InForceBy(panel->Id())) return panel;
    return nullptr;
}

} // namespace Velmora::Actions
