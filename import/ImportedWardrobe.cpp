/*
 * Holds imported items in a scene component, by id for look-ups and in a list for order, and
 * merges them with the catalog for display. The handle to the live component, the revision counter
 * and the queue of released sprites and textures sit in ImportedSave, so they outlast any one
 * component. Items, replaced items and texture ownership belong to the component and go with it.
 * Adding, replacing or removing an item ends in Changed, and dropped items pass through Release,
 * which queues their sprites for DestroyReleased.
 */
#include "import/ImportedWardrobe.h"

#include <algorithm>
#include <limits>

#include "import/ImportedSave.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Scene.h"

namespace Velmora::Import {

// A reference, so that Ensure, OnCreate and OnDestroy all write the store's own handle.
Platform::Handle<ImportedWardrobe>& ImportedWardrobe::Live() {
    return ImportedSave::Get().registry_;
}

ImportedWardrobe* ImportedWardrobe::Instance() {
    return Live().Get();
}

using Platform::Handle;
using Platform::Scene;
using Platform::Sprite;
using Platform::Texture;

namespace {

bool IEquals(std::string_view a, std::string_view b) {
    return Platform::NamesEqual(a, b, Platform::NameMatch::IgnoreAsciiCase);
}

} // namespace

ImportedWardrobe* ImportedWardrobe::Ensure() {
    if (ImportedWardrobe* live = Instance()) return live;
    Scene* scene = Scene::Current();
    if (!scene) return nullptr;
    Platform::Object* o = scene->CreateObject(ObjectName);
    ImportedWardrobe* w = o->AddComponent<ImportedWardrobe>();
    // While a scene loads, creation steps wait; the registry is needed at once all the same.
    if (!Instance()) Live() = w;
    return Instance();
}

// Creation may run after Ensure has already stored this component; the handle then equals this and
// is simply set again. A second component finds another one live and removes itself.
void ImportedWardrobe::OnCreate() {
    if (Instance() && Instance() != this) {
        GetScene().Destroy(this);
        return;
    }
    Live() = this;
}

void ImportedWardrobe::OnDestroy() {
    // A duplicate on its way out must not clear the handle of the live registry.
    if (Instance() != this) return;
    ClearAll();
    Live() = nullptr;
}

// Losing focus asks the store to flush; the instance check keeps a duplicate from asking as well.
void ImportedWardrobe::OnFocusChanged(bool hasFocus) {
    if (!hasFocus && Instance() == this) ImportedSave::Get().FlushSoon();
}

Platform::RoutineHandle ImportedWardrobe::Run(Platform::Routine routine) {
    return StartRoutine(std::move(routine));
}

std::uint64_t ImportedWardrobe::Revision() {
    return ImportedSave::Get().registryRevision_;
}

void ImportedWardrobe::Changed() {
    ++ImportedSave::Get().registryRevision_;
}

// A known id keeps its position in items_, a new one goes to the end. The replaced item loses its
// sprites at once but can still be recognised through Replaced while someone holds it.
void ImportedWardrobe::AddOrReplace(std::shared_ptr<ClothingItem> item) {
    if (!item || item->itemId.empty()) return;
    const std::string id = item->itemId;
    auto found = byId_.find(id);
    if (found != byId_.end()) {
        std::shared_ptr<ClothingItem> old = found->second;
        auto at = std::find(items_.begin(), items_.end(), old);
        if (at != items_.end())
            *at = item;
        else
            items_.push_back(item);
        // When the same object is registered again, releasing it would take the sprites of the
        // item just stored.
        if (old && old != item) {
            Release(old.get());
            replaced_.erase(std::remove_if(replaced_.begin(), replaced_.end(),
                                           [](const std::weak_ptr<ClothingItem>& w) { return w.expired(); }),
                            replaced_.end());
            replaced_.push_back(old);
        }
    } else {
        items_.push_back(item);
    }
    byId_[id] = std::move(item);
    Changed();
}

ClothingItem* ImportedWardrobe::Replaced(const ClothingItem* item) const {
    if (!item) return nullptr;
    for (const auto& w : replaced_)
        if (std::shared_ptr<ClothingItem> held = w.lock(); held.get() == item) return held.get();
    return nullptr;
}

// An unknown or empty id changes nothing, not even the revision.
void ImportedWardrobe::Remove(const std::string& itemId) {
    if (itemId.empty()) return;
    auto found = byId_.find(itemId);
    if (found == byId_.end() || !found->second) return;
    std::shared_ptr<ClothingItem> item = found->second;
    byId_.erase(found);
    items_.erase(std::remove(items_.begin(), items_.end(), item), items_.end());
    Release(item.get());
    Changed();
}

void ImportedWardrobe::RemoveWhereIdStartsWith(std::string_view prefix) {
    for (std::size_t i = items_.size(); i-- > 0;) {
        std::shared_ptr<ClothingItem> item = items_[i];
        // An id shorter than the prefix never matches, since compare then returns non-zero.
        if (!item || item->itemId.compare(0, prefix.size(), prefix) != 0) continue;
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
        byId_.erase(item->itemId);
        Release(item.get());
        Changed();
    }
}

// Releases sprites while the items still exist, then empties the containers. The revision moves
// even if there was nothing to clear, so lists built earlier count as out of date.
void ImportedWardrobe::ClearAll() {
    for (std::size_t i = items_.size(); i-- > 0;)
        Release(items_[i].get());
    items_.clear();
    byId_.clear();
    replaced_.clear();
    Changed();
}

// The copied shared pointers keep the items alive even if the registry drops them during the
// caller's walk.
void ImportedWardrobe::CopyItems(std::vector<std::shared_ptr<ClothingItem>>& buffer) const {
    buffer.clear();
    for (const auto& i : items_)
        if (i) buffer.push_back(i);
}

ClothingItem* ImportedWardrobe::Get(const std::string& itemId) const {
    auto found = byId_.find(itemId);
    return found == byId_.end() ? nullptr : found->second.get();
}

void ImportedWardrobe::Own(Handle<Texture> texture) {
    if (texture.Get()) owned_.insert(texture.Id());
}

bool ImportedWardrobe::Owns(Handle<Texture> texture) const {
    return owned_.count(texture.Id()) != 0;
}

// Null handles are skipped in ReleaseSprite, so an item without an outline or companion needs no
// check here. The item keeps its handles, which then refer to sprites destroyed or queued for it.
void ImportedWardrobe::Release(const ClothingItem* item) {
    if (!item) return;
    ReleaseSprite(item->sprite);
    ReleaseSprite(item->outlineSprite);
    ReleaseSprite(item->companionSprite);
    for (const auto& s : item->extraFillSprites)
        ReleaseSprite(s);
    for (const auto& s : item->extraOutlineSprites)
        ReleaseSprite(s);
}

void ImportedWardrobe::ReleaseSprite(Handle<Sprite> sprite) {
    Sprite* s = sprite.Get();
    if (!s) return;
    // Drops the remembered frame before the sprite is queued, so no entry stays behind for it.
    ImportedSave::Get().ForgetFrame(sprite);
    Handle<Texture> texture = s->GetTexture();
    ImportedSave::Released& pending = ImportedSave::Get().released_;
    pending.sprites.push_back(sprite);
    // Textures missing from owned_ are left alone, because something other than this registry
    // answers for them.
    if (texture.Get() && owned_.erase(texture.Id()) != 0) pending.textures.push_back(texture);
    Scene* scene = Scene::Current();
    // During a frame the queue waits until the frame ends; without a scene or a running frame
    // nothing would be waiting on it, so it is emptied here.
    if (!scene || !scene->InFrame()) DestroyReleased();
}

// Drains the same queue that ImportedSave::DestroyReleased drains, so either call finishes the
// pending work of both. Sprites go before the textures they draw from.
void ImportedWardrobe::DestroyReleased() {
    ImportedSave::Released& pending = ImportedSave::Get().released_;
    std::vector<Handle<Sprite>> sprites;
    std::vector<Handle<Texture>> textures;
    sprites.swap(pending.sprites);
    textures.swap(pending.textures);
    for (auto& s : sprites)
        Sprite::Destroy(s);
    for (auto& t : textures)
        Texture::Destroy(t);
}

// An item found by id but on another layer counts as not found.
ClothingItem* ImportedWardrobe::Find(std::string_view layerName, std::string_view itemId) {
    if (!Instance() || itemId.empty()) return nullptr;
    ClothingItem* item = Instance()->Get(std::string(itemId));
    if (!item) return nullptr;
    if (!layerName.empty() && !IEquals(layerName, item->layerName)) return nullptr;
    return item;
}

std::int64_t ImportedWardrobe::NextSerial(std::string_view prefix) const {
    if (prefix.empty()) return 1;
    std::int64_t next = 1;
    auto consider = [&](std::string_view id) {
        if (auto n = StoreFiles::SerialAfter(id, prefix); n && *n >= next) next = *n + 1;
    };
    for (const auto& i : items_)
        if (i) consider(i->itemId);
    // Deleted ids count too: a new item given one of them would be removed from the merged lists
    // by DropDeleted.
    for (const auto& id : ImportedSave::Get().DeletedIds())
        consider(id);
    return next;
}

// Needs a live instance, which both callers check first. Null entries and empty ids pass through
// untouched.
void ImportedWardrobe::ReplaceEntries(std::vector<const ClothingItem*>& list,
                                      std::unordered_set<std::string>& seen) {
    for (auto& entry : list) {
        if (!entry || entry->itemId.empty()) continue;
        seen.insert(entry->itemId);
        if (ClothingItem* mine = Instance()->Get(entry->itemId)) entry = mine;
    }
}

std::vector<const ClothingItem*> ImportedWardrobe::MergeTag(const ClothingCatalog* catalog,
                                                            std::string_view tagName) {
    std::vector<const ClothingItem*> list;
    if (catalog) list = catalog->GetItemsForTag(tagName);
    if (Instance() && catalog) {
        std::unordered_set<std::string> seen;
        ReplaceEntries(list, seen);
        for (const auto& item : Instance()->items_) {
            if (!item || item->itemId.empty() || seen.count(item->itemId)) continue;
            // The catalog's own entries come already chosen by tag; registered items with new ids
            // have to pass the layer test here.
            if (!catalog->LayerBelongsToTag(item->layerName, tagName)) continue;
            list.push_back(item.get());
            seen.insert(item->itemId);
        }
    }
    DropDeleted(list);
    return list;
}

std::vector<const ClothingItem*> ImportedWardrobe::MergeAll(const ClothingCatalog* catalog) {
    std::vector<const ClothingItem*> list;
    if (catalog)
        for (const auto& item : catalog->items)
            list.push_back(&item);
    if (Instance()) {
        std::unordered_set<std::string> seen;
        ReplaceEntries(list, seen);
        // Registered items the catalog lacks follow it in registry order. With catalog ids a, b
        // and registered b, c, the list is a, the registered b, then c.
        for (const auto& item : Instance()->items_)
            if (item && !item->itemId.empty() && !seen.count(item->itemId)) list.push_back(item.get());
    }
    DropDeleted(list);
    return list;
}

// Also removes null entries, so callers get a list without gaps. Going backwards keeps the
// remaining indices right after each erase.
void ImportedWardrobe::DropDeleted(std::vector<const ClothingItem*>& list) {
    for (std::size_t i = list.size(); i-- > 0;)
        if (!list[i] || ImportedSave::Get().IsDeleted(list[i]->itemId))
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
}

} // namespace Velmora::Import
