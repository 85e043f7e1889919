// The store after load: deletion, resets, pictures on demand and the suitcase's snapshot folders.
#include <algorithm>
#include <system_error>

#include "avatar/BodyAvatar.h"
#include "import/ImportedSave.h"
#include "import/ImportedWardrobe.h"
#include "platform/core/Log.h"
#include "platform/host/SaveTrouble.h"
#include "platform/image/Png.h"
#include "platform/io/DateTime.h"
#include "platform/io/Files.h"
#include "platform/io/Folders.h"
#include "platform/io/JsonRecord.h"
#include "platform/io/Resources.h"
#include "platform/io/Settings.h"
#include "platform/io/Strings.h"

namespace Velmora::Import {

using namespace StoreFiles;
using Platform::Files;
using Platform::Folders;
using Platform::Handle;
using Platform::JsonRecord;
using Platform::Log;
using Platform::Sprite;
using Platform::Texture;
using SavedItem = ImportedSave::SavedItem;
using SavedSprite = ImportedSave::SavedSprite;
using ImportManifest = ImportedSave::ImportManifest;

namespace {

// symlink_status looks at the entry itself, so a link to a regular file answers false, and so does
// a path that cannot be examined.
bool IsPlainFile(const Path& p) {
    std::error_code ec;
    return std::filesystem::is_regular_file(std::filesystem::symlink_status(p, ec));
}

bool Named(const SavedSprite& p) {
    return !p.file.empty();
}

} // namespace

// The main picture or one extra fill is enough. Outline and companion pictures alone do not count,
// and a record with nothing else is left out of the manifest.
bool StoreFiles::HasFill(const SavedItem& record) {
    return Named(record.sprite) ||
           std::any_of(record.extraFillSprites.begin(), record.extraFillSprites.end(), Named);
}

// The built-in test looks at the main picture's name alone; the names of the extra fills do not
// change its outcome.
bool StoreFiles::IsPlayerSaved(const SavedItem& record) {
    return HasFill(record) && !IsBuiltinName(record.sprite.file);
}

// Erase, UseBuiltin and UseSnapshot call this before they empty the book. With the dirty flags
// cleared, a waiting pump finds nothing of the old store left to write and ends.
void ImportedSave::Supersede() {
    // Ids an import brought back without storing: that import is gone, so they are deleted again.
    LoadDeleted();
    // LoadDeleted has to come first, because deletedIds is dereferenced here.
    run_.deletedIds->insert(run_.undeletedUnstored.begin(), run_.undeletedUnstored.end());
    run_.undeletedUnstored.clear();
    run_.manifestUnsaved = false; // what is on disk now is the reset's
    run_.pendingOutfit.reset();
    run_.imagesDirty = false;
    run_.outfitDirty = false;
    run_.flush = false;
    // WriteNow remembers the epoch it started with and compares it after each yield: a write begun
    // at 4 that resumes at 5 returns before it reaches the manifest.
    ++run_.epoch;
}

// A store whose manifest could not be read (in this run or an earlier one) holds pictures no record
// names: it is kept aside, never deleted.
bool ImportedSave::MustKeep(const Path& folder) const {
    // With the flag set the answer is true for whichever folder is asked about, without listing
    // it.
    if (run_.sweepBlocked) return true;
    std::vector<std::string> names = Files::ListFiles(folder);
    return std::any_of(names.begin(), names.end(), IsDamagedManifestName);
}

// Leaves the store's path free in one of three ways: a link is removed, a store worth keeping is
// renamed, another is deleted. A store that does not exist counts as success.
Platform::Result<void> ImportedSave::RetireStore() {
    Path store = FolderPath();
    if (IsLink(store)) return Files::DeleteFile(store); // the link goes, never what it leads to
    if (!Files::Exists(store)) return {};
    if (MustKeep(store)) {
        Path aside = store;
        // += extends the last path component without a separator, so a store at data/x becomes
        // data/x.damaged-<stamp>, a sibling in the same parent folder.
        aside += ".damaged-" + Platform::DateTime::LocalStampNow();
        std::error_code ec;
        std::filesystem::rename(store, aside, ec);
        if (ec) return Platform::Fail(ec.message());
        return {};
    }
    return Files::DeleteFolder(store);
}

void ImportedSave::DeleteOne(const ClothingItem* item) {
    if (!item || item->itemId.empty()) return;
    const std::string id = item->itemId; // the item may go away below
    EnsureLoaded();
    // A background write already under way stops at its next epoch check, so it cannot put the
    // deleted item back into the manifest.
    ++run_.epoch;
    run_.imagesDirty = false;
    run_.outfitDirty = false;
    RememberDeleted(id);
    // The record has to leave the book before RewriteManifest. The manifest is built from the
    // book, and DeleteStale spares the files of records still in it, so the item's pictures would
    // otherwise stay on disk.
    run_.book.Erase(id);
    if (ImportedWardrobe* registry = ImportedWardrobe::Instance()) registry->Remove(id);
    if (Platform::Result<void> r = RewriteManifest(); !r) {
        Log::Warning("[Velmora] 删除部件失败：" + r.Error());
        // The manifest on disk may still list the item. This flag makes the next write by the pump
        // or by FlushNow a full one.
        run_.manifestUnsaved = true;
        Platform::SaveTrouble::Tell();
    }
    Changed.Invoke();
}

void ImportedSave::Erase() {
    run_.pendingOutfit.reset();
    Suppressed quiet(*this);
    Supersede();
    // An emptied store counts as loaded: NoteOutfitChanged, FlushSoon and FlushNow return early
    // while this is false.
    run_.loaded = true;
    run_.book.Clear();
    if (ImportedWardrobe* registry = ImportedWardrobe::Instance()) registry->ClearAll();
    Platform::Result<void> r = RetireStore();
    // Runs after a successful RetireStore; otherwise the saves folder stays and r keeps the first
    // error for the log.
    if (r) r = Files::DeleteFolder(Folders::Data() / SavesFolderName);
    if (!r) Log::Warning("[Velmora] 清空衣柜失败：" + r.Error());
    // UseBuiltin deletes this key again. That, the seeding and the untouched saves folder are what
    // set it apart from Erase.
    Platform::Settings::SetInt(BuiltinHiddenKey, 1);
    (void)Platform::Settings::Save();
    Changed.Invoke();
}

void ImportedSave::UseBuiltin() {
    Suppressed quiet(*this);
    Supersede();
    if (ImportedWardrobe* registry = ImportedWardrobe::Instance()) registry->ClearAll();
    run_.book.Clear();
    // A failure here is logged and the reset goes on, so the book and the registry are empty even
    // when files remain on disk.
    if (Platform::Result<void> r = RetireStore(); !r) Log::Warning("[Velmora] 清空衣柜失败：" + r.Error());
    run_.loaded = true;
    Platform::Settings::DeleteKey(BuiltinHiddenKey);
    (void)Platform::Settings::Save();
    // Seeding comes after the old folder is retired and the book cleared; done earlier, its work
    // would be thrown away with them.
    SeedBuiltin();
    Changed.Invoke();
}

// An empty path or a missing folder counts as success, so callers can clear leftovers without
// testing for them first.
bool StoreFiles::DeleteFolder(const Path& dir) {
    if (dir.empty() || !Files::IsFolder(dir)) return true;
    Platform::Result<void> r = Files::DeleteFolder(dir);
    if (!r) Log::Warning("[Velmora] 删除文件夹失败：" + r.Error());
    return r.Ok();
}

// Sorts the registered items into three groups: worn ones get their pictures, ones neither worn
// nor shown are released, and ones shown but not worn stay as they are. Without an avatar no item
// counts as worn.
void ImportedSave::LoadPage(const Data::ClothingCatalog* catalog, std::string_view category,
                            const Avatar::BodyAvatar* avatar) {
    ImportedWardrobe* registry = ImportedWardrobe::Instance();
    if (!registry) return;
    std::unordered_set<std::string> shown;
    if (catalog && !category.empty())
        for (const ClothingItem* i : ImportedWardrobe::MergeTag(catalog, category))
            shown.insert(i->itemId);
    std::vector<std::shared_ptr<ClothingItem>> items;
    // The copied list shares ownership, so the items stay alive while the calls below go back to
    // the registry.
    registry->CopyItems(items);
    for (const auto& item : items) {
        // An item with no record is skipped, since its pictures could not be read back from the
        // store once released.
        if (item->itemId.empty() || !run_.book.Contains(item->itemId)) continue;
        // A shown item keeps what it holds: the grid makes its preview when its plot comes into
        // view, so a tag of thousands of items is not decoded in one frame.
        if (avatar && avatar->IsWearing(item.get()))
            EnsureResident(item.get());
        else if (!shown.count(item->itemId))
            ReleaseResident(item.get());
    }
}

// Fills the empty picture slots of a registered item from its record. An item without a record or
// without a registered counterpart is left unchanged.
void ImportedSave::EnsureResident(const ClothingItem* item) {
    if (!item || item->itemId.empty()) return;
    const std::shared_ptr<SavedItem>* found = run_.book.Find(item->itemId);
    if (!found || !*found) return;
    // A shared copy keeps the record alive for the rest of the call, whatever happens to the
    // book's entry.
    std::shared_ptr<SavedItem> r = *found;
    ImportedWardrobe* registry = ImportedWardrobe::Ensure();
    ClothingItem* mine = registry ? registry->Get(item->itemId) : nullptr;
    if (!mine) return;
    if (mine != item) {
        // An item a second import replaced, still held (a list built before it): it shows the
        // current pictures, which the registered item owns and releases. Any other copy, a
        // catalog item of the same id above all, is not the store's to change.
        ClothingItem* held = registry->Replaced(item);
        if (!held) return;
        // The recursion goes one level deep: mine is what the registry returns for this id, so the
        // inner call passes the test above and loads the pictures. The held item then shares the
        // same handles.
        EnsureResident(mine);
        held->sprite = mine->sprite;
        held->outlineSprite = mine->outlineSprite;
        held->companionSprite = mine->companionSprite;
        held->extraFillSprites = mine->extraFillSprites;
        held->extraOutlineSprites = mine->extraOutlineSprites;
        return;
    }
    Path dir = FolderPath();
    // A slot is read when its handle gives null, so a picture still in memory is not decoded a
    // second time.
    if (!mine->sprite.Get()) mine->sprite = ReadSprite(&r->sprite, dir, registry);
    if (!mine->outlineSprite.Get()) mine->outlineSprite = ReadSprite(&r->outlineSprite, dir, registry);
    if (!mine->companionSprite.Get()) mine->companionSprite = ReadSprite(&r->companionSprite, dir, registry);
    auto alive = [](const std::vector<Handle<Sprite>>& list) {
        return std::any_of(list.begin(), list.end(),
                           [](const Handle<Sprite>& s) { return s.Get() != nullptr; });
    };
    // One living sprite is enough to keep the list as it is. It is read again, as a whole, when
    // none is left.
    if (!alive(mine->extraFillSprites))
        mine->extraFillSprites = ReadSpriteList(&r->extraFillSprites, dir, registry);
    if (!alive(mine->extraOutlineSprites))
        mine->extraOutlineSprites = ReadSpriteList(&r->extraOutlineSprites, dir, registry);
}

// Loads the main picture alone, which costs one decode instead of the full set in EnsureResident.
// A copy that is not the registered item is left alone, replaced ones included.
void ImportedSave::EnsurePreview(const ClothingItem* item) {
    if (!item || item->sprite.Get() || item->itemId.empty()) return;
    const std::shared_ptr<SavedItem>* found = run_.book.Find(item->itemId);
    if (!found || !*found) return;
    ImportedWardrobe* registry = ImportedWardrobe::Ensure();
    ClothingItem* mine = registry ? registry->Get(item->itemId) : nullptr;
    if (mine != item) return;
    mine->sprite = ReadSprite(&(*found)->sprite, FolderPath(), registry);
}

void ImportedSave::ReleaseResident(const ClothingItem* item) {
    if (!item || item->CollectFillSprites().empty()) return;
    ImportedWardrobe* registry = ImportedWardrobe::Instance();
    if (!registry) return;
    // Release runs while the item still carries its handles. Clearing them afterwards makes the
    // slots read as empty, which is what lets EnsureResident load the files again.
    registry->Release(item);
    ClothingItem* mine = registry->Get(item->itemId);
    // Another object with the same id keeps its handles; the registered item alone is cleared
    // here.
    if (mine != item) return;
    mine->sprite = {};
    mine->outlineSprite = {};
    mine->companionSprite = {};
    mine->extraFillSprites.clear();
    mine->extraOutlineSprites.clear();
}

// The pointer belongs to the book and is good for as long as the record lives. Null stands for an
// unknown id as well as for an empty entry.
const ImportedSave::SavedItem* ImportedSave::Record(const std::string& itemId) const {
    const std::shared_ptr<SavedItem>* found = run_.book.Find(itemId);
    return found ? found->get() : nullptr;
}

// A dead handle or a texture that is not readable is passed over, so callers need no test of their
// own.
void ImportedSave::ReleaseCpuCopy(Handle<Texture> texture) {
    Texture* t = texture.Get();
    if (!t || !t->IsReadable()) return;
    t->Apply(true);
}

// A released item still answers true through its record. The record is taken at its word: whether
// the file exists is not looked up.
bool ImportedSave::HasPicture(const ClothingItem* item) {
    if (!item) return false;
    if (!item->CollectFillSprites().empty()) return true;
    const std::shared_ptr<SavedItem>* found = run_.book.Find(item->itemId);
    return found && *found && HasFill(**found);
}

// Goes from file name to bytes, texture and sprite, and gives an empty handle when a step fails,
// so callers test one thing. A registry is required because it takes ownership of the texture.
Handle<Sprite> ImportedSave::ReadSprite(const SavedSprite* picture, const Path& dir,
                                        ImportedWardrobe* registry) {
    if (!picture || picture->file.empty() || !registry) return {};
    std::optional<std::vector<std::uint8_t>> bytes = ReadSpriteBytes(picture->file, dir);
    if (!bytes) return {};
    auto decoded = Platform::Png::DecodeTexture(*bytes, picture->file);
    if (!decoded) {
        Log::Warning("[Velmora] 图片读不出来：" + picture->file + " " + decoded.Error());
        return {};
    }
    Handle<Texture> texture = decoded.Value();
    // A cut picture's edge rows are drawn at the edge of its frame: sampling must not wrap round to
    // the opposite edge, or a bottom row shows as a hairline along the top.
    texture->SetWrap(Platform::WrapMode::Clamp);
    registry->Own(texture);
    Handle<Sprite> sprite = Sprite::CreateFull(texture, picture->file);
    // Framed pictures get an entry in frames_ under the sprite's id. The flag is stored as 1
    // whatever non-zero value was saved, so a saved 3 becomes 1.
    if (picture->framed != 0) {
        PictureFrame& frame = frames_[sprite.Id()] = *picture;
        frame.framed = 1;
    }
    ReleaseCpuCopy(texture);
    return sprite;
}

// Pictures that cannot be read are dropped, so positions may shift: of three names with the second
// unreadable, the third ends up at index 1.
std::vector<Handle<Sprite>> ImportedSave::ReadSpriteList(const std::vector<SavedSprite>* pictures,
                                                         const Path& dir, ImportedWardrobe* registry) {
    std::vector<Handle<Sprite>> out;
    if (!pictures) return out;
    for (const SavedSprite& p : *pictures)
        if (Handle<Sprite> s = ReadSprite(&p, dir, registry); s.Get()) out.push_back(s);
    return out;
}

std::optional<std::vector<std::uint8_t>> StoreFiles::ReadSpriteBytes(std::string_view file, const Path& dir) {
    if (file.empty()) return std::nullopt;
    // A name with the built-in prefix is settled here. If it is not a known built-in name it is
    // refused, not looked for in the folder.
    if (file.substr(0, std::string_view(ImportedSave::BuiltinPrefix).size()) == ImportedSave::BuiltinPrefix) {
        if (!IsBuiltinName(file)) return std::nullopt;
        auto bytes =
            Platform::Resources::LoadBytes(std::string(ImportedSave::BuiltinResource) + std::string(file));
        if (!bytes || bytes.Value().empty()) return std::nullopt;
        return std::move(bytes).Value();
    }
    // The name has to pass before it is joined to the folder, because operator/ drops the left
    // side when the right side is an absolute path. A linked folder is not read through.
    if (!IsStoreFileName(file) || IsLink(dir)) return std::nullopt;
    Path p = dir / std::string(file);
    if (!IsPlainFile(p)) return std::nullopt;
    auto bytes = Files::ReadBytes(p);
    if (!bytes) return std::nullopt;
    return std::move(bytes).Value();
}

int ImportedSave::CountPlayerItems() {
    EnsureLoaded();
    int n = 0;
    for (const auto& [id, r] : run_.book)
        if (r && IsPlayerSaved(*r)) ++n;
    return n;
}

// Accepts "builtin" or exactly 32 lowercase hex digits. Uppercase digits are refused, and so is a
// name holding a dot or a path separator, such as "..".
bool StoreFiles::IsSnapshotId(std::string_view id) {
    if (id == "builtin") return true;
    return id.size() == 32 && std::all_of(id.begin(), id.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// Text that parses but yields no record becomes a failure, so after a success callers may
// dereference record without a test.
Platform::Result<Platform::JsonRead<ImportedSave::ImportManifest>>
StoreFiles::ReadManifest(const Path& file) {
    auto text = Files::ReadText(file);
    if (!text) return text.Failed();
    auto read = JsonRecord::Read<ImportManifest>(text.Value());
    if (!read) return read.Failed();
    if (!read.Value().record) return Platform::Fail("empty manifest");
    return read;
}

// A missing source is a success that creates nothing, so a caller that needs the folder tests for
// it first, as UseSnapshot does. The first failed copy ends the work and leaves the target partly
// filled.
Platform::Result<void> StoreFiles::CopyFolderExcept(const Path& fromDir, const Path& toDir,
                                                    std::string_view skipFile) {
    if (!Files::IsFolder(fromDir)) return {};
    if (Platform::Result<void> made = Files::CreateFolder(toDir); !made) return made;
    for (const std::string& name : Files::ListFiles(fromDir)) {
        if (Platform::Strings::EqualsIgnoreCase(name, skipFile) || !IsPlainFile(fromDir / name)) continue;
        if (Platform::Result<void> r = Files::Copy(fromDir / name, toDir / name); !r) return r;
    }
    return {};
}

// Collects the file pairs and the manifest text without writing to disk; WriteSnapshot then works
// from the plan alone. There is no plan for a folder name that is not a snapshot id or for a
// wardrobe without player items.
std::optional<ImportedSave::SnapshotPlan>
ImportedSave::PlanPlayerSnapshot(const Path& folder, const Data::OutfitSnapshot* outfit) {
    EnsureLoaded();
    if (!IsSnapshotId(folder.filename().string())) return std::nullopt;
    SnapshotPlan plan;
    plan.folder = folder;
    ImportManifest m;
    m.hasOutfit = outfit != nullptr;
    if (outfit) m.outfit = *outfit;
    Path store = FolderPath();
    auto copy = [&](const SavedSprite& p) {
        // Built-in pictures come from the resources and have no file in the store. Their names
        // still travel in the record.
        if (p.file.empty() || IsBuiltinName(p.file) || !IsStoreFileName(p.file)) return;
        if (IsPlainFile(store / p.file)) plan.copies.emplace_back(store / p.file, folder / p.file);
    };
    for (const auto& [id, r] : run_.book) {
        if (!r || !IsPlayerSaved(*r)) continue;
        for (const SavedSprite* p : {&r->sprite, &r->outlineSprite, &r->companionSprite})
            copy(*p);
        for (const auto& p : r->extraFillSprites)
            copy(p);
        for (const auto& p : r->extraOutlineSprites)
            copy(p);
        m.items.push_back(*r);
    }
    // An outfit on its own does not make a snapshot.
    if (m.items.empty()) return std::nullopt;
    plan.manifest = JsonRecord::Write(m);
    return plan;
}

Platform::Result<void> StoreFiles::WriteSnapshot(const ImportedSave::SnapshotPlan& plan) {
    if (Platform::Result<void> made = Files::CreateFolder(plan.folder); !made) return made;
    for (const auto& [from, to] : plan.copies)
        if (Platform::Result<void> r = Files::Copy(from, to); !r)
            return Platform::Fail("图片没能复制：" + r.Error());
    // The manifest goes last, so a new folder whose copying broke off has none, and UseSnapshot
    // refuses it.
    return Files::WriteText(plan.folder / ImportedSave::ManifestName, plan.manifest);
}

// A missing file, an unreadable manifest and one saved without an outfit give the same empty
// result.
std::optional<Data::OutfitSnapshot> StoreFiles::ReadSnapshotOutfit(const Path& folder) {
    Path file = folder / ImportedSave::ManifestName;
    if (!Files::Exists(file)) return std::nullopt;
    auto read = ReadManifest(file);
    if (!read || !read.Value().record->hasOutfit) return std::nullopt;
    return std::move(read.Value().record->outfit);
}

// Puts right what a stop in the middle of UseSnapshot leaves behind. The folders present tell how
// far it got: no store with a .previous means between the renames, both together mean after them.
void ImportedSave::FinishInterruptedSwap() {
    if (IsLink(Folders::Data())) return;
    Path store = FolderPath();
    Path staging = store;
    staging += ".incoming";
    Path previous = store;
    previous += ".previous";
    namespace fs = std::filesystem;
    std::error_code ec;
    // The link itself is examined, so a link at the store's path counts as a store even when its
    // target is gone, and nothing is renamed over it.
    bool hasStore = fs::exists(fs::symlink_status(store, ec));
    auto previousType = fs::symlink_status(previous, ec).type();
    if (!hasStore && previousType == fs::file_type::directory) {
        // Cut off between the two renames: the old store is whole, so it comes back.
        fs::rename(previous, store, ec);
        if (ec)
            Log::Warning("[Velmora] 没能换回原来的衣柜：" + ec.message());
        else
            Log::Warning("[Velmora] 打开衣柜时被打断，已换回原来的衣柜");
    } else if (hasStore && previousType != fs::file_type::not_found) {
        // Cut off after the swap: the old store goes, as the open would have let it go.
        if (previousType == fs::file_type::directory && MustKeep(previous)) {
            Path aside = store;
            aside += ".damaged-" + Platform::DateTime::LocalStampNow();
            fs::rename(previous, aside, ec);
        } else {
            (void)Files::DeleteFolder(previous); // a link goes as a link
        }
    }
    (void)Files::DeleteFolder(staging); // a copy never put in place
}

Platform::Result<void> ImportedSave::UseSnapshot(const Path& folder) {
    Suppressed quiet(*this);
    Path store = FolderPath();
    Path staging = store;
    staging += ".incoming";
    Path previous = store;
    previous += ".previous";

    // The snapshot is copied aside and checked first: a missing or bad one leaves the store as it is.
    std::string error;
    std::optional<ImportManifest> m;
    // Leftovers of an earlier attempt would otherwise mix with the new copy.
    DeleteFolder(staging);
    // The checks run in order and the first failure leaves m empty. The manifest is read from the
    // staged copy, not the source, so what was checked is what goes into place.
    if (!IsSnapshotId(folder.filename().string()) || !Files::IsFolder(folder)) {
        error = "no snapshot at " + folder.filename().string();
    } else if (Platform::Result<void> copied = CopyFolderExcept(folder, staging, "preview.png"); !copied) {
        error = "cannot copy the snapshot: " + copied.Error();
    } else if (auto read = ReadManifest(staging / ManifestName); !read) {
        error = read.Error();
    } else {
        m = std::move(read.Value().record);
    }
    if (m) {
        std::error_code ec;
        // A folder cannot be renamed onto one that still has contents, so an old .previous has to
        // go first.
        DeleteFolder(previous);
        // With no store yet this rename is skipped and ec stays clear, so the staged copy moves
        // straight in. If it fails, the second rename is not tried.
        if (Files::Exists(store)) std::filesystem::rename(store, previous, ec);
        if (!ec) std::filesystem::rename(staging, store, ec);
        if (ec) {
            error = ec.message();
            std::error_code back;
            // Undoes the first rename when the second failed. If the first one failed, the store
            // is still at its path and there is nothing to move back.
            if (!Files::Exists(store) && Files::Exists(previous))
                std::filesystem::rename(previous, store, back);
            m.reset();
        }
    }
    // An empty m stands for a failed check or a failed swap alike. The book and the registry have
    // not been touched up to here, so the wardrobe in memory still holds.
    if (!m) {
        Log::Warning("[Velmora] 打开衣柜失败：" + error);
        DeleteFolder(staging);
        return Platform::Fail(error);
    }

    // The new store is in place on disk, and now memory follows. Pending writes are dropped first,
    // so that none carries old items into the new folder.
    Supersede();
    if (ImportedWardrobe* registry = ImportedWardrobe::Instance()) registry->ClearAll();
    run_.book.Clear();
    run_.loaded = true;
    Platform::Settings::SetInt(BuiltinHiddenKey, 1);
    (void)Platform::Settings::Save();
    ImportedWardrobe* registry = ImportedWardrobe::Ensure();
    for (const SavedItem& saved : m->items) {
        ForgetDeleted(saved.itemId);
        auto item = RestoreItem(std::make_shared<SavedItem>(saved));
        if (item && registry) registry->AddOrReplace(std::move(item));
    }
    BumpFileSerial();
    // The old store goes last, by the rule RetireStore follows: renamed if it must be kept,
    // deleted otherwise.
    if (MustKeep(previous)) {
        Path aside = store;
        aside += ".damaged-" + Platform::DateTime::LocalStampNow();
        std::error_code ec;
        std::filesystem::rename(previous, aside, ec);
    } else {
        DeleteFolder(previous);
    }
    Changed.Invoke();
    return {};
}

} // namespace Velmora::Import
