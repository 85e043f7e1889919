// The store's registry: the imported items in memory by id, the textures it loaded for them and the
// merged lists the wardrobe and the random outfit show.
#include <algorithm>

#include "import/ImportedSave.h"
#include "import/ImportedWardrobe.h"
#include "platform/core/Scene.h"

namespace Velmora::Import {

using Platform::Handle;
using Platform::Scene;
using Platform::Sprite;
using Platform::Texture;

namespace {

bool IEquals(std::string_view a, std::string_view b) {
    return Platform::NamesEqual(a, b, Platform::NameMatch::IgnoreAsciiCase);
}

} // namespace

ImportedWardrobe* ImportedSave::Registry() const {
    return registry_.Get();
}

// Returns the live registry component or makes one; null when there is no current scene.
// AddComponent may already have run OnCreate, which sets registry_ itself, so the handle is
// written here only if still empty.
ImportedWardrobe* ImportedSave::EnsureRegistry() {
    if (ImportedWardrobe* live = Registry()) return live;
    Scene* scene = Scene::Current();
    if (!scene) return nullptr;
    Platform::Object* o = scene->CreateObject(ImportedWardrobe::ObjectName);
    ImportedWardrobe* w = o->AddComponent<ImportedWardrobe>();
    // While a scene loads, creation steps wait; the registry is needed at once all the same.
    if (!Registry()) registry_ = w;
    return Registry();
}

// Registers the item under its id, taking over the old item's slot if the id is known, so the
// order of the list holds. Nothing happens for a null item, an empty id or when no registry
// component can be made. The item goes into registered_, not into that component's own lists.
void ImportedSave::AddOrReplace(std::shared_ptr<ClothingItem> item) {
    if (!item || item->itemId.empty() || !EnsureRegistry()) return;
    Registered& r = registered_;
    const std::string id = item->itemId;
    auto found = r.byId.find(id);
    if (found != r.byId.end()) {
        // Keeps the old item alive while its places in the list and the map are overwritten.
        std::shared_ptr<ClothingItem> old = found->second;
        auto at = std::find(r.items.begin(), r.items.end(), old);
        if (at != r.items.end())
            *at = item;
        else
            r.items.push_back(item);
        // Registering the same object again must not release sprites it still uses.
        if (old && old != item) {
            Release(old.get());
            // Drops entries whose item nobody holds any more, so the list does not grow with each
            // replacement.
            r.replaced.erase(std::remove_if(r.replaced.begin(), r.replaced.end(),
                                            [](const std::weak_ptr<ClothingItem>& w) { return w.expired(); }),
                             r.replaced.end());
            r.replaced.push_back(old);
        }
    } else {
        r.items.push_back(item);
    }
    r.byId[id] = std::move(item);
    ++r.revision;
}

// Compares addresses only. The lock ends on return, so the result stays valid through whoever else
// holds the item, not through this call.
ClothingItem* ImportedSave::Replaced(const ClothingItem* item) const {
    if (!item) return nullptr;
    for (const auto& w : registered_.replaced)
        if (std::shared_ptr<ClothingItem> held = w.lock(); held.get() == item) return held.get();
    return nullptr;
}

void ImportedSave::Remove(const std::string& itemId) {
    Registered& r = registered_;
    if (itemId.empty()) return;
    auto found = r.byId.find(itemId);
    if (found == r.byId.end() || !found->second) return;
    // Holds the item past both erasures, because Release still reads its sprite handles.
    std::shared_ptr<ClothingItem> item = found->second;
    r.byId.erase(found);
    r.items.erase(std::remove(r.items.begin(), r.items.end(), item), r.items.end());
    Release(item.get());
    ++r.revision;
}

// An empty prefix matches every non-null item. The revision rises once per removed item and stays
// put when nothing matches.
void ImportedSave::RemoveWhereIdStartsWith(std::string_view prefix) {
    Registered& r = registered_;
    // Walking backwards keeps the unvisited indices valid after an erase. With prefix "pack_" and
    // ids pack_1, hat_2, pack_3, index 2 goes, 1 stays and 0 goes, leaving hat_2.
    for (std::size_t i = r.items.size(); i-- > 0;) {
        std::shared_ptr<ClothingItem> item = r.items[i];
        if (!item || item->itemId.compare(0, prefix.size(), prefix) != 0) continue;
        r.items.erase(r.items.begin() + static_cast<std::ptrdiff_t>(i));
        r.byId.erase(item->itemId);
        Release(item.get());
        ++r.revision;
    }
}

void ImportedSave::ClearAll() {
    Registered& r = registered_;
    for (std::size_t i = r.items.size(); i-- > 0;)
        Release(r.items[i].get());
    r.items.clear();
    r.byId.clear();
    r.replaced.clear();
    ++r.revision;
}

void ImportedSave::CopyItems(std::vector<std::shared_ptr<ClothingItem>>& buffer) const {
    buffer.clear();
    for (const auto& i : registered_.items)
        if (i) buffer.push_back(i);
}

ClothingItem* ImportedSave::Registered::Get(const std::string& itemId) const {
    auto found = byId.find(itemId);
    return found == byId.end() ? nullptr : found->second.get();
}

// Marks the texture to be destroyed along with a sprite that uses it; ReleaseSprite leaves
// unmarked textures alone.
void ImportedSave::Own(Handle<Texture> texture) {
    if (texture.Get()) registered_.owned.insert(texture.Id());
}

bool ImportedSave::Owns(Handle<Texture> texture) const {
    return registered_.owned.count(texture.Id()) != 0;
}

void ImportedSave::Release(const ClothingItem* item) {
    if (!item) return;
    ReleaseSprite(item->sprite);
    ReleaseSprite(item->outlineSprite);
    ReleaseSprite(item->companionSprite);
    for (const auto& s : item->extraFillSprites)
        ReleaseSprite(s);
    for (const auto& s : item->extraOutlineSprites)
        ReleaseSprite(s);
}

void ImportedSave::ReleaseSprite(Handle<Sprite> sprite) {
    Sprite* s = sprite.Get();
    if (!s) return;
    ForgetFrame(sprite);
    // Read while the sprite still exists, since it is the way to the texture.
    Handle<Texture> texture = s->GetTexture();
    released_.sprites.push_back(sprite);
    // The erase both tests and ends ownership: it returns 1 the first time and 0 afterwards, so a
    // texture shared by two sprites is queued once.
    if (texture.Get() && registered_.owned.erase(texture.Id()) != 0) released_.textures.push_back(texture);
    Scene* scene = Scene::Current();
    if (!scene || !scene->InFrame()) DestroyReleased();
}

void ImportedSave::DestroyReleased() {
    std::vector<Handle<Sprite>> sprites;
    std::vector<Handle<Texture>> textures;
    // Emptying the shared queue first means a release during destruction starts a new batch
    // instead of changing the vectors being walked.
    sprites.swap(released_.sprites);
    textures.swap(released_.textures);
    for (auto& s : sprites)
        Sprite::Destroy(s);
    for (auto& t : textures)
        Texture::Destroy(t);
}

// The id must match exactly, the layer name without regard to ASCII case; an empty layer name
// accepts any layer.
ClothingItem* ImportedSave::Find(std::string_view layerName, std::string_view itemId) const {
    if (!Registry() || itemId.empty()) return nullptr;
    ClothingItem* item = registered_.Get(std::string(itemId));
    if (!item) return nullptr;
    if (!layerName.empty() && !IEquals(layerName, item->layerName)) return nullptr;
    return item;
}

// With prefix "hat_", live ids hat_2 and hat_5 and a deleted hat_7, next goes 1, 3, 6, 8. An empty
// prefix, or one no id carries, gives 1.
std::int64_t ImportedSave::NextSerial(std::string_view prefix) {
    if (prefix.empty()) return 1;
    std::int64_t next = 1;
    auto consider = [&](std::string_view id) {
        if (auto n = StoreFiles::SerialAfter(id, prefix); n && *n >= next) next = *n + 1;
    };
    for (const auto& i : registered_.items)
        if (i) consider(i->itemId);
    for (const auto& id : DeletedIds())
        consider(id);
    return next;
}

// Swaps catalog entries for registered items of the same id without moving them, and collects the
// ids already listed so the caller appends no duplicates.
void ImportedSave::ReplaceEntries(std::vector<const ClothingItem*>& list,
                                  std::unordered_set<std::string>& seen) const {
    for (auto& entry : list) {
        if (!entry || entry->itemId.empty()) continue;
        seen.insert(entry->itemId);
        if (ClothingItem* mine = registered_.Get(entry->itemId)) entry = mine;
    }
}

// Without a catalog the result is empty, because the catalog decides which layers belong to a tag;
// MergeAll still lists registered items then.
std::vector<const ClothingItem*> ImportedSave::MergeTag(const Data::ClothingCatalog* catalog,
                                                        std::string_view tagName) {
    std::vector<const ClothingItem*> list;
    if (catalog) list = catalog->GetItemsForTag(tagName);
    if (Registry() && catalog) {
        std::unordered_set<std::string> seen;
        ReplaceEntries(list, seen);
        for (const auto& item : registered_.items) {
            if (!item || item->itemId.empty() || seen.count(item->itemId)) continue;
            if (!catalog->LayerBelongsToTag(item->layerName, tagName)) continue;
            list.push_back(item.get());
            seen.insert(item->itemId);
        }
    }
    DropDeleted(list);
    return list;
}

// The pointers lead into catalog->items and into registered items, so the list must not outlive
// either.
std::vector<const ClothingItem*> ImportedSave::MergeAll(const Data::ClothingCatalog* catalog) {
    std::vector<const ClothingItem*> list;
    if (catalog)
        for (const auto& item : catalog->items)
            list.push_back(&item);
    if (Registry()) {
        std::unordered_set<std::string> seen;
        ReplaceEntries(list, seen);
        for (const auto& item : registered_.items)
            if (item && !item->itemId.empty() && !seen.count(item->itemId)) list.push_back(item.get());
    }
    DropDeleted(list);
    return list;
}

void ImportedSave::DropDeleted(std::vector<const ClothingItem*>& list) {
    for (std::size_t i = list.size(); i-- > 0;)
        if (!list[i] || IsDeleted(list[i]->itemId)) list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
}

} // namespace Velmora::Import
