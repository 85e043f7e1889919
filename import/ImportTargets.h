#pragma once
#include <functional>

namespace Velmora::Platform {
class Engine;
class Scene;
} // namespace Velmora::Platform
namespace Velmora::Avatar {
class BodyAvatar;
}
namespace Velmora::Data {
class ClothingCatalog;
}

namespace Velmora::Import {

// The avatar and the wardrobe an import lands on. The character binder (actions/) and the
// wardrobe (wardrobe/) sit above the store, so each answers through here from its folder's
// registration. A scene without them imports onto its own avatar.
class ImportTargets {
  public:
    struct BinderSource {
        // The binder's active avatar; null when the scene has no binder or it has none.
        std::function<Avatar::BodyAvatar*(Platform::Scene&)> activeAvatar;
        // The catalog of the binder's active template, known from the scene as soon as it has
        // loaded (before the binder starts); null without a binder.
        std::function<const Data::ClothingCatalog*(Platform::Scene&)> activeCatalog;
        // Dresses the active avatar in its template's default outfit; false when the scene has
        // no binder.
        std::function<bool(Platform::Scene&)> resetOutfit;
    };
    struct WardrobeSource {
        std::function<const Data::ClothingCatalog*(Platform::Scene&)> catalog;
    };

    static Avatar::BodyAvatar* ActiveAvatar(Platform::Scene& scene);
    static bool ResetOutfit(Platform::Scene& scene);
    static const Data::ClothingCatalog* ActiveCatalog(Platform::Scene& scene);
    static const Data::ClothingCatalog* WardrobeCatalog(Platform::Scene& scene);

    static void SetBinder(Platform::Engine& engine, BinderSource source);
    static BinderSource Binder(Platform::Engine& engine);
    static void SetWardrobe(Platform::Engine& engine, WardrobeSource source);
};

} // namespace Velmora::Import
