#pragma once
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "data/ClothingCatalog.h"
#include "data/ClothingItem.h"
#include "data/ItemPictures.h"
#include "data/OutfitSnapshot.h"
#include "platform/core/Event.h"
#include "platform/core/Handle.h"
#include "platform/core/Result.h"
#include "platform/core/Routine.h"
#include "platform/image/Sprite.h"
#include "platform/io/JsonRecord.h"
#include "platform/io/OrderedMap.h"

namespace Velmora::Avatar {
class BodyAvatar;
}

namespace Velmora::Import {

class ImportedWardrobe;
using Data::ClothingItem;

// The imported store: the manifest and pictures under the data folder's "VelmoraImports", the
// deleted-item list, the built-in pack, the save pump, the suitcase's snapshot folders and where
// each cut picture sits. One per game (Get()), on the main thread; every entry point catches
// its own failures.
class ImportedSave {
  public:
    using Path = std::filesystem::path;

    // One picture: a bare file name in the same folder (".png"), or a built-in name.
    // Where a cut-out picture sits inside the avatar's layer canvas: its centre relative to the
    // canvas centre (y up) and its size. `framed` is 0 for a picture that fills the canvas.
    struct PictureFrame {
        int framed = 0;
        float ax = 0, ay = 0, w = 0, h = 0;

        template <class V> void VisitFields(V& v) {
            v("framed", framed);
            v("ax", ax);
            v("ay", ay);
            v("w", w);
            v("h", h);
        }
    };
    struct SavedSprite : PictureFrame {
        std::string file;

        template <class V> void VisitFields(V& v) {
            v("file", file);
            PictureFrame::VisitFields(v);
        }
    };

    // One stored item.
    struct SavedItem : Data::ItemPictures<SavedSprite> {
        std::string layerName;
        std::string itemId;
        std::string tintCompanionLayer;
        bool tintable = true;
        float cr = 1, cg = 1, cb = 1, ca = 1;

        template <class V> void VisitFields(V& v) {
            v("layerName", layerName);
            v("itemId", itemId);
            v("tintCompanionLayer", tintCompanionLayer);
            v("tintable", tintable);
            v("cr", cr);
            v("cg", cg);
            v("cb", cb);
            v("ca", ca);
            VisitPictures(v);
        }
    };

    // The root of every manifest.
    struct ImportManifest {
        int version = 1;
        bool hasOutfit = false;
        Data::OutfitSnapshot outfit;
        std::vector<SavedItem> items;

        template <class V> void VisitFields(V& v) {
            v("version", version);
            v("hasOutfit", hasOutfit);
            v("outfit", outfit);
            v("items", items);
        }
    };

    // A picture already written to the store, on its way to an item's record.
    struct Picture {
        SavedSprite Data;
    };
    using PictureRef = std::shared_ptr<Picture>;

    // A picture Take settled on the main thread (name and frame) whose PNG encode and file write
    // run as a background job. Only the job writes it until Done().
    class PendingPicture {
      public:
        bool Done() const { return state_.load(std::memory_order_acquire) != State::Working; }
        // Pixel bytes the job still holds: none once the picture is encoded.
        std::size_t Bytes() const { return encoded_.load(std::memory_order_acquire) ? 0 : bytes_; }

      private:
        friend class ImportedSave;
        enum class State { Working, Written, Failed, Abandoned };
        std::atomic<State> state_{State::Working};
        std::atomic<bool> encoded_{false};
        std::string error_;
        PictureRef picture_;
        std::size_t bytes_ = 0;
    };
    using PendingRef = std::shared_ptr<PendingPicture>;

    static constexpr const char* FolderName = "VelmoraImports";
    static constexpr const char* ManifestName = "manifest.json";
    static constexpr const char* DeletedName = "VelmoraDeleted.txt";
    static constexpr const char* SavesFolderName = "VelmoraSaves";
    static constexpr const char* BuiltinResource = "Velmora/Builtin3071/";
    static constexpr const char* BuiltinPrefix = "builtin-";
    static constexpr const char* BuiltinHiddenKey = "Velmora.Builtin3071Hidden";
    static constexpr float OutfitDelay = 0.6f;
    static constexpr const char* StoragePrompt = "本地空间不够，关掉页面后要重新导入。";

    // Suitcase snapshot files planned on the main thread, written on any thread.
    struct SnapshotPlan {
        Path folder;
        std::vector<std::pair<Path, Path>> copies; // from, to
        std::string manifest;
    };

