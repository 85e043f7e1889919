/*
 * Keeps what the random-outfit click needs from one tap to the next: handles to the avatar,
 * catalog, wardrobe and colour panel, the time before which taps are ignored, and a cached item
 * pool. The pool is stored with the keys it was built for, and EnsurePool compares them with the
 * current state to decide on a rebuild. The static helpers work on their arguments alone, so they
 * can be called without a click or a button.
 */
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "avatar/ActiveCharacter.h"
#include "data/ClothingCatalog.h"
#include "data/ClothingItem.h"
#include "data/OutfitSnapshot.h"
#include "data/RandomRules.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Handle.h"
#include "platform/io/OrderedSet.h"

namespace Velmora::Avatar {
class BodyAvatar;
}
namespace Velmora::Platform {
class Button;
}
namespace Velmora::Tinting {
class LayerColorController;
}
namespace Velmora::Wardrobe {
class WardrobeController;
}

namespace Velmora::Actions {

// The random-outfit key: one tap dresses the avatar anew under the random settings, as one outfit
// batch, so the wardrobe, the wear pop and the save pump see one change.
class AvatarRandomButton : public Platform::Component {
  public:
    // Compared with differences of Time::RealTime and counted from the last accepted tap, whether
    // or not that tap found an avatar to dress.
    static constexpr float MinRandomInterval = 0.08f;

    Platform::Handle<Avatar::BodyAvatar> targetAvatar;
    Platform::Handle<Data::ClothingCatalog> catalog;
    Platform::Handle<Wardrobe::WardrobeController> wardrobe;
    Platform::Handle<Tinting::LayerColorController> colorController;
    Platform::Handle<Platform::Button> button;

    // The button and the pool are not visited, since OnCreate finds the one and EnsurePool builds
    // the other.
    template <class V> void VisitFields(V& v) {
        v("targetAvatar", targetAvatar);
        v("catalog", catalog);
        v("wardrobe", wardrobe);
        v("colorController", colorController);
    }

    Avatar::BodyAvatar* TargetAvatar() const;
    void SetTargetAvatar(Avatar::BodyAvatar* avatar);
    void SetColorController(Tinting::LayerColorController* c);
    void SetWardrobe(Wardrobe::WardrobeController* w);
    void SetCatalog(const Data::ClothingCatalog* next);
    void InvalidatePool();
    // Returns at once while the keys match. Call it before reading Pool() after a catalog change,
    // because SetCatalog empties the pool without refilling it.
    void EnsurePool();
    // One random pass (the click handler).
    void Randomize();

    // The random item pool as last built (tests, benchmarks).
    const std::vector<const Data::ClothingItem*>& Pool() const { return poolCache; }
    // Stays the same across two EnsurePool calls when the second one reused the cache.
    int PoolBuilds() const { return poolBuilds; }

    // Returns how many kept pieces were equipped again; a null argument gives 0 and leaves the
    // avatar alone.
    static int RestoreKept(Avatar::BodyAvatar* avatar, const Data::ClothingCatalog* catalog,
                           const Data::OutfitSnapshot* snapshot, const Data::RandomRules* rules);
    static void CollectColorCheckedLayers(const Data::RandomRules* rules,
                                          const Data::ClothingCatalog* catalog,
                                          Platform::OrderedSetIgnoreCase& into);
    // Call it after RestoreKept, because layers with nothing worn are skipped.
    static void RestoreKeptColors(Avatar::BodyAvatar* avatar, const Data::ClothingCatalog* catalog,
                                  const Data::OutfitSnapshot* snapshot, const Data::RandomRules* rules);

  protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

  private:
    // The results go out through references to Randomize's locals, so what was gathered before an
    // exception is still there when the batch is closed.
    void Pass(Avatar::BodyAvatar* avatar, const Data::ClothingCatalog* cat, const Data::RandomRules* rules,
              const Data::OutfitSnapshot& snapshot, bool colorFlag, Platform::Color& lastColor,
              std::vector<std::string>& pops, Platform::OrderedSetIgnoreCase& skip, int& count,
              bool& painted);

    double nextRandomTime = 0;
    Platform::Handle<Data::ClothingCatalog> poolCatalog;
    // Negative means no pool has been built; a built one holds 0 or more.
    int poolImportCount = -1;
    int poolEpoch = -1;
    std::uint64_t poolRevision = 0;
    int poolBuilds = 0;
    // Plain pointers without ownership: poolKeepAlive covers the imported items, while catalog
    // items last just as long as their catalog.
    std::vector<const Data::ClothingItem*> poolCache;
    // Keeps the imported items of the pool alive if the registry replaces them meanwhile.
    std::vector<std::shared_ptr<Data::ClothingItem>> poolKeepAlive;
    Platform::OrderedSetIgnoreCase companionCache;
    Platform::EventHandlerId clickHandler = 0;
    Avatar::CharacterWiring wiring;
};

} // namespace Velmora::Actions
