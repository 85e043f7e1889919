// The store's load, its names and serials, the built-in pack, the deleted-item list and new pictures.
#include "import/ImportedSave.h"

#include <algorithm>
#include <system_error>

#include "avatar/ActiveCharacter.h"
#include "avatar/BodyAvatar.h"
#include "data/Game.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/host/Host.h"
#include "platform/host/SaveTrouble.h"
#include "platform/host/WorkerJob.h"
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

namespace {

// Bytes are compared unsigned: where char is signed, UTF-8 bytes from 0x80 up would be negative
// and pass for control characters. Chinese text is accepted; tab, newline and DEL are not.
bool HasControl(std::string_view s) {
    return std::any_of(s.begin(), s.end(), [](char c) {
        auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7f;
    });
}

// An id the deleted-item list can keep: one line, nothing a trim would take away.
bool IsListableId(std::string_view id) {
    // LoadDeleted trims each line it reads, so " YF_p1" would come back as "YF_p1", another id;
    // such ids are refused here.
    return !id.empty() && !HasControl(id) && Platform::Strings::Trim(id).size() == id.size();
}

// Visits empty slots too, so f must cope with a picture that has no file name. f gets a reference
// and may change the record.
void ForEachPicture(SavedItem& r, const auto& f) {
    f(r.sprite);
    f(r.outlineSprite);
    f(r.companionSprite);
    for (auto& p : r.extraFillSprites)
        f(p);
    for (auto& p : r.extraOutlineSprites)
        f(p);
}

// Names that could leave the folder count as no picture; colours come back finite and in range.
void CleanRecord(SavedItem& r) {
    ForEachPicture(r, [&](SavedSprite& p) {
        if (p.file.empty() || StoreFiles::IsUsableName(p.file)) return;
        Log::Warning("[Velmora] 图片名不可用：" + r.itemId);
        // Clears the frame along with the name, so nothing of the refused picture stays in the
        // record.
        p = {};
    });
    Platform::Color c = Data::SanitizeColor({r.cr, r.cg, r.cb, r.ca});
    r.cr = c.r;
    r.cg = c.g;
    r.cb = c.b;
    r.ca = c.a;
}

// The digits of a "p<N>" stem, when it is nothing else and fits.
std::vector<SavedSprite> CopyPictures(const std::vector<ImportedSave::PictureRef>* pictures) {
    // A null list gives an empty result. Null entries are left out, so the pictures after them
    // move up one place.
    std::vector<SavedSprite> out;
    if (!pictures) return out;
    for (const ImportedSave::PictureRef& p : *pictures)
        if (p) out.push_back(p->Data);
    return out;
}

} // namespace

Path StoreFiles::FolderPath() {
    return Folders::Data() / ImportedSave::FolderName;
}

bool StoreFiles::IsLink(const Path& p) {
    std::error_code ec;
    // symlink_status looks at the link itself, where status would follow it to its target. A
    // missing path or an error counts as no link.
    return std::filesystem::is_symlink(std::filesystem::symlink_status(p, ec));
}

void StoreFiles::SetAsideLink(const Path& link, std::string_view what) {
    Path aside = link;
    aside += ".link-" + Platform::DateTime::LocalStampNow();
    std::error_code ec;
    // Renames the link, not what it points to. If that fails the link stays where it is and the
    // caller is not told; only the log says so.
    std::filesystem::rename(link, aside, ec);
    if (ec)
        Log::Warning("[Velmora] " + std::string(what) + "是链接，没能移开：" + ec.message());
    else
        Log::Warning("[Velmora] " + std::string(what) + "是链接，已移开：" + aside.filename().string());
}

// Looks at the data folder as well as dir, so a link in either place fails the write with an error
// before anything is created.
Platform::Result<void> StoreFiles::MakeFolder(const Path& dir) {
    for (const Path& p : {Folders::Data(), dir})
        if (IsLink(p)) return Platform::Fail("a link stands where a folder should be: " + p.string());
    return Files::CreateFolder(dir);
}

Path StoreFiles::ManifestPath() {
    return FolderPath() / ImportedSave::ManifestName;
}

Path StoreFiles::DeletedPath() {
    return Folders::Data() / ImportedSave::DeletedName;
}