    // The game's one store (the game object holds it).
    static ImportedSave& Get();

    // The set of stored items changed: loaded, imported, deleted, erased, a snapshot put in place.
    Platform::Event<> Changed;
    // A write the player should hear of failed; carries the prompt to show.
    Platform::Event<const std::string&> WriteFailed;

    // Load: the manifest, the deleted-item list and the built-in pack, once per run.
    void EnsureLoaded();
    // Wears the outfit the manifest kept, once; outfit changes it makes are not noted.
    bool TryApplyOutfit(Avatar::BodyAvatar* avatar, const Data::ClothingCatalog* catalog);
    // The name a stored layer has in the catalog in use.
    std::string LayerNow(std::string_view layerName);

    // New pictures and records.
    PictureRef Take(Platform::Handle<Platform::Sprite> sprite);
    // Take with the encode and the write on a background job, so that a long import keeps its
    // frames short; the sprite is consumed at once. None when it has no readable texture. Runs of
    // a fixed clock (WorkerJob::SetInline) do it at once, so a script's frames do not depend on
    // how busy the machine is.
    PendingRef TakeInBackground(Platform::Handle<Platform::Sprite> sprite);
    // The stored picture of a finished job, or none when its write failed (logged as Take logs).
    PictureRef Collect(const PendingRef& pending);
    // For a route that stops before collecting: the picture's file goes, now or when its job ends.
    void Abandon(const PendingRef& pending);
    void DropSprite(Platform::Handle<Platform::Sprite> sprite);
    void Attach(ClothingItem* item, const PictureRef& fill, const PictureRef& outline,
                const std::vector<PictureRef>* extraFills, const std::vector<PictureRef>* extraOutlines,
                const PictureRef& companion);
    void AttachCompanion(ClothingItem* item, const PictureRef& picture);
    // Registers the items an import made. Ids on the deleted-item list come back when
    // `forgetDeleted`; a piece `wearer` wears shows its new pictures. Outfit changes it makes are
    // not noted.
    void ImportItems(const std::vector<std::shared_ptr<ClothingItem>>& items, bool forgetDeleted,
                     Avatar::BodyAvatar* wearer);
    // Drops the records of an import that is not kept, and the picture files no other record
    // names (a suitcase may have brought its own of that name); the list is emptied.
    void Discard(std::vector<std::shared_ptr<ClothingItem>>& items);

    // Deleted items.
    bool IsDeleted(const std::string& itemId);
    void RememberDeleted(const std::string& itemId);
    // Every id on the deleted-item list.
    const std::set<std::string>& DeletedIds();

    // Deletion and resets.
    void DeleteOne(const ClothingItem* item);
    // Deletes every imported item, the saved outfit and the suitcase's working copies; the
    // built-in pack stays hidden.
    void Erase();
    // Back to the built-in pack alone.
    void UseBuiltin();

    // Pictures on demand. LoadPage: worn items fully loaded, the tag's other items keep what they
    // hold (their plots ask for previews as they come into view), everything else released.
    void LoadPage(const Data::ClothingCatalog* catalog, std::string_view category,
                  const Avatar::BodyAvatar* avatar);
    void EnsureResident(const ClothingItem* item);
    void EnsurePreview(const ClothingItem* item);
    bool HasPicture(const ClothingItem* item);
    // The stored record of an item, or null.
    const SavedItem* Record(const std::string& itemId) const;
    // Raised by every deletion and reset: an import begun before must not register.
    int Epoch() const { return run_.epoch; }

    // Where each cut-out picture sits inside the avatar's layer canvas, and the PNG bytes already
    // encoded for a sprite. Keyed by sprite id, which is never reused.
    void RememberFrame(Platform::Handle<Platform::Sprite> sprite, Platform::Vector2 anchored,
                       Platform::Vector2 size);
    bool TryGetFrame(Platform::Handle<Platform::Sprite> sprite, Platform::Vector2& anchored,
                     Platform::Vector2& size) const;
    void ForgetFrame(Platform::Handle<Platform::Sprite> sprite);
    void KeepPng(Platform::Handle<Platform::Sprite> sprite, std::vector<std::uint8_t> png);
    bool TryGetPng(Platform::Handle<Platform::Sprite> sprite, const std::vector<std::uint8_t>*& png) const;

