/*
 * Keeps one plain store pointer in the current engine's state, so installing replaces the previous
 * pointer and transfers no ownership.
 */
#include "data/ClothingStore.h"

#include "platform/core/Engine.h"

namespace Velmora::Data {

namespace {
struct InstalledStore {
    ClothingStore* store = nullptr;
};
} // namespace

ClothingStore* ClothingStore::Installed() {
    return Platform::Engine::Get().State<InstalledStore>().store;
}

void ClothingStore::Install(ClothingStore* store) {
    Platform::Engine::Get().State<InstalledStore>().store = store;
}

} // namespace Velmora::Data