bool StoreFiles::IsStoreFileName(std::string_view name) {
    // More than four characters means a bare ".png" is refused. The ending is compared by case, so
    // "p1.PNG" is refused as well. The limit of 255 counts bytes, not letters.
    return name.size() > 4 && name.size() <= 255 && name.substr(name.size() - 4) == ".png" &&
           Files::IsBareFileName(name) && !HasControl(name);
}

bool StoreFiles::IsBuiltinName(std::string_view name) {
    std::string_view prefix = ImportedSave::BuiltinPrefix;
    // Something must follow the prefix, and ".." is refused anywhere in the name. Unlike a store
    // file, a built-in name needs no ".png" ending.
    return name.size() > prefix.size() && name.size() <= 255 && name.substr(0, prefix.size()) == prefix &&
           Files::IsBareFileName(name) && !HasControl(name) && name.find("..") == std::string_view::npos;
}

// Reads the number after a prefix when nothing else follows: with "p", the text "p12" gives 12,
// while "p" and "p12a" give nothing.
std::optional<std::int64_t> StoreFiles::SerialAfter(std::string_view text, std::string_view prefix) {
    if (text.size() <= prefix.size() || text.substr(0, prefix.size()) != prefix) return std::nullopt;
    std::string_view rest = text.substr(prefix.size());
    // Eighteen digits are at most 999999999999999999, which fits in 64 signed bits, so the sum
    // below cannot overflow.
    if (rest.size() > 18) return std::nullopt;
    std::int64_t n = 0;
    for (char c : rest) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

std::string StoreFiles::Safe(std::string_view itemId) {
    std::string s = Files::ReplaceInvalidFileNameChars(itemId, '_');
    // Backslashes and control characters become '_' on every platform, whatever the call above
    // treats as invalid. Different ids can end up equal: "a\b" and "a_b" both give "a_b".
    for (char& c : s)
        if (c == '\\' || static_cast<unsigned char>(c) < 0x20) c = '_';
    return s;
}

// The game's active character knows its catalog as soon as the scene has loaded, so stored layer
// names are mapped at the load too.
const Data::ClothingCatalog* ImportedSave::ActiveCatalog() const {
    Avatar::ActiveCharacter* character = Data::Game::Get().Find<Avatar::ActiveCharacter>();
    // Null until a character is bound; LayerNow then keeps stored names as they are.
    return character && character->Bound() ? character->ActiveCatalog() : nullptr;
}

// A manifest that cannot be read keeps its place in the player's history: renamed, never deleted.
void ImportedSave::SetAside(const Path& manifest) {
    // Set before the rename, so it holds even if that fails: with the manifest unread, nothing
    // tells which pictures on disk are still in use.
    run_.sweepBlocked = true;
    Path aside = manifest;
    aside += ".damaged-" + Platform::DateTime::LocalStampNow();
    std::error_code ec;
    std::filesystem::rename(manifest, aside, ec);
    if (ec)
        Log::Warning("[Velmora] 读本地导入失败：" + ec.message());
    else
        Log::Warning("[Velmora] 导入记录已另存：" + aside.filename().string());
}

// A manifest read only in part: the run goes on with what was read, a copy of the whole file is
// kept, and nothing is swept, since the unread part may name pictures on disk.
void ImportedSave::KeepCopy(const Path& manifest) {
    run_.sweepBlocked = true;
    Path copy = manifest;
    copy += ".damaged-" + Platform::DateTime::LocalStampNow();
    if (!Files::Copy(manifest, copy)) Log::Warning("[Velmora] 导入记录没能另存");
}

void ImportedSave::EnsureLoaded() {
    if (run_.loaded) return;
    // Set before the work starts, so a call from a listener of Changed returns at once, and a load
    // that failed is not tried again until Forget.
    run_.loaded = true;
    try {
        // Settled first, so that the checks below look at the folder as the finished swap leaves
        // it.
        FinishInterruptedSwap();
        Path manifest = ManifestPath();
        // The checks go from the outside in: data folder, store folder, manifest. A link further
        // out would be followed by any look at the paths inside it.
        if (IsLink(Folders::Data())) {
            Log::Warning("[Velmora] 数据文件夹是链接，本地导入不读也不写：" + Folders::Data().string());
        } else if (IsLink(FolderPath())) {
            SetAsideLink(FolderPath(), "导入文件夹"); // the store starts afresh in a folder of its own
        } else if (IsLink(manifest)) {
            // Not read through: the link is kept aside like a damaged manifest.
            Log::Warning("[Velmora] 读本地导入失败：manifest.json 是链接");
            SetAside(manifest);
        } else if (Files::Exists(manifest)) {
            std::string error;
            std::optional<ImportManifest> m;
            std::vector<std::string> problems;
            if (auto read = ReadManifest(manifest); !read) {
                error = read.Error();
            } else {
                m = std::move(read.Value().record);
                problems = std::move(read.Value().problems);
            }
            // Covers a read that failed and one that gave no record; either way nothing of the
            // file is used.
            if (!m) {
                Log::Warning("[Velmora] 读本地导入失败：" + error);
                SetAside(manifest);
            } else {
                EnsureRegistry();
                bool partial = !problems.empty();
                for (const std::string& p : problems)
                    Log::Warning("[Velmora] 读本地导入失败：" + p);
                for (SavedItem& saved : m->items) {
                    if (HasControl(saved.itemId)) {
                        Log::Warning("[Velmora] 跳过无效的部件编号");
                        // A skipped record makes the read partial, so a copy of the manifest is
                        // kept and its pictures are not swept.
                        partial = true;
                        continue;
                    }
                    // A deleted item does not make the read partial: it was left out on purpose,
                    // so the sweep may still be scheduled.
                    if (IsDeleted(saved.itemId)) continue;
                    auto item = RestoreItem(std::make_shared<SavedItem>(std::move(saved)));
                    if (item) AddOrReplace(std::move(item));
                }
                if (m->hasOutfit) {
                    m->items.clear(); // the book holds them now
                    // The outfit needs an avatar, which may not exist yet, so it waits here for
                    // TryApplyOutfit.
                    run_.pendingOutfit = std::move(m);
                }
                // Runs once the book is filled, since the next free number is worked out from the
                // file names in it.
                BumpFileSerial();
                if (partial)
                    KeepCopy(manifest);
                else // what a run cut off left: pictures of an import whose items were never stored
                    run_.sweepInFrames = 2;
            }
        } else if (std::error_code ec;
                   Files::IsFolder(FolderPath()) &&
                   !std::filesystem::exists(std::filesystem::symlink_status(manifest, ec))) {
            // No manifest at all (the first import was cut off): nothing names the pictures there.
            run_.sweepInFrames = 2;
        }
    } catch (const std::exception& e) {
        Log::Warning(std::string("[Velmora] 读本地导入失败：") + e.what());
    }
    // Built-in clothes come after the player's own, so a stored item with the same id wins. They
    // are added even when the load above failed.
    SeedBuiltin();
    Changed.Invoke();
}

// Turns a stored record into an item and puts the record in the book under its id. The item
// carries names, tint and colour but no sprites; the record names the picture files. Returns null,
// and leaves the book alone, without an id or a fill picture.
std::shared_ptr<ClothingItem> ImportedSave::RestoreItem(const std::shared_ptr<SavedItem>& saved) {
    if (!saved || saved->itemId.empty()) return nullptr;
    // Must come before HasFill, so that a fill whose name was just refused is no longer there to
    // be counted.
    CleanRecord(*saved);
    if (!HasFill(*saved)) return nullptr;
    // The code in front of the id goes before the stored layer name: "YF_p1" lands on "YF" if the
    // catalog knows that code. Otherwise the stored name is mapped by LayerNow.
    std::string layer = LayerFromItemId(saved->itemId);
    if (layer.empty()) layer = LayerNow(saved->layerName);
    saved->layerName = layer;
    if (!saved->tintCompanionLayer.empty()) saved->tintCompanionLayer = LayerNow(saved->tintCompanionLayer);
    run_.book.Set(saved->itemId, saved);
    auto item = std::make_shared<ClothingItem>();
    item->layerName = saved->layerName;
    item->itemId = saved->itemId;
    item->tintCompanionLayer = saved->tintCompanionLayer;
    item->tintable = saved->tintable;
    // An alpha of 0 or less becomes 1 on the item, so it does not come back fully transparent. The
    // record keeps its stored value.
    item->presetColor = {saved->cr, saved->cg, saved->cb, saved->ca <= 0 ? 1.0f : saved->ca};
    return item;
}

// Maps a stored layer name to the primary layer the catalog now gives for it. Without a catalog,
// or when the catalog gives none, the name comes back unchanged.
std::string ImportedSave::LayerNow(std::string_view layerName) {
    if (layerName.empty()) return {};
    if (const Data::ClothingCatalog* catalog = ActiveCatalog()) {
        std::string primary = catalog->PrimaryLayerForTag(layerName);
        if (!primary.empty()) return primary;
    }
    return std::string(layerName);
}

std::string ImportedSave::LayerFromItemId(std::string_view itemId) {
    std::size_t cut = itemId.find('_');
    // "p1" has no underscore and "_p1" nothing before it; neither holds a layer code.
    if (cut == std::string_view::npos || cut == 0) return {};
    std::string code(itemId.substr(0, cut));
    const Data::ClothingCatalog* catalog = ActiveCatalog();
    return catalog && catalog->IsLayerCode(code) ? code : std::string();
}

void ImportedSave::NoteSerial(const SavedSprite& picture) {
    if (picture.file.empty()) return;
    // For "p12.png" the stem "p12" gives 12, so a serial of 12 or less becomes 13. Names of any
    // other form leave the serial alone.
    if (auto n = SerialAfter(picture.file.substr(0, picture.file.rfind('.')), "p");
        n && *n >= run_.fileSerial)
        run_.fileSerial = *n + 1;
}

void ImportedSave::NoteSerial(const SavedItem& record) {
    // The cast only satisfies ForEachPicture, which takes a changeable record; the lambda reads
    // each picture and alters nothing.
    ForEachPicture(const_cast<SavedItem&>(record), [this](const SavedSprite& p) { NoteSerial(p); });
}

void ImportedSave::BumpFileSerial() {
    for (const auto& [id, record] : run_.book)
        if (record) NoteSerial(*record);
}

bool ImportedSave::TryApplyOutfit(Avatar::BodyAvatar* avatar, const Data::ClothingCatalog* catalog) {
    // Without an avatar the outfit is kept for a later call. Once applied it is gone, so the next
    // call returns false.
    if (!run_.pendingOutfit || !avatar) return false;
    ImportManifest m = std::move(*run_.pendingOutfit);
    // Emptied before ApplyOutfit runs, so a call back into this method finds nothing to apply
    // twice.
    run_.pendingOutfit.reset();
    // Lives until the method returns, so it spans the whole of ApplyOutfit.
    Suppressed quiet(*this);
    avatar->ApplyOutfit(&m.outfit, catalog);
    return true;
}

void ImportedSave::SeedBuiltin() {
    if (Platform::Settings::GetInt(BuiltinHiddenKey, 0) != 0) return;
    auto text = Platform::Resources::LoadText(std::string(BuiltinResource) + "manifest");
    // A pack that is absent or empty is passed over without a warning; only one that cannot be
    // parsed is logged.
    if (!text || text.Value().empty()) return;
    auto read = JsonRecord::Read<ImportManifest>(text.Value());
    if (!read) {
        Log::Warning("[Velmora] 读内置衣服失败：" + read.Error());
        return;
    }
    if (!read.Value().record) return;
    EnsureRegistry();
    for (SavedItem& saved : read.Value().record->items) {
        // RestoreItem adds to the book, so this check also drops a second pack entry with the same
        // id: the first one stays.
        if (saved.itemId.empty() || HasControl(saved.itemId) || run_.book.Contains(saved.itemId) ||
            IsDeleted(saved.itemId))
            continue;
        auto item = RestoreItem(std::make_shared<SavedItem>(saved));
        if (item) AddOrReplace(std::move(item));
    }
}

void ImportedSave::LoadDeleted() {
    if (run_.deletedIds) return;
    // The set exists from here on, even with no file to read, so callers may dereference
    // deletedIds after LoadDeleted.
    run_.deletedIds.emplace();
    Path file = DeletedPath();
    if (!Files::Exists(file)) return;
    auto lines = Files::ReadLines(file);
    if (!lines) return;
    for (const std::string& line : lines.Value()) {
        std::string_view id = Platform::Strings::Trim(line);
        if (!id.empty() && !HasControl(id)) run_.deletedIds->insert(std::string(id));
    }
}

const std::set<std::string>& ImportedSave::DeletedIds() {
    LoadDeleted();
    return *run_.deletedIds;
}

bool ImportedSave::IsDeleted(const std::string& itemId) {
    LoadDeleted();
    return !itemId.empty() && run_.deletedIds->count(itemId) != 0;
}

void ImportedSave::RememberDeleted(const std::string& itemId) {
    LoadDeleted();
    if (itemId.empty()) return;
    // A new deletion cancels a return still waiting to be stored; otherwise SettleDeleted would go
    // on treating the id as undeleted.
    run_.undeletedUnstored.erase(itemId);
    if (!run_.deletedIds->insert(itemId).second) return;
    WriteDeleted();
}

void ImportedSave::ForgetDeleted(const std::string& itemId) {
    LoadDeleted();
    if (itemId.empty()) return;
    // Done on its own line so that it runs in every case. The id may be in either set, and since
    // the file lists both, leaving either one calls for a write.
    bool pending = run_.undeletedUnstored.erase(itemId) != 0;
    if (run_.deletedIds->erase(itemId) == 0 && !pending) return;
    WriteDeleted();
}

// Makes the item visible again in memory but leaves the file alone, where its id stays listed.
// SettleDeleted takes it off once a written manifest holds the item, so a quit in between leaves
// the earlier deletion in force.
void ImportedSave::ForgetDeletedOnceStored(const std::string& itemId) {
    LoadDeleted();
    if (itemId.empty() || run_.deletedIds->erase(itemId) == 0) return;
    run_.undeletedUnstored.insert(itemId);
}

void ImportedSave::SettleDeleted(const ImportManifest& written) {
    bool changed = false;
    // |= evaluates its right side each time, so the erase runs for every record; || would stop
    // after the first hit.
    for (const SavedItem& r : written.items)
        changed |= run_.undeletedUnstored.erase(r.itemId) != 0;
    // deletedUnsaved also brings us here, which tries an earlier failed write again.
    if (changed || run_.deletedUnsaved) WriteDeleted();
}

bool ImportedSave::WriteDeleted() {
    LoadDeleted();
    std::set<std::string> ids = *run_.deletedIds;
    // Ids whose items are not stored yet still count as deleted in the file.
    ids.insert(run_.undeletedUnstored.begin(), run_.undeletedUnstored.end());
    std::vector<std::string> lines;
    // An id that would not survive as one trimmed line is left out of the file, but stays deleted
    // in memory for this run.
    for (const std::string& id : ids)
        if (IsListableId(id)) lines.push_back(id);
    Platform::Result<void> r = MakeFolder(Folders::Data());
    if (r) r = Files::WriteLines(DeletedPath(), lines);
    run_.deletedUnsaved = !r;
    if (!r) {
        Log::Warning("[Velmora] 删除记录没能写入本地：" + r.Error());
        Platform::SaveTrouble::Tell();
    }
    return r.Ok();
}

// Writes the sprite's picture into the store's folder and returns a reference for Attach, or null
// on failure. If no bytes can be made the sprite is left as it was; after that it is destroyed on
// every path.
ImportedSave::PictureRef ImportedSave::Take(Handle<Sprite> sprite) {
    std::optional<std::vector<std::uint8_t>> png = PngBytes(sprite);
    if (!png) return nullptr;
    std::vector<std::uint8_t>& bytes = *png;
    if (bytes.empty()) {
        DropSprite(sprite);
        return nullptr;
    }
    Path dir = FolderPath();
    std::string name = NextPictureName(dir);
    Platform::Result<void> r = MakeFolder(dir);
    if (r) r = Files::WriteBytes(dir / name, bytes);
    if (!r) {
        Log::Warning("[Velmora] 图层没能写入本地：" + r.Error());
        DropSprite(sprite);
        return nullptr;
    }
    // Must precede DropSprite: NewPicture copies the sprite's frame, which DropSprite erases.
    PictureRef picture = NewPicture(sprite, name);
    DropSprite(sprite);
    return picture;
}

std::optional<std::vector<std::uint8_t>> ImportedSave::PngBytes(Handle<Sprite> sprite, bool* encoded) const {
    if (encoded) *encoded = false;
    Sprite* s = sprite.Get();
    Texture* texture = s ? s->GetTexture().Get() : nullptr;
    if (!texture) return std::nullopt;
    // A kept PNG is used as it is, even if the texture cannot be read. encoded stays false then,
    // and turns true only after a fresh encoding.
    if (const std::vector<std::uint8_t>* cached = nullptr; TryGetPng(sprite, cached)) return *cached;
    if (!texture->IsReadable()) return std::nullopt;
    auto bytes = Platform::Png::Encode(*texture);
    if (!bytes) return std::nullopt;
    if (encoded) *encoded = true;
    return std::move(bytes).Value();
}

std::string ImportedSave::NextPictureName(const Path& dir) {
    // A name already on disk may belong to a picture a damaged manifest no longer names.
    std::string name;
    do {
        name = "p" + std::to_string(run_.fileSerial) + ".png";
        ++run_.fileSerial;
    } while (Files::Exists(dir / name) || run_.handedOut.count(name));
    return name;
}

// Joins the file name with the sprite's remembered frame; with no live sprite or no frame, the
// frame keeps its defaults.
ImportedSave::SavedSprite ImportedSave::SavedAs(Handle<Sprite> sprite, const std::string& file) const {
    SavedSprite out;
    out.file = file;
    if (auto it = frames_.find(sprite.Id()); sprite.Get() && it != frames_.end())
        static_cast<PictureFrame&>(out) = it->second;
    return out;
}

ImportedSave::PictureRef ImportedSave::NewPicture(Handle<Sprite> sprite, const std::string& name) {
    auto picture = std::make_shared<Picture>();
    picture->Data = SavedAs(sprite, name);
    // Reserves the name until Attach puts it in a record, or a failure, Abandon or Discard gives
    // it up.
    run_.handedOut.insert(name);
    return picture;
}

// Like Take, but encodes and writes in a job and returns a handle to ask later through Collect.
// Null means there was no readable texture and the sprite is untouched; otherwise the sprite is
// destroyed before this returns.
ImportedSave::PendingRef ImportedSave::TakeInBackground(Handle<Sprite> sprite) {
    Sprite* s = sprite.Get();
    Texture* texture = s ? s->GetTexture().Get() : nullptr;
    if (!texture || !texture->IsReadable()) return nullptr;
    Path dir = FolderPath();
    std::string name = NextPictureName(dir);
    auto pending = std::make_shared<PendingPicture>();
    pending->picture_ = NewPicture(sprite, name);

    // The PNG or the pixels are taken out here, before DropSprite, so the job owns its data and
    // touches no sprite or texture.
    std::vector<std::uint8_t> cached;
    if (const std::vector<std::uint8_t>* png = nullptr; TryGetPng(sprite, png)) cached = *png;
    int w = texture->Width(), h = texture->Height();
    std::vector<Platform::Color32> pixels =
        cached.empty() ? texture->TakePixels() : std::vector<Platform::Color32>();
    // Zero when a kept PNG is used, as no pixels are taken then.
    pending->bytes_ = pixels.size() * sizeof(Platform::Color32);
    DropSprite(sprite);
    // The folder is made here, never by the job: a store erased meanwhile must stay erased.
    if (Platform::Result<void> r = MakeFolder(dir); !r) {
        pending->error_ = r.Error();
        // The error text is set before the release store, so a reader that sees Failed through an
        // acquire load also sees the text.
        pending->state_.store(PendingPicture::State::Failed, std::memory_order_release);
        return pending;
    }
    auto job = [pending, pixels = std::move(pixels), cached = std::move(cached), w, h,
                file = dir / name]() mutable -> std::function<void()> {
        Platform::Result<std::vector<std::uint8_t>> bytes =
            cached.empty() ? Platform::Png::Encode(pixels, w, h) : std::move(cached);
        // Swapping with an empty vector gives the pixel memory back before the file is written;
        // clear() would keep it allocated.
        std::vector<Platform::Color32>().swap(pixels);
        pending->encoded_.store(true, std::memory_order_release);
        Platform::Result<void> r = bytes ? Files::WriteNewBytes(file, bytes.Value()) : bytes.Failed();
        if (!r) pending->error_ = r.Error();
        auto working = PendingPicture::State::Working;
        // Only a job still Working may set its result. The job and Abandon can meet here, and
        // whichever comes second removes the file: the job if it finds itself abandoned, Abandon
        // if it finds Written.
        if (!pending->state_.compare_exchange_strong(
                working, r ? PendingPicture::State::Written : PendingPicture::State::Failed,
                std::memory_order_acq_rel) &&
            r) {
            std::error_code ec; // abandoned while it was written
            std::filesystem::remove(file, ec);
        }
        return {};
    };
    // Run inline, the job is over before pending is returned.
    if (Platform::WorkerJob::RunsInline())
        job();
    else
        Platform::Host::RunInBackground(std::move(job));
    return pending;
}

// Null means either not finished or failed, so a caller that needs to know which must look at Done
// first.
ImportedSave::PictureRef ImportedSave::Collect(const PendingRef& pending) {
    if (!pending || !pending->Done()) return nullptr;
    if (pending->state_.load(std::memory_order_acquire) == PendingPicture::State::Written)
        return pending->picture_;
    Log::Warning("[Velmora] 图层没能写入本地：" + pending->error_);
    if (pending->picture_) run_.handedOut.erase(pending->picture_->Data.file);
    return nullptr;
}

void ImportedSave::Abandon(const PendingRef& pending) {
    if (!pending || !pending->picture_) return;
    const std::string& name = pending->picture_->Data.file;
    run_.handedOut.erase(name);
    // exchange returns the state before: only Written means there is a finished file to delete. A
    // job still Working will see Abandoned and remove its own file.
    if (pending->state_.exchange(PendingPicture::State::Abandoned, std::memory_order_acq_rel) ==
            PendingPicture::State::Written &&
        !IsLink(FolderPath()))
        (void)Files::DeleteFile(FolderPath() / name);
}

void ImportedSave::DropSprite(Handle<Sprite> sprite) {
    // Comes before the null check, so the frame and PNG of a sprite that is already gone are
    // dropped too.
    ForgetFrame(sprite);
    Sprite* s = sprite.Get();
    if (!s) return;
    // Read while the sprite still exists, since the texture is reached through it.
    Handle<Texture> texture = s->GetTexture();
    Sprite::Destroy(sprite);
    Texture::Destroy(texture);
}

std::shared_ptr<ImportedSave::SavedItem> ImportedSave::RecordFrom(const ClothingItem& item) {
    auto r = std::make_shared<SavedItem>();
    RefreshRecord(*r, item);
    return r;
}

// Copies only the item's own fields and leaves the pictures alone, so a record in use can be
// refreshed without losing its files.
void ImportedSave::RefreshRecord(SavedItem& r, const ClothingItem& item) {
    r.layerName = item.layerName;
    r.itemId = item.itemId;
    r.tintCompanionLayer = item.tintCompanionLayer;
    r.tintable = item.tintable;
    r.cr = item.presetColor.r;
    r.cg = item.presetColor.g;
    r.cb = item.presetColor.b;
    r.ca = item.presetColor.a;
}

// Builds a new record from the item and its written pictures and replaces whatever the book held
// under that id. A null reference leaves its slot empty, so pictures of an earlier record are not
// carried over.
void ImportedSave::Attach(ClothingItem* item, const PictureRef& fill, const PictureRef& outline,
                          const std::vector<PictureRef>* extraFills,
                          const std::vector<PictureRef>* extraOutlines, const PictureRef& companion) {
    if (!item || item->itemId.empty()) return;
    auto r = RecordFrom(*item);
    if (fill) r->sprite = fill->Data;
    if (outline) r->outlineSprite = outline->Data;
    if (companion) r->companionSprite = companion->Data;
    r->extraFillSprites = CopyPictures(extraFills);
    r->extraOutlineSprites = CopyPictures(extraOutlines);
    // The record names these files from now on, so they no longer need to be reserved.
    ForEachPicture(*r, [this](const SavedSprite& p) { run_.handedOut.erase(p.file); });
    run_.book.Set(item->itemId, r);
    // The item lets go of its sprites; its pictures are now known through the record.
    item->sprite = {};
    item->outlineSprite = {};
    item->companionSprite = {};
    item->extraFillSprites.clear();
    item->extraOutlineSprites.clear();
}

void ImportedSave::AttachCompanion(ClothingItem* item, const PictureRef& picture) {
    if (!item || !picture || item->itemId.empty()) return;
    std::shared_ptr<SavedItem>* r = run_.book.Find(item->itemId);
    // Adds to an existing record only; without one, the item keeps its companion sprite and the
    // name stays reserved.
    if (!r || !*r) return;
    (*r)->companionSprite = picture->Data;
    (*r)->tintCompanionLayer = item->tintCompanionLayer;
    run_.handedOut.erase(picture->Data.file);
    item->companionSprite = {};
}

void ImportedSave::ImportItems(const std::vector<std::shared_ptr<ClothingItem>>& items, bool forgetDeleted,
                               Avatar::BodyAvatar* wearer) {
    EnsureRegistry();
    {
        // The inner block ends this before Changed is invoked, so listeners are called with the
        // whole batch in place.
        Suppressed quiet(*this);
        for (const auto& item : items) {
            // A template item comes back under its fixed id; an earlier deletion would hide it.
            if (forgetDeleted && IsDeleted(item->itemId)) ForgetDeletedOnceStored(item->itemId);
            AddOrReplace(item);
            // A worn piece imported again shows its new pictures, the body and the brows too.
            if (wearer && wearer->IsWearing(item.get())) wearer->ShowNewPictures(item.get());
        }
    }
    Changed.Invoke();
}

// Takes the items' records out of the book and deletes their files, then empties the list. The
// order matters: names are collected and records erased first, so the live names gathered next
// come only from items that stay.
void ImportedSave::Discard(std::vector<std::shared_ptr<ClothingItem>>& items) {
    std::vector<std::string> files;
    for (auto& item : items) {
        if (!item) continue;
        if (auto* r = run_.book.Find(item->itemId); r && *r)
            ForEachPicture(**r, [&](const SavedSprite& p) { files.push_back(p.file); });
        run_.book.Erase(item->itemId);
    }
    // Only files no remaining record names: a suitcase may have brought its own of that name.
    std::unordered_set<std::string> live;
    for (const auto& [id, rec] : run_.book)
        if (rec) ForEachPicture(*rec, [&](const SavedSprite& p) { live.insert(p.file); });
    const bool linked = IsLink(FolderPath());
    for (const std::string& f : files) {
        // If a discarded and a remaining item both name "p3.png", it is live and stays on disk.
        if (f.empty() || live.count(f) || !IsStoreFileName(f)) continue;
        run_.handedOut.erase(f);
        // When the folder is a link the names are given up, but nothing is deleted through it.
        if (!linked) (void)Files::DeleteFile(FolderPath() / f);
    }
    items.clear();
}

void ImportedSave::Forget() {
    // Resets the book, the deleted ids, the waiting outfit and the serial at once, and the next
    // EnsureLoaded reads from disk again. Remembered frames and kept PNGs are not part of the run
    // state and stay.
    run_ = RunState{};
}

ImportedSave& ImportedSave::Get() {
    // The game must already hold the store, as AddStore arranges, because the result of Find is
    // used directly.
    return *Data::Game::Get().Find<ImportedSave>();
}

void ImportedSave::RememberFrame(Handle<Sprite> sprite, Platform::Vector2 anchored, Platform::Vector2 size) {
    if (!sprite.Get()) return;
    frames_[sprite.Id()] = PictureFrame{1, anchored.x, anchored.y, size.x, size.y};
}

bool ImportedSave::TryGetFrame(Handle<Sprite> sprite, Platform::Vector2& anchored,
                               Platform::Vector2& size) const {
    // Both outputs are zeroed first, so a false answer leaves zeros and not the caller's old
    // values.
    anchored = {};
    size = {};
    if (!sprite.Get()) return false;
    auto it = frames_.find(sprite.Id());
    if (it == frames_.end()) return false;
    anchored = {it->second.ax, it->second.ay};
    size = {it->second.w, it->second.h};
    return true;
}

// Works by id alone, so it also clears entries of a sprite that no longer exists. The kept PNG
// goes with the frame.
void ImportedSave::ForgetFrame(Handle<Sprite> sprite) {
    if (sprite.Id() == 0) return;
    frames_.erase(sprite.Id());
    pngs_.erase(sprite.Id());
}

void ImportedSave::KeepPng(Handle<Sprite> sprite, std::vector<std::uint8_t> png) {
    if (!sprite.Get() || png.empty()) return;
    pngs_[sprite.Id()] = std::move(png);
}

bool ImportedSave::TryGetPng(Handle<Sprite> sprite, const std::vector<std::uint8_t>*& png) const {
    png = nullptr;
    if (sprite.Id() == 0) return false;
    auto it = pngs_.find(sprite.Id());
    if (it == pngs_.end() || it->second.empty()) return false;
    // Points into pngs_, so it holds only until the entry is replaced or forgotten; copy the bytes
    // before calling DropSprite.
    png = &it->second;
    return true;
}

} // namespace Velmora::Import
