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
#include <unordered_set>
#include <vector>

#include "data/ClothingCatalog.h"
#include "data/ClothingItem.h"
#include "data/OutfitSnapshot.h"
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

// The imported store on disk: the manifest and pictures under the data folder's "VelmoraImports",
// the deleted-item list, the built-in pack, the save pump and the suitcase's snapshot folders.
// A static service on the main thread; every entry point catches its own failures.
class ImportedSave {
  public:
    using Path = std::filesystem::path;

    // One picture: a bare file name in the same folder (".png"), or a built-in name.
    struct SavedSprite {
        std::string file;
        int framed = 0;
        float ax = 0, ay = 0, w = 0, h = 0;

        template <class V> void VisitFields(V& v) {
            v("file", file);
            v("framed", framed);
            v("ax", ax);
            v("ay", ay);
            v("w", w);
            v("h", h);
        }
    };

    // One stored item.
    struct SavedItem {
        std::string layerName;
        std::string itemId;
        std::string tintCompanionLayer;
        bool tintable = true;
        float cr = 1, cg = 1, cb = 1, ca = 1;
        SavedSprite sprite;
        SavedSprite outlineSprite;
        SavedSprite companionSprite;
        std::vector<SavedSprite> extraFillSprites;
        std::vector<SavedSprite> extraOutlineSprites;

        template <class V> void VisitFields(V& v) {
            v("layerName", layerName);
            v("itemId", itemId);
            v("tintCompanionLayer", tintCompanionLayer);
            v("tintable", tintable);
            v("cr", cr);
            v("cg", cg);
            v("cb", cb);
            v("ca", ca);
            v("sprite", sprite);
            v("outlineSprite", outlineSprite);
            v("companionSprite", companionSprite);
            v("extraFillSprites", extraFillSprites);
            v("extraOutlineSprites", extraOutlineSprites);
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
        bool Done() const { return state_.load(std::memory_order_acquire) != 0; }
        // Pixel bytes the job still holds: none once the picture is encoded.
        std::size_t Bytes() const { return encoded_.load(std::memory_order_acquire) ? 0 : bytes_; }

      private:
        friend class ImportedSave;
        std::atomic<int> state_{0}; // 0 working, 1 written, 2 failed, 3 abandoned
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

    // What the store keeps in memory for this run; it lives in the engine.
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
        std::unordered_set<std::string> stickyResident;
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
        // Picture names Take handed out that no record holds yet; the sweep keeps them.
        std::unordered_set<std::string> handedOut;

        // Where the store finds the avatar and the catalog in use. The character-template binder
        // sets these; without them the store takes any avatar in the scene and no catalog.
        std::function<Avatar::BodyAvatar*()> ActiveAvatarSource;
        std::function<const Data::ClothingCatalog*()> ActiveCatalogSource;
        // Where a failed write's prompt goes (the import pad sets it).
        std::function<void(const std::string&)> NotifyStorage;
    };
    static RunState& Run();

    // Paths.
    static Path FolderPath();
    // Whether a symbolic link stands at `p` (links are never followed by the store).
    static bool IsLink(const Path& p);
    // Renames a folder link aside (never what it leads to), logging "<what>是链接，已移开：".
    static void SetAsideLink(const Path& link, std::string_view what);
    // Makes `dir` (the store folder or the data folder) when missing; refused when it or the data
    // folder is a link, which may lead anywhere: the store writes and sweeps its own folder only.
    static Platform::Result<void> MakeFolder(const Path& dir);
    static Path ManifestPath();
    static Path DeletedPath();

    // Load.
    static void LoadWhenSceneReady();
    static void EnsureLoaded();
    static std::shared_ptr<ClothingItem> RestoreItem(const std::shared_ptr<SavedItem>& saved);
    static std::string LayerNow(std::string_view layerName);
    static std::string LayerFromItemId(std::string_view itemId);
    static void BumpFileSerial();
    static void NoteSerial(const SavedItem& record);
    static void NoteSerial(const SavedSprite& picture);

    // Outfit at start.
    static bool TryApplyOutfit(Avatar::BodyAvatar* avatar, const Data::ClothingCatalog* catalog);
    static void SetSuppress(bool value) { Run().suppress = value; }

