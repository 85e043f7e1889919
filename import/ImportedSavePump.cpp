// The save pump: outfit and picture changes written in the background, one job at a time.
#include <stdexcept>

#include "avatar/ActiveCharacter.h"
#include "avatar/BodyAvatar.h"
#include "data/Game.h"
#include "import/ImportedSave.h"
#include "import/ImportedWardrobe.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/host/SaveTrouble.h"
#include "platform/image/Png.h"
#include "platform/io/Files.h"
#include "platform/io/Folders.h"
#include "platform/io/JsonRecord.h"

namespace Velmora::Import {

using namespace StoreFiles;
using Platform::Files;
using Platform::Folders;
using Platform::Handle;
using Platform::JsonRecord;
using Platform::Log;
using Platform::NextFrame;
using Platform::Routine;
using Platform::Sprite;

namespace {

void KeepFile(const ImportedSave::SavedSprite& picture, std::unordered_set<std::string>& keep) {
    // An empty name means the slot has no picture.
    if (!picture.file.empty()) keep.insert(picture.file);
}

// Gathers the file names in a record's five picture slots, so that DeleteStale spares them. A new
// picture field has to be added here too, or its files would be swept.
void KeepAll(const ImportedSave::SavedItem& r, std::unordered_set<std::string>& keep) {
    KeepFile(r.sprite, keep);
    KeepFile(r.outlineSprite, keep);
    KeepFile(r.companionSprite, keep);
    for (const auto* list : {&r.extraFillSprites, &r.extraOutlineSprites})
        for (const ImportedSave::SavedSprite& p : *list)
            KeepFile(p, keep);
}

} // namespace

void ImportedSave::NoteOutfitChanged() {
    // Changes that arrive before loading or while saving is suppressed are dropped, not queued for
    // later.
    if (!run_.loaded || run_.suppress) return;
    run_.outfitDirty = true;
    Kick();
}

void ImportedSave::RequestFullWrite() {
    EnsureLoaded();
    // This flag also ends the pump's waiting loop, so pictures do not sit out the outfit delay.
    run_.imagesDirty = true;
    run_.outfitDirty = true;
    Kick();
}

// Cuts the pump's delay short when something is waiting to be written; with nothing dirty no pump
// is started.
void ImportedSave::FlushSoon() {
    if (!run_.loaded || run_.suppress || (!run_.outfitDirty && !run_.imagesDirty)) return;
    run_.flush = true;
    Kick();
}

bool ImportedSave::Pumping() const {
    // A pump whose registry is gone went with it; a later kick starts a new one.
    return run_.pumping && run_.pumpHost.Get();
}

void ImportedSave::Kick() {
    // A running pump sees the new flags on its next turn, so a second one is not needed.
    if (Pumping()) return;
    ImportedWardrobe* registry = EnsureRegistry();
    if (!registry) return;
    // Set before Run: if the routine finished inside that call, Clear would reset the flag first
    // and a later assignment would leave it stuck at true.
    run_.pumping = true;
    run_.pumpHost = registry;
    registry->Run(Pump());
    if (!registry->IsActiveAndEnabled()) run_.pumping = false; // routines do not run there
}

Routine ImportedSave::Pump() {
    // However the routine ends (done, stopped, or its object gone), a later kick starts a new one.
    struct Clear {
        ImportedSave& store;
        ~Clear() { store.run_.pumping = false; }
    } clear{*this};
    for (;;) {
        if (!run_.imagesDirty && !run_.outfitDirty) co_return;
        // The deadline is fixed at the start of the turn and later changes do not push it back, so
        // several outfit changes within the delay end in one write.
        double deadline = Platform::Time::RealTime() + OutfitDelay;
        while (Platform::Time::RealTime() < deadline && !run_.imagesDirty && !run_.flush)
            co_await NextFrame{};
        run_.flush = false;
        // FlushNow, DeleteOne or a reset may have cleared the flags during the wait.
        if (!run_.imagesDirty && !run_.outfitDirty) co_return;
        // After a failed write the manifest on disk is behind: the next write is a full one.
        bool withImages = run_.imagesDirty || run_.manifestUnsaved;
        // Cleared before the write, not after: a change that comes in while WriteNow is yielding
        // sets them again and gets another turn of the loop.
        run_.imagesDirty = false;
        run_.outfitDirty = false;
        co_await WriteNow(withImages);
    }
}

Routine ImportedSave::WriteNow(bool withImages) {
    const int token = run_.epoch;
    if (run_.suppress || !Registry() || ImportedCount() == 0) co_return;
    Path dir = FolderPath();
    if (Platform::Result<void> r = MakeFolder(dir); !r) {
        Fail(withImages, r.Error());
        co_return;
    }
    if (!withImages) {
        WriteOutfitOnly(dir);
        co_return;
    }
    // Tells FlushNow that a full write is unfinished, which imagesDirty no longer shows because
    // the pump cleared it. The destructor resets the flag on each way out of the routine.
    struct Running {
        ImportedSave& store;
        explicit Running(ImportedSave& s) : store(s) { store.run_.fullWriteRunning = true; }
        ~Running() { store.run_.fullWriteRunning = false; }
    } running{*this};
    ImportManifest manifest;
    std::unordered_set<std::string> keep;
    std::vector<std::shared_ptr<ClothingItem>> items;
    CopyItems(items);
    for (const auto& item : items) {
        // A deletion or reset since the start has written or removed the manifest itself.
        if (run_.epoch != token || run_.suppress) co_return;
        bool added = false;
        try {
            added = AddItem(*item, dir, manifest, keep);
        } catch (const std::exception& e) {
            Fail(true, e.what());
            co_return;
        }
        // One frame passes after each item added, which spreads the encoding over time; items
        // without a picture cost no frame.
        if (added) co_await NextFrame{};
    }
    // The loop tests before each item, so the yield after the last one needs this test of its own.
    if (run_.epoch != token || run_.suppress) co_return;
    if (Platform::Result<void> r = WriteFull(dir, manifest, keep); !r) Fail(true, r.Error());
}

bool ImportedSave::AddItem(const ClothingItem& item, const Path& dir, ImportManifest& manifest,
                           std::unordered_set<std::string>& keep) {
    if (item.itemId.empty()) return false;
    std::shared_ptr<SavedItem> record = WriteItem(item, dir, keep);
    // Such an item has its record in the book by now but stays out of the manifest;
    // RewriteManifest applies the same test.
    if (!HasFill(*record)) return false;
    manifest.items.push_back(*record);
    return true;
}

// An item already in the book has its record refreshed and its file names kept, with no picture
// written. A new item has its pictures written first.
std::shared_ptr<ImportedSave::SavedItem> ImportedSave::WriteItem(const ClothingItem& item, const Path& dir,
                                                                 std::unordered_set<std::string>& keep) {
    if (std::shared_ptr<SavedItem>* found = run_.book.Find(item.itemId); found && *found) {
        RefreshRecord(**found, item);
        KeepAll(**found, keep);
        return *found;
    }
    auto record = RecordFrom(item);
    // If Safe gives "hat", the files are hat_f.png, hat_o.png and hat_c.png, then hat_ef0.png and
    // hat_eo0.png onwards for the lists.
    std::string s = Safe(item.itemId);
    if (auto p = WriteSprite(item.sprite, dir, s + "_f", keep)) record->sprite = *p;
    if (auto p = WriteSprite(item.outlineSprite, dir, s + "_o", keep)) record->outlineSprite = *p;
    if (auto p = WriteSprite(item.companionSprite, dir, s + "_c", keep)) record->companionSprite = *p;
    record->extraFillSprites = WriteSpriteList(&item.extraFillSprites, dir, s + "_ef", keep);
    record->extraOutlineSprites = WriteSpriteList(&item.extraOutlineSprites, dir, s + "_eo", keep);
    // Comes after the pictures: when WriteSprite throws, the id stays out of the book and the next
    // full write tries the whole item again.
    run_.book.Set(item.itemId, record);
    return record;
}

// The caller has filled in the items; the outfit is added here. Stale pictures are deleted after
// the manifest is written, so a failed write returns with the files the old manifest names still
// there.
Platform::Result<void> ImportedSave::WriteFull(const Path& dir, ImportManifest& manifest,
                                               const std::unordered_set<std::string>& keep) {
    try {
        manifest.hasOutfit = true;
        manifest.outfit = CaptureOutfit();
        if (Platform::Result<void> r = WriteManifest(dir, manifest); !r) return r;
        run_.manifestUnsaved = false;
        SettleDeleted(manifest);
        DeleteStale(dir, keep);
        return {};
    } catch (const std::exception& e) {
        return Platform::Fail(e.what());
    }
}

Platform::Result<void> ImportedSave::WriteManifest(const Path& dir, const ImportManifest& manifest) {
    return Files::WriteText(dir / ManifestName, JsonRecord::Write(manifest));
}

// Reads the manifest back and replaces its outfit, leaving the stored items as they are. Without a
// manifest there is nothing to update, and a linked one is not written through.
bool ImportedSave::WriteOutfitOnly(const Path& dir) {
    Path file = dir / ManifestName;
    if (!Files::Exists(file) || IsLink(file)) return false;
    auto read = ReadManifest(file);
    if (!read) {
        Log::Warning("[Velmora] 穿搭没能写入本地：" + read.Error());
        return false;
    }
    ImportManifest& m = *read.Value().record;
    m.hasOutfit = true;
    m.outfit = CaptureOutfit();
    if (Platform::Result<void> r = WriteManifest(dir, m); !r) {
        Log::Warning("[Velmora] 穿搭没能写入本地：" + r.Error());
        Platform::SaveTrouble::Tell();
        return false;
    }
    SettleDeleted(m);
    return true;
}

// Works from the records in the book instead of the items, so no picture is encoded or written.
Platform::Result<void> ImportedSave::RewriteManifest() {
    Path dir = FolderPath();
    if (Platform::Result<void> r = MakeFolder(dir); !r) return r;
    ImportManifest manifest;
    std::unordered_set<std::string> keep;
    for (const auto& [id, record] : run_.book) {
        if (!record || !HasFill(*record)) continue;
        KeepAll(*record, keep);
        manifest.items.push_back(*record);
    }
    return WriteFull(dir, manifest, keep);
}

// Does the pump's work in one go without yielding, so the write is finished or has failed when it
// returns.
void ImportedSave::FlushNow() {
    try {
        if (!run_.loaded || run_.suppress) return;
        if (run_.deletedUnsaved) WriteDeleted();
        // A full write still in progress counts as pending, because its pictures may be on disk
        // without a manifest that names them.
        bool full = run_.imagesDirty || run_.fullWriteRunning || run_.manifestUnsaved;
        if (!full && !run_.outfitDirty) return;
        run_.imagesDirty = false;
        run_.outfitDirty = false;
        run_.flush = false;
        if (!Registry() || ImportedCount() == 0) return;
        Path dir = FolderPath();
        if (Platform::Result<void> r = MakeFolder(dir); !r) {
            Fail(full, r.Error());
            return;
        }
        if (!full) {
            WriteOutfitOnly(dir);
            return;
        }
        // The running write, if any, must not land after this one.
        ++run_.epoch;
        ImportManifest manifest;
        std::unordered_set<std::string> keep;
        std::vector<std::shared_ptr<ClothingItem>> items;
        CopyItems(items);
        for (const auto& item : items)
            AddItem(*item, dir, manifest, keep);
        if (Platform::Result<void> r = WriteFull(dir, manifest, keep); !r) Fail(true, r.Error());
    } catch (const std::exception& e) {
        // Passing false leaves WriteFailed uncalled, though the failure is still logged and the
        // next write is a full one.
        Fail(false, e.what());
    }
}

Data::OutfitSnapshot ImportedSave::CaptureOutfit() const {
    // The active character's avatar, else any avatar in the scene.
    Platform::Scene* scene = Platform::Scene::Current();
    if (!scene) return {};
    Avatar::ActiveCharacter* character = Data::Game::Get().Find<Avatar::ActiveCharacter>();
    Avatar::BodyAvatar* avatar = character && character->Bound() ? character->ActiveAvatar() : nullptr;
    if (!avatar) avatar = scene->FindComponent<Avatar::BodyAvatar>();
    return avatar ? avatar->CaptureOutfit() : Data::OutfitSnapshot{};
}

// No PNG data means no picture and an empty result, while a bad name or a failed write throws.
// WriteNow and FlushNow catch that.
std::optional<ImportedSave::SavedSprite> ImportedSave::WriteSprite(Handle<Sprite> sprite, const Path& dir,
                                                                   const std::string& stem,
                                                                   std::unordered_set<std::string>& keep) {
    bool encoded = false;
    std::optional<std::vector<std::uint8_t>> png = PngBytes(sprite, &encoded);
    if (!png) return std::nullopt;
    const std::vector<std::uint8_t>& bytes = *png;
    if (encoded) { // kept, so the next write does not encode it again
        KeepPng(sprite, bytes);
        ReleaseCpuCopy(sprite->GetTexture());
    }
    if (bytes.empty()) return std::nullopt;
    std::string name = stem + ".png";
    // ReadSpriteBytes would refuse to load a file with such a name, and DeleteStale would pass it
    // over.
    if (!IsStoreFileName(name)) throw std::runtime_error("bad picture name " + name);
    if (Platform::Result<void> r = Files::WriteBytes(dir / name, bytes); !r)
        throw std::runtime_error(r.Error());
    keep.insert(name);
    return SavedAs(sprite, name);
}

std::vector<ImportedSave::SavedSprite>
ImportedSave::WriteSpriteList(const std::vector<Handle<Sprite>>* sprites, const Path& dir,
                              const std::string& stem, std::unordered_set<std::string>& keep) {
    std::vector<SavedSprite> out;
    if (!sprites) return out;
    // The number is the position in the source list, so a skipped sprite leaves a gap: with the
    // second of three missing, the files end in 0 and 2.
    for (std::size_t i = 0; i < sprites->size(); ++i)
        if (auto p = WriteSprite((*sprites)[i], dir, stem + std::to_string(i), keep)) out.push_back(*p);
    return out;
}

void ImportedSave::SweepWhenDue() {
    // Counts down once per call: from 3, the third call reaches 0 and sweeps. After that the first
    // test keeps it idle until a new count is set.
    if (run_.sweepInFrames <= 0 || --run_.sweepInFrames > 0) return;
    try {
        DeleteStale(FolderPath(), {});
    } catch (const std::exception& e) {
        Log::Warning(std::string("[Velmora] 旧图片没能删除：") + e.what());
    }
}

void ImportedSave::DeleteStale(const Path& dir, const std::unordered_set<std::string>& keep) {
    // After an unreadable manifest, the pictures on disk may be all that is left of the player's work.
    if (run_.sweepBlocked) return;
    // Through a link the sweep would delete pictures of some other folder.
    if (IsLink(Folders::Data()) || IsLink(dir)) {
        Log::Warning("[Velmora] 导入文件夹是链接，不清理：" + dir.string());
        return;
    }
    std::vector<std::string> names = Files::ListFiles(dir);
    // A manifest set aside in an earlier run still names them: they stay until the player erases.
    for (const std::string& name : names)
        if (IsDamagedManifestName(name)) return;
    // Names are taken from the book as well as from keep. SweepWhenDue passes an empty keep, so
    // there the book's records are what protect the pictures in use.
    std::unordered_set<std::string> live;
    for (const auto& [id, record] : run_.book)
        if (record) KeepAll(*record, live);
    for (const std::string& name : names) {
        if (!IsStoreFileName(name) || keep.count(name) || live.count(name) || run_.handedOut.count(name))
            continue;
        std::error_code ec;
        // Links and folders stay, even under a name that looks like a stored picture.
        if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(dir / name, ec))) continue;
        if (Platform::Result<void> r = Files::DeleteFile(dir / name); !r)
            Log::Warning("[Velmora] 旧图片没能删除：" + r.Error());
    }
}

// Marks the manifest as behind, which turns the next write into a full one. notify decides whether
// WriteFailed is raised as well; an outfit-only write passes false.
void ImportedSave::Fail(bool notify, const std::string& reason) {
    Log::Warning("[Velmora] 本地保存失败：" + reason);
    run_.manifestUnsaved = true;
    Platform::SaveTrouble::Tell();
    if (notify) WriteFailed.Invoke(StoragePrompt);
}

} // namespace Velmora::Import