    // The suitcase's snapshot folders.
    int CountPlayerItems();
    // The files a snapshot of the player's items takes (none when there is nothing to save or the
    // folder is not a snapshot's); writing it touches only files (StoreFiles::WriteSnapshot).
    std::optional<SnapshotPlan> PlanPlayerSnapshot(const Path& folder, const Data::OutfitSnapshot* outfit);
    // Puts a snapshot in place of the store. Fails (the store untouched) when the folder or its
    // manifest is missing or bad, or the copy fails.
    Platform::Result<void> UseSnapshot(const Path& folder);

    // The save pump.
    void NoteOutfitChanged();
    // Pictures and records changed: everything is written a little later.
    void RequestFullWrite();
    // Writes what is pending in the next frames instead of after the delay.
    void FlushSoon();
    // Writes whatever is pending at once, without frames (orderly quit).
    void FlushNow();
    // Whether a write is waiting or running in the scene.
    bool Pumping() const;
    // Whether a change is waiting to be written.
    bool HasPendingWrite() const { return run_.imagesDirty || run_.outfitDirty; }

    // The registry: every imported item in memory (the player's imports, the store on disk and the
    // built-in pack) by item id, with the textures the store loaded for them. It lives while its
    // scene object does (EnsureRegistry makes it); without it look-ups find nothing and merges
    // skip it. Items are shared: pointers handed out stay valid while the item is registered;
    // rebuild lists after the registry changes.
    ImportedWardrobe* EnsureRegistry();
    ImportedWardrobe* Registry() const;
    // Registration; AddOrReplace makes the registry when missing, and does nothing without a scene.
    void AddOrReplace(std::shared_ptr<ClothingItem> item);
    void Remove(const std::string& itemId);
    void RemoveWhereIdStartsWith(std::string_view prefix);
    void ClearAll();
    int ImportedCount() const { return static_cast<int>(registered_.items.size()); }
    // Moves on whenever an item is added, replaced or removed, so a list built from the registry
    // knows it is out of date even when the count stays (Changed comes once per operation).
    std::uint64_t Revision() const { return registered_.revision; }
    // Every registered item in registry order; callers walk the copy while the registry changes.
    void CopyItems(std::vector<std::shared_ptr<ClothingItem>>& buffer) const;
    // The registered item under exactly this id, on this layer (ignoring case) unless it is empty.
    ClothingItem* Find(std::string_view layerName, std::string_view itemId) const;
    // One more than the largest N of a live or deleted id prefix + N (N decimal digits only).
    std::int64_t NextSerial(std::string_view prefix);
    std::vector<const ClothingItem*> MergeTag(const Data::ClothingCatalog* catalog, std::string_view tagName);
    std::vector<const ClothingItem*> MergeAll(const Data::ClothingCatalog* catalog);
    void DropDeleted(std::vector<const ClothingItem*>& list);
    // Textures the registry destroys with the items that use them.
    void Own(Platform::Handle<Platform::Texture> texture);
    bool Owns(Platform::Handle<Platform::Texture> texture) const;
    // Destroys sprites and textures released during a frame; the engine calls it when the frame
    // ends, and outside a frame they go at once.
    void DestroyReleased();
    // The start's sweep of pictures nothing names runs when the frame after the first one ends,
    // so that listing the store folder does not hold back the first frame; the engine calls this
    // at the end of every frame.
    void SweepWhenDue();

    // Forgets everything in memory, as at a fresh start: the scene is gone (or a test begins).
    void Forget();

  private:
    friend class ImportedWardrobe;
    // What the store keeps in memory for this run.
    struct RunState {
        bool loaded = false;   // the store was loaded, or reset, in this run
        bool suppress = false; // while true, outfit changes are not noted
        bool imagesDirty = false;
        bool outfitDirty = false;
        bool flush = false;
        bool pumping = false;
        bool fullWriteRunning = false;
        int epoch = 0;
        std::int64_t fileSerial = 0;
        std::optional<ImportManifest> pendingOutfit;
        Platform::OrderedMap<std::string, std::shared_ptr<SavedItem>> book;
        std::optional<std::set<std::string>> deletedIds;
        // Ids an import brought back that stay on the list on disk until a written manifest
        // names them: a kill or a failed write in between must leave them deleted, not bring back
        // the catalog's or the pack's item of that id.
        std::set<std::string> undeletedUnstored;
        // The list on disk is behind the one in memory (its last write failed).
        bool deletedUnsaved = false;
        // The last write of the manifest failed: the next write is a full one.
        bool manifestUnsaved = false;
        // Set when this run's manifest could not be read: nothing on disk is swept until the next run.
        bool sweepBlocked = false;
        // Frame ends left before the start's sweep; 0 when none is due.
        int sweepInFrames = 0;
        // Picture names Take handed out that no record holds yet; the sweep keeps them.
        std::unordered_set<std::string> handedOut;
        // The registry the pump runs on; a new registry starts a new pump.
        Platform::Handle<ImportedWardrobe> pumpHost;
    };
    // Outfit changes are not noted while one lives, however its scope ends.
    struct Suppressed {
        ImportedSave& store;
        explicit Suppressed(ImportedSave& s) : store(s) { store.run_.suppress = true; }
        ~Suppressed() { store.run_.suppress = false; }
    };

