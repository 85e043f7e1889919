/*
 * Keeps one live WardrobeWarmup per engine, attached to the same object as the ImportedWardrobe
 * registry. Ensure finds or adds the component, while OnCreate and OnDestroy fill and clear the
 * shared slot.
 */
#include "import/WardrobeWarmup.h"

#include "import/ImportedSave.h"
#include "import/ImportedWardrobe.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"

namespace Velmora::Import {

WardrobeWarmup*& WardrobeWarmup::InstanceSlot() {
    struct Slot {
        WardrobeWarmup* live = nullptr;
    };
    return Platform::Engine::Get().State<Slot>().live;
}

WardrobeWarmup* WardrobeWarmup::Ensure() {
    if (InstanceSlot()) return InstanceSlot();
    ImportedWardrobe* registry = ImportedWardrobe::Ensure();
    if (!registry) return nullptr;
    WardrobeWarmup* w = registry->GetObject().GetComponent<WardrobeWarmup>();
    if (!w) w = registry->GetObject().AddComponent<WardrobeWarmup>();
    return InstanceSlot() ? InstanceSlot() : w;
}

// A second instance destroys itself and leaves the slot to the first.
void WardrobeWarmup::OnCreate() {
    if (InstanceSlot() && InstanceSlot() != this) {
        GetScene().Destroy(this);
        return;
    }
    InstanceSlot() = this;
}

// The check keeps a rejected duplicate from clearing the live instance's slot.
void WardrobeWarmup::OnDestroy() {
    if (InstanceSlot() == this) InstanceSlot() = nullptr;
}

} // namespace Velmora::Import
