#include "import/WardrobeWarmup.h"

#include "import/ImportedSave.h"
#include "import/ImportedWardrobe.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"


namespace Velmora::Import {

WardrobeWarmup* WardrobeWarmup::Ensure() {
    if (instance_) return instance_;
    ImportedWardrobe* registry = ImportedWardrobe::Ensure();
    if (!registry) return nullptr;
    WardrobeWarmup* w = registry->GetObject().GetComponent<WardrobeWarmup>();
    if (!w) w = registry->GetObject().AddComponent<WardrobeWarmup>();
    return instance_ ? instance_ : w;
}

void WardrobeWarmup::OnCreate() {
    if (instance_ && instance_ != this) {
        GetScene().Destroy(this);
        return;
    }
    instance_ = this;
    ImportedSave::ClearStickyResidents();
}

void WardrobeWarmup::OnDestroy() {
    if (instance_ == this) instance_ = nullptr;
}

} // namespace Velmora::Import