    // Load.
    std::shared_ptr<ClothingItem> RestoreItem(const std::shared_ptr<SavedItem>& saved);
    std::string LayerFromItemId(std::string_view itemId);
    void BumpFileSerial();
    void NoteSerial(const SavedItem& record);
    void NoteSerial(const SavedSprite& picture);
    const Data::ClothingCatalog* ActiveCatalog() const;
    void SetAside(const Path& manifest);
    void KeepCopy(const Path& manifest);
    void FinishInterruptedSwap();

    // Built-in pack.
    void SeedBuiltin();

    // Deleted-item list.
    void LoadDeleted();
    void ForgetDeleted(const std::string& itemId);
    // Brings back a deleted id for an item being imported: shown again at once, but kept on the
    // list on disk until a manifest that names it is written.
    void ForgetDeletedOnceStored(const std::string& itemId);
    bool WriteDeleted();
    // After a manifest was written: the ids it names leave the list on disk, and a list that
    // could not be written before is tried again.
    void SettleDeleted(const ImportManifest& written);

    // New pictures.
    // A sprite's PNG bytes: the ones kept for it, else its texture encoded (`encoded` then set);
    // none without a readable texture.
    std::optional<std::vector<std::uint8_t>> PngBytes(Platform::Handle<Platform::Sprite> sprite,
                                                      bool* encoded = nullptr) const;
    std::string NextPictureName(const Path& dir);
    // The stored form of a sprite's picture under this file name, with its frame when it has one.
    SavedSprite SavedAs(Platform::Handle<Platform::Sprite> sprite, const std::string& file) const;
    PictureRef NewPicture(Platform::Handle<Platform::Sprite> sprite, const std::string& name);
    static std::shared_ptr<SavedItem> RecordFrom(const ClothingItem& item);
    static void RefreshRecord(SavedItem& record, const ClothingItem& item);

    // Resets.
    void Supersede();
    bool MustKeep(const Path& folder) const;
    Platform::Result<void> RetireStore();
    void ReleaseResident(const ClothingItem* item);
    // A texture's pixels leave memory once it is on the GPU.
    static void ReleaseCpuCopy(Platform::Handle<Platform::Texture> texture);
    Platform::Handle<Platform::Sprite> ReadSprite(const SavedSprite* picture, const Path& dir);
    std::vector<Platform::Handle<Platform::Sprite>> ReadSpriteList(const std::vector<SavedSprite>* pictures,
                                                                   const Path& dir);

    // Registry.
    void Release(const ClothingItem* item);
    void ReleaseSprite(Platform::Handle<Platform::Sprite> sprite);
    // The item a registration replaced, while someone still holds it; null for any other item.
    ClothingItem* Replaced(const ClothingItem* item) const;
    void ReplaceEntries(std::vector<const ClothingItem*>& list, std::unordered_set<std::string>& seen) const;

