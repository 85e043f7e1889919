#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "data/ClothingCatalog.h"
#include "data/ClothingItem.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/image/Sprite.h"
#include "platform/image/Texture.h"

namespace Velmora::Import {

using Data::ClothingCatalog;
using Data::ClothingItem;

// The registry of imported clothing: every item from the player's imports, the store on disk and
// the built-in pack, by item id. It owns the textures the store loads for those items, and hosts
// the store's save routines on its scene object "ImportedWardrobe".
//
// Items are shared: pointers handed out (Find, the merged lists) stay valid while the item is
// registered; rebuild lists after the registry changes.
class ImportedWardrobe : public Platform::Component {
  public:
    static constexpr const char* ObjectName = "ImportedWardrobe";

    // The store's registry, made on demand in the current scene; none without a scene. The store
    // keeps the handle.
    static ImportedWardrobe* Ensure();
    static ImportedWardrobe* Instance();

    Platform::RoutineHandle Run(Platform::Routine routine);

    // Registration.
    void AddOrReplace(std::shared_ptr<ClothingItem> item);
    void Remove(const std::string& itemId);
    void RemoveWhereIdStartsWith(std::string_view prefix);
    void ClearAll();
    int ImportedCount() const { return static_cast<int>(items_.size()); }
    // Moves on whenever an item is added, replaced or removed (in any registry of this engine),
    // so a list built from the registry knows it is out of date even when the count stays.
    static std::uint64_t Revision();
    // The item a registration replaced, while someone still holds it; null for any other item.
    ClothingItem* Replaced(const ClothingItem* item) const;
    // Every registered item in registry order; callers walk the copy while the registry changes.
    void CopyItems(std::vector<std::shared_ptr<ClothingItem>>& buffer) const;
    // The registered item under exactly this id, or none.
    ClothingItem* Get(const std::string& itemId) const;

    // Textures.
    void Own(Platform::Handle<Platform::Texture> texture);
    bool Owns(Platform::Handle<Platform::Texture> texture) const;
    void Release(const ClothingItem* item);
    void ReleaseSprites(const ClothingItem* item) { Release(item); }
    void ReleaseSprite(Platform::Handle<Platform::Sprite> sprite);

    // Look-ups and merges; without an instance they find nothing and skip the registry.
    static ClothingItem* Find(std::string_view layerName, std::string_view itemId);
    // One more than the largest N of a live or deleted id prefix + N (N decimal digits only).
    std::int64_t NextSerial(std::string_view prefix) const;
    static std::vector<const ClothingItem*> MergeTag(const ClothingCatalog* catalog,
                                                     std::string_view tagName);
    static std::vector<const ClothingItem*> MergeAll(const ClothingCatalog* catalog);
    static void DropDeleted(std::vector<const ClothingItem*>& list);

    // Destroys sprites and textures released during a frame; the engine calls it when the frame
    // ends, and outside a frame they go at once.
    static void DestroyReleased();

  protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnFocusChanged(bool hasFocus) override;

  private:
    static void ReplaceEntries(std::vector<const ClothingItem*>& list, std::unordered_set<std::string>& seen);

    // The store's handle on its registry.
    static Platform::Handle<ImportedWardrobe>& Live();
    static void Changed();
    std::unordered_map<std::string, std::shared_ptr<ClothingItem>> byId_;
    std::vector<std::shared_ptr<ClothingItem>> items_;
    std::vector<std::weak_ptr<ClothingItem>> replaced_;
    std::unordered_set<std::uint64_t> owned_;
};

} // namespace Velmora::Import