    // Built-in pack.
    static bool BuiltinHidden();
    static void SeedBuiltin();
    static void RestoreBuiltin();

    // Deleted-item list.
    static void LoadDeleted();
    static bool IsDeleted(const std::string& itemId);
    static void RememberDeleted(const std::string& itemId);
    static void ForgetDeleted(const std::string& itemId);
    // ForgetDeleted for an item that is not stored yet: shown again at once, but kept on the list
    // on disk until a manifest that names it is written.
    static void ForgetDeletedOnceStored(const std::string& itemId);
    static bool WriteDeleted();

    // New pictures and records.
    static PictureRef Take(Platform::Handle<Platform::Sprite> sprite);
    // Take with the encode and the write on a background job, so that a long import keeps its
    // frames short; the sprite is consumed at once. None when it has no readable texture. Runs of
    // a fixed clock (WorkerJob::SetInline) do it at once, so a script's frames do not depend on
    // how busy the machine is.
    static PendingRef TakeInBackground(Platform::Handle<Platform::Sprite> sprite);
    // The stored picture of a finished job, or none when its write failed (logged as Take logs).
    static PictureRef Collect(const PendingRef& pending);
    // For a route that stops before collecting: the picture's file goes, now or when its job ends.
    static void Abandon(const PendingRef& pending);
    static void DropSprite(Platform::Handle<Platform::Sprite> sprite);
    // The next free picture name, and a picture of that name with the sprite's frame.
    static std::string NextPictureName(const Path& dir);
    static PictureRef NewPicture(Platform::Handle<Platform::Sprite> sprite, const std::string& name);
    static void Attach(ClothingItem* item, const PictureRef& fill, const PictureRef& outline,
                       const std::vector<PictureRef>* extraFills,
                       const std::vector<PictureRef>* extraOutlines, const PictureRef& companion);
    static std::vector<SavedSprite> CopyPictures(const std::vector<PictureRef>* pictures);
    static void AttachCompanion(ClothingItem* item, const PictureRef& picture);

    // Deletion and resets.
    static void DeleteOne(const ClothingItem* item);
    static void Erase();
    static void UseBuiltin();
    static bool DeleteFolder(const Path& dir);

    // Pictures on demand. LoadPage: worn items fully loaded, the tag's other items keep what they
    // hold (their plots ask for previews as they come into view), everything else released.
    static void LoadPage(const Data::ClothingCatalog* catalog, std::string_view category,
                         const Avatar::BodyAvatar* avatar);
    static void EnsureResident(const ClothingItem* item);
    static void EnsurePreview(const ClothingItem* item);
    static void ReleaseResident(const ClothingItem* item);
    static bool HasPicture(const ClothingItem* item);
    static Platform::Handle<Platform::Sprite> ReadSprite(const SavedSprite* picture, const Path& dir,
                                                         ImportedWardrobe* registry);
    static std::vector<Platform::Handle<Platform::Sprite>>
    ReadSpriteList(const std::vector<SavedSprite>* pictures, const Path& dir, ImportedWardrobe* registry);
    static std::optional<std::vector<std::uint8_t>> ReadSpriteBytes(std::string_view file, const Path& dir);
    static bool HasFill(const SavedItem& record);