    // Writes.
    void Kick();
    Platform::Routine Pump();
    Platform::Routine WriteNow(bool withImages);
    bool WriteOutfitOnly(const Path& dir);
    // The manifest written again from the records alone (no picture is written).
    Platform::Result<void> RewriteManifest();
    Data::OutfitSnapshot CaptureOutfit() const;
    std::optional<SavedSprite> WriteSprite(Platform::Handle<Platform::Sprite> sprite, const Path& dir,
                                           const std::string& stem, std::unordered_set<std::string>& keep);
    std::vector<SavedSprite> WriteSpriteList(const std::vector<Platform::Handle<Platform::Sprite>>* sprites,
                                             const Path& dir, const std::string& stem,
                                             std::unordered_set<std::string>& keep);
    void DeleteStale(const Path& dir, const std::unordered_set<std::string>& keep);
    void Fail(bool notify, const std::string& reason);
    Platform::Result<void> WriteManifest(const Path& dir, const ImportManifest& manifest);
    // Every full write ends here: the manifest of these records with the worn outfit, then the
    // ids it names leave the deleted-item list and pictures no record names are swept.
    Platform::Result<void> WriteFull(const Path& dir, ImportManifest& manifest,
                                     const std::unordered_set<std::string>& keep);
    // A registered item's record added to a full write; false when it has no fill to keep.
    bool AddItem(const ClothingItem& item, const Path& dir, ImportManifest& manifest,
                 std::unordered_set<std::string>& keep);
    // One item of a full write: its record refreshed, or made with its loaded pictures written.
    std::shared_ptr<SavedItem> WriteItem(const ClothingItem& item, const Path& dir,
                                         std::unordered_set<std::string>& keep);

    RunState run_;
    // The registry's scene object, set by its component when it is made and cleared when it goes.
    Platform::Handle<ImportedWardrobe> registry_;
    struct Registered {
        std::unordered_map<std::string, std::shared_ptr<ClothingItem>> byId;
        std::vector<std::shared_ptr<ClothingItem>> items;
        std::vector<std::weak_ptr<ClothingItem>> replaced;
        std::unordered_set<std::uint64_t> owned;
        std::uint64_t revision = 0;
        ClothingItem* Get(const std::string& itemId) const;
    };
    Registered registered_;
    // Sprites and textures the registry released while a frame runs, which may still be drawn in it.
    struct Released {
        std::vector<Platform::Handle<Platform::Sprite>> sprites;
        std::vector<Platform::Handle<Platform::Texture>> textures;
    };
    Released released_;
    std::unordered_map<std::uint64_t, PictureFrame> frames_;
    std::unordered_map<std::uint64_t, std::vector<std::uint8_t>> pngs_;
};

// The store's files and names: paths under the data folder, the names a picture may have, and
// the file steps that touch nothing in memory.
namespace StoreFiles {
using Path = ImportedSave::Path;

Path FolderPath();
Path ManifestPath();
Path DeletedPath();
// Whether a symbolic link stands at `p` (links are never followed by the store).
bool IsLink(const Path& p);
// Renames a folder link aside (never what it leads to), logging "<what>是链接，已移开：".
void SetAsideLink(const Path& link, std::string_view what);
// Makes `dir` (the store folder or the data folder) when missing; refused when it or the data
// folder is a link, which may lead anywhere: the store writes and sweeps its own folder only.
Platform::Result<void> MakeFolder(const Path& dir);
bool DeleteFolder(const Path& dir);
Platform::Result<void> CopyFolderExcept(const Path& fromDir, const Path& toDir, std::string_view skipFile);

// Picture names from files: a bare ".png" file name, or a built-in name without separators.
bool IsStoreFileName(std::string_view name);
bool IsBuiltinName(std::string_view name);
inline bool IsUsableName(std::string_view name) {
    return IsStoreFileName(name) || IsBuiltinName(name);
}
// A manifest that could not be read, kept beside the pictures it named.
inline bool IsDamagedManifestName(std::string_view name) {
    return name.rfind(std::string(ImportedSave::ManifestName) + ".damaged-", 0) == 0;
}
// The digits after `prefix`, when that is all there is and it fits: the serial of an id, or of a
// picture name's stem after "p".
std::optional<std::int64_t> SerialAfter(std::string_view text, std::string_view prefix);
// An item id as a file name stem.
std::string Safe(std::string_view itemId);
// A folder name the store accepts for a snapshot: 32 lower-case hex digits, or "builtin".
bool IsSnapshotId(std::string_view id);

bool HasFill(const ImportedSave::SavedItem& record);
bool IsPlayerSaved(const ImportedSave::SavedItem& record);
// A manifest file read and parsed; an empty one is a failure too.
Platform::Result<Platform::JsonRead<ImportedSave::ImportManifest>> ReadManifest(const Path& file);
std::optional<std::vector<std::uint8_t>> ReadSpriteBytes(std::string_view file, const Path& dir);
// Writes a planned snapshot (any thread).
Platform::Result<void> WriteSnapshot(const ImportedSave::SnapshotPlan& plan);
std::optional<Data::OutfitSnapshot> ReadSnapshotOutfit(const Path& folder);
} // namespace StoreFiles

} // namespace Velmora::Import
