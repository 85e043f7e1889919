/*
 * Keeps the callbacks through which an import reaches the scene's avatar and catalogs.
 * Registration stores them in the state of the engine it is given; the queries read them from the
 * current engine and pass the scene on. Until a callback is set, its query answers null or false.
 */
#include "import/ImportTargets.h"

#include "platform/core/Engine.h"

namespace Velmora::Import {

namespace {
struct Sources {
    ImportTargets::BinderSource binder;
    ImportTargets::WardrobeSource wardrobe;
};

Sources& Get() {
    return Platform::Engine::Get().State<Sources>();
}
} // namespace

Avatar::BodyAvatar* ImportTargets::ActiveAvatar(Platform::Scene& scene) {
    auto& f = Get().binder.activeAvatar;
    return f ? f(scene) : nullptr;
}

const Data::ClothingCatalog* ImportTargets::ActiveCatalog(Platform::Scene& scene) {
    auto& f = Get().binder.activeCatalog;
    return f ? f(scene) : nullptr;
}

bool ImportTargets::ResetOutfit(Platform::Scene& scene) {
    auto& f = Get().binder.resetOutfit;
    // False means either that no callback is set or that the callback itself refused.
    return f && f(scene);
}

const Data::ClothingCatalog* ImportTargets::WardrobeCatalog(Platform::Scene& scene) {
    auto& f = Get().wardrobe.catalog;
    return f ? f(scene) : nullptr;
}

void ImportTargets::SetBinder(Platform::Engine& engine, BinderSource source) {
    engine.State<Sources>().binder = std::move(source);
}

ImportTargets::BinderSource ImportTargets::Binder(Platform::Engine& engine) {
    // Returns a copy, so changing it has no effect until it is handed to SetBinder.
    return engine.State<Sources>().binder;
}

void ImportTargets::SetWardrobe(Platform::Engine& engine, WardrobeSource source) {
    engine.State<Sources>().wardrobe = std::move(source);
}

} // namespace Velmora::Import