    // Snapshot folders (the suitcase).
    static int CountPlayerItems();
    static bool IsPlayerSaved(const SavedItem& record);
    static bool WritePlayerSnapshot(const Path& folder, const Data::OutfitSnapshot* outfit);
    // The same in two steps, so the files can be written off the frame: the plan reads the store
    // (main thread; none when there is nothing to save or the folder is not a snapshot's), and
    // writing it touches only files (any thread; "" or why it failed).
    struct SnapshotPlan {
        Path folder;
        std::vector<std::pair<Path, Path>> copies; // from, to
        std::string manifest;
    };
    static std::optional<SnapshotPlan> PlanPlayerSnapshot(const Path& folder,
                                                          const Data::OutfitSnapshot* outfit);
    static std::string WriteSnapshot(const SnapshotPlan& plan);
    static std::optional<Data::OutfitSnapshot> ReadSnapshotOutfit(const Path& folder);
    // False (the store untouched) when the folder or its manifest is missing or bad, or the copy
    // fails; `why`, when given, gets the reason.
    static bool UseSnapshot(const Path& folder, std::string* why = nullptr);
    // At start: a run cut off while a snapshot was being put in place leaves the store as one
    // whole version, the old one back when the new one never took its place; copies left aside go.
    static void FinishInterruptedSwap();
    static bool CopySpriteFile(const SavedSprite& picture, const Path& fromDir, const Path& toDir);
    static void CopySpriteList(const std::vector<SavedSprite>& pictures, const Path& fromDir,
                               const Path& toDir);
    static bool CopyFolderExcept(const Path& fromDir, const Path& toDir, std::string_view skipFile,
                                 std::string* why = nullptr);
    // A manifest file read and parsed; an empty one is a failure too.
    static Platform::Result<Platform::JsonRead<ImportManifest>> ReadManifest(const Path& file);
    // A folder name the store accepts for a snapshot: 32 lower-case hex digits, or "builtin".
    static bool IsSnapshotId(std::string_view id);

    // Authoring.
    static int PublishBuiltin(const Path& folder);
    static void MarkStickyResident(const std::string& itemId);
    static void ClearStickyResidents() { Run().stickyResident.clear(); }

    // Save pump.
    static void NoteOutfitChanged();
    static void RequestFullWrite();
    static void FlushSoon();
    static void Kick();
    static void RequestPersistent() {}
    static void SyncFiles() {}
    static Platform::Routine Pump();
    static Platform::Routine WriteNow(bool withImages);
    static bool WriteOutfitOnly(const Path& dir);
    static bool RewriteManifest(std::string* error = nullptr);
    // Writes whatever is pending at once, without frames (orderly quit).
    static void FlushNow();
    static Data::OutfitSnapshot CaptureOutfit();
    static std::optional<SavedSprite> WriteSprite(Platform::Handle<Platform::Sprite> sprite, const Path& dir,
                                                  const std::string& stem,
                                                  std::unordered_set<std::string>& keep);
    static std::vector<SavedSprite>
    WriteSpriteList(const std::vector<Platform::Handle<Platform::Sprite>>* sprites, const Path& dir,
                    const std::string& stem, std::unordered_set<std::string>& keep);
    static void KeepFile(const SavedSprite& picture, std::unordered_set<std::string>& keep);
    static void KeepFiles(const std::vector<SavedSprite>& pictures, std::unordered_set<std::string>& keep);
    static void DeleteStale(const Path& dir, const std::unordered_set<std::string>& keep);
    static void Fail(bool notify, const std::string& reason);
    static std::string Safe(std::string_view itemId);

    // Picture names from files: a bare ".png" file name, or a built-in name without separators.
    static bool IsStoreFileName(std::string_view name);
    static bool IsBuiltinName(std::string_view name);
    static bool IsUsableName(std::string_view name) { return IsStoreFileName(name) || IsBuiltinName(name); }
    // A manifest that could not be read, kept beside the pictures it named.
    static bool IsDamagedManifestName(std::string_view name) {
        return name.rfind(std::string(ManifestName) + ".damaged-", 0) == 0;
    }

    // Forgets everything in memory, as at a fresh start: the scene is gone (or a test begins).
    static void Forget();

  private:
    static std::shared_ptr<SavedItem> RecordFrom(const ClothingItem& item);
    static void RefreshRecord(SavedItem& record, const ClothingItem& item);
    static bool WriteManifest(const Path& dir, const ImportManifest& manifest, std::string* error);
    // After a manifest was written: the ids it names leave the list on disk, and a list that
    // could not be written before is tried again.
    static void SettleDeleted(const ImportManifest& written);
    static void FinishFullWrite(const Path& dir, ImportManifest& manifest,
                                const std::unordered_set<std::string>& keep);
    // One item of a full write: its record refreshed, or made with its loaded pictures written.
    static std::shared_ptr<SavedItem> WriteItem(const ClothingItem& item, const Path& dir,
                                                std::unordered_set<std::string>& keep);
};

} // namespace Velmora::Import
