// The suitcase's files and the operations on its records.
#include <algorithm>
#include <cmath>
#include <exception>
#include <unordered_set>

#include "actions/AndroidImageSaver.h"
#include "actions/AvatarTransparentExporter.h"
#include "actions/SaveMaletaHistory.h"
#include "audio/VelmoraAudio.h"
#include "avatar/ActiveCharacter.h"
#include "avatar/BodyAvatar.h"
#include "data/Game.h"
#include "import/ImportedSave.h"
#include "pad/PadHost.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/host/SaveTrouble.h"
#include "platform/host/WorkerJob.h"
#include "platform/image/ImageResize.h"
#include "platform/image/Png.h"
#include "platform/io/DateTime.h"
#include "platform/io/Files.h"
#include "platform/io/Folders.h"
#include "platform/io/Guid.h"
#include "platform/io/JsonRecord.h"
#include "wardrobe/WardrobeController.h"

namespace Velmora::Actions {

using namespace Platform;
using Import::ImportedSave;
namespace StoreFiles = Import::StoreFiles;
using Pad::PadHost;

namespace {

bool IsGuidText(std::string_view id) {
    return id.size() == 32 && std::all_of(id.begin(), id.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// What a log line may quote of an id read from a file.
std::string Quoted(std::string_view id) {
    std::string out;
    for (char c : id.substr(0, 40))
        out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
    return "\"" + out + (id.size() > 40 ? "...\"" : "\"");
}

constexpr std::string_view DamagedMark = ".damaged-";

// Whether an earlier run kept a damaged index aside: its records may name folders no index lists.
bool HasDamagedIndex(const std::filesystem::path& root) {
    std::string prefix = std::string(SaveMaletaHistory::IndexName) + std::string(DamagedMark);
    for (const std::string& name : Files::ListFiles(root))
        if (name.starts_with(prefix)) return true;
    return false;
}

// The toast of a slot that would not open: the player learns whether making room would help.
std::string OpenFailure(const std::string& why) {
    std::string message = "打不开这个衣柜";
    if (Files::IsFullDisk(why)) return message + "：存储空间不够了";
    if (Files::IsReadOnly(why)) return message + "：存储不让写入";
    return message;
}

Avatar::ActiveCharacter& Character() {
    return *Data::Game::Get().Find<Avatar::ActiveCharacter>();
}

Avatar::BodyAvatar* FindAvatar(Scene& scene) {
    if (Character().Bound())
        if (Avatar::BodyAvatar* avatar = Character().ActiveAvatar()) return avatar;
    return scene.FindComponent<Avatar::BodyAvatar>();
}

} // namespace

std::filesystem::path SaveMaletaHistory::Root() {
    return Folders::Data() / FolderName;
}

std::filesystem::path SaveMaletaHistory::IndexPath() {
    return Root() / IndexName;
}

std::filesystem::path SaveMaletaHistory::SlotFolder(std::string_view id) {
    if (id != BuiltinId && !IsGuidText(id)) return {};
    return Root() / std::string(id);
}

bool SaveMaletaHistory::IsValidRecord(const MaletaRecord& record) {
    return record.builtin ? record.id == BuiltinId : IsGuidText(record.id);
}

void SaveMaletaHistory::LoadRecords() {
    records.clear();
    indexHeld = false;
    std::filesystem::path root = Root();
    if (StoreFiles::IsLink(root)) StoreFiles::SetAsideLink(root, "衣柜文件夹"); // start afresh
    std::filesystem::path index = IndexPath();
    bool missing = !Files::Exists(index);
    std::string error;
    std::vector<std::string> problems;
    std::optional<MaletaFile> file;
    if (!missing) {
        auto text = StoreFiles::IsLink(index) ? Result<std::string>(Fail("the index is a link"))
                                              : Files::ReadText(index);
        if (!text) {
            error = text.Error();
        } else if (auto read = JsonRecord::Read<MaletaFile>(text.Value()); !read) {
            error = read.Error();
        } else if (!read.Value().record) {
            error = "empty index";
        } else {
            file = std::move(read.Value().record);
            problems = std::move(read.Value().problems);
        }
    }
    if (!error.empty()) Log::Warning("[Velmora] 读衣柜列表失败：" + error);
    for (const std::string& p : problems)
        Log::Warning("[Velmora] 读衣柜列表失败：" + p);
    bool cut = false;
    std::unordered_set<std::string> seen;
    if (file)
        for (MaletaRecord& r : file->slots) {
            // Ids name folders that Open replaces the store from and Delete removes: only ours
            // pass, once each, and never a link.
            if (!IsValidRecord(r) || !seen.insert(r.id).second) {
                Log::Warning("[Velmora] 衣柜记录无效，已跳过：" + Quoted(r.id));
                continue;
            }
            if (!r.builtin && StoreFiles::IsLink(SlotFolder(r.id))) {
                Log::Warning("[Velmora] 衣柜文件夹是链接，已跳过：" + Quoted(r.id));
                continue;
            }
            if (static_cast<int>(records.size()) == SlotCount) {
                cut = true; // the folders of records cut off are not litter
                Log::Warning("[Velmora] 衣柜记录超过 " + std::to_string(SlotCount) + " 个，已跳过：" +
                             Quoted(r.id));
                continue;
            }
            records.push_back(std::move(r));
        }
    bool damaged = !missing && (!file || !problems.empty());
    if (!missing && !damaged) {
        if (!cut) SweepUnlisted();
        return;
    }
    // Not read whole: what is on disk keeps its place. A damaged index is kept aside before any
    // write replaces it, and the whole slots no index lists come back after its records.
    if (damaged && !KeepDamagedIndex(index, file.has_value())) return;
    for (std::string& id : UnlistedSlots(seen)) {
        if (static_cast<int>(records.size()) == SlotCount) break;
        Log::Warning("[Velmora] 衣柜找回没记录的存档：" + id);
        records.push_back({std::move(id), false});
    }
    if (seen.empty() && static_cast<int>(records.size()) < SlotCount) // nothing read: as at a first start
        records.push_back({BuiltinId, true});
    WriteIndex();
}

bool SaveMaletaHistory::KeepDamagedIndex(const std::filesystem::path& index, bool readInPart) {
    std::filesystem::path aside = index;
    aside += std::string(DamagedMark) + DateTime::LocalStampNow();
    Result<void> kept = Fail("");
    if (readInPart) {
        kept = Files::Copy(index, aside); // the records read stay in use meanwhile
    } else {
        std::error_code ec;
        std::filesystem::rename(index, aside, ec);
        kept = ec ? Result<void>(Fail(ec.message())) : Result<void>();
    }
    if (!kept) {
        Log::Warning("[Velmora] 衣柜列表没能另存：" + kept.Error());
        indexHeld = true; // never written over without the records it holds
        return false;
    }
    Log::Warning("[Velmora] 衣柜列表已另存：" + aside.filename().string());
    return true;
}

std::vector<std::string> SaveMaletaHistory::UnlistedSlots(const std::unordered_set<std::string>& listed) {
    // Whole slots only (their manifest is written after the pictures), newest first.
    std::vector<std::pair<std::filesystem::file_time_type, std::string>> found;
    std::error_code ec;
    for (const std::string& id : Files::ListFolders(Root())) {
        std::filesystem::path manifest = Root() / id / ImportedSave::ManifestName;
        if (!IsGuidText(id) || listed.count(id) || StoreFiles::IsLink(Root() / id) ||
            !std::filesystem::is_regular_file(std::filesystem::symlink_status(manifest, ec)))
            continue;
        found.emplace_back(std::filesystem::last_write_time(manifest, ec), id);
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::string> ids;
    for (auto& [time, id] : found)
        ids.push_back(std::move(id));
    return ids;
}

void SaveMaletaHistory::SweepUnlisted() {
    // Only after a whole read, and never while a damaged index kept aside may still name a slot.
    std::filesystem::path root = Root();
    if (HasDamagedIndex(root)) return;
    std::unordered_set<std::string> listed;
    for (const MaletaRecord& r : records)
        listed.insert(r.id);
    std::error_code ec;
    for (std::filesystem::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        std::error_code typeEc;
        auto type = it->symlink_status(typeEc).type();
        if (typeEc || !IsGuidText(name) || listed.count(name)) continue;
        // A save cut off before its record was written; a link goes as a link.
        Result<void> gone = type == std::filesystem::file_type::directory ? Files::DeleteFolder(it->path())
                            : type == std::filesystem::file_type::symlink ? Files::DeleteFile(it->path())
                                                                          : Result<void>();
        if (gone) Log::Info("[Velmora] 清掉没记录的衣柜文件夹：" + name);
    }
    (void)Files::RemoveStaleTemporaries(root, std::filesystem::file_time_type::clock::now(), false);
}

bool SaveMaletaHistory::WriteIndex() {
    if (indexHeld) {
        Log::Warning("[Velmora] 储存衣柜失败：衣柜列表坏了，没能另存，先不改写");
        return false;
    }
    MaletaFile file{records};
    Result<void> result = Files::CreateFolder(Root());
    if (result) result = Files::WriteText(IndexPath(), JsonRecord::Write(file));
    if (!result) Log::Warning("[Velmora] 储存衣柜失败：" + result.Error());
    return result.Ok();
}

bool SaveMaletaHistory::HasRoom() const {
    int count = static_cast<int>(records.size());
    return count < SlotCount && count < static_cast<int>(slots.size());
}

int SaveMaletaHistory::CaptureSize(const Avatar::BodyAvatar& avatar) {
    Vector2 size = avatar.GetObject().Rect().Size();
    float side = std::nearbyint(std::max(size.x, size.y));
    if (!(side >= PreviewSize)) return PreviewSize; // NaN included
    return static_cast<int>(std::min(side, 1024.0f));
}

std::vector<std::uint8_t> SaveMaletaHistory::FitPreview(std::vector<std::uint8_t> png) {
    if (png.empty()) return png;
    Result<PngImage> decoded = Png::Decode(png);
    if (!decoded) return png;
    PngImage& picture = decoded.Value();
    if (picture.width == PreviewSize && picture.height == PreviewSize) return png;
    std::vector<std::uint8_t> fitted =
        PreviewPng(PixelReadback::Pixels{std::move(picture.pixels), picture.width, picture.height, false});
    return fitted.empty() ? png : fitted;
}

std::vector<std::uint8_t> SaveMaletaHistory::PreviewPng(PixelReadback::Pixels pixels) {
    if (pixels.premultiplied) PixelReadback::ToStraightAlpha(pixels.pixels);
    if (pixels.width == PreviewSize && pixels.height == PreviewSize)
        return Png::Encode(pixels.pixels, PreviewSize, PreviewSize).ValueOr({});
    std::vector<Color32> small =
        ImageResize::Bilinear(pixels.pixels, pixels.width, pixels.height, PreviewSize, PreviewSize);
    if (small.empty()) return {};
    return Png::Encode(small, PreviewSize, PreviewSize).ValueOr({});
}

Routine SaveMaletaHistory::SaveCurrent() {
    // This may run on the runner: reach the page through a handle after every wait.
    Handle<SaveMaletaHistory> self = HandleAs<SaveMaletaHistory>();
    saving = true;
    struct Busy {
        Handle<SaveMaletaHistory> page;
        ~Busy() {
            if (SaveMaletaHistory* p = page.Get()) p->saving = false;
        }
    } busy{self};

    Avatar::BodyAvatar* avatar = FindAvatar(GetScene());
    if (!avatar || slots.empty()) co_return;
    Data::OutfitSnapshot outfit = avatar->CaptureOutfit();
    // What is kept is the wardrobe at the press: nothing done during the capture changes it.
    std::string id = Guid::NewText();
    std::filesystem::path folder = SlotFolder(id);
    std::optional<ImportedSave::SnapshotPlan> plan = ImportedSave::Get().PlanPlayerSnapshot(folder, &outfit);
    if (!plan) {
        AndroidImageSaver::Toast("请先导入模板");
        co_return;
    }
    AvatarTransparentExporter::FrameCapture capture;
    try {
        int side = CaptureSize(*avatar);
        capture = AvatarTransparentExporter::BeginCapture(avatar, "", side, side);
    } catch (const std::exception& e) {
        Log::Warning(std::string("[Velmora] 储存预览失败：") + e.what());
        co_return;
    }
    co_await NextFrame{};
    co_await EndOfFrame{}; // drawn by this frame's render phase
    // The read-back is collected frames later; the preview and the file copies are made on a
    // worker, so no frame waits for the GPU or the disk.
    auto pixels = std::make_shared<PixelReadback::Pixels>();
    try {
        capture.StartRead();
        while (!capture.ReadReady())
            co_await NextFrame{};
        *pixels = capture.TakePixels();
    } catch (const std::exception& e) {
        capture.Dispose();
        Log::Warning(std::string("[Velmora] 储存预览失败：") + e.what());
        co_return;
    }
    capture.Dispose();

    SaveMaletaHistory* page = self.Get();
    if (!page) co_return;
    if (!page->HasRoom()) {
        page->SetChange(ChangeFull);
        co_return;
    }
    AndroidImageSaver::Toast(SavingToast);
    co_await NextFrame{};
    if (!(page = self.Get())) co_return;

    std::string failure;
    {
        auto job = WorkerJob::Start([plan = std::move(*plan), pixels]() -> std::string {
            if (Result<void> r = StoreFiles::WriteSnapshot(plan); !r) return r.Error();
            std::vector<std::uint8_t> preview = PreviewPng(std::move(*pixels));
            if (preview.empty()) return {};
            Result<void> written = Files::WriteBytes(plan.folder / PreviewName, preview);
            return written.Ok() ? std::string() : written.Error();
        });
        // Stopped before the files are written: no record will name the folder, so it goes.
        WorkerJob::Waiter wait(job, [folder] { (void)Files::DeleteFolder(folder); });
        while (!job->Done())
            co_await NextFrame{};
        failure = job->Error();
    }
    if (!(page = self.Get())) {
        (void)Files::DeleteFolder(folder);
        co_return;
    }
    if (failure.empty()) {
        page->records.insert(page->records.begin(), MaletaRecord{id, false});
        if (!page->WriteIndex()) {
            page->records.erase(page->records.begin());
            failure = "写不了衣柜列表";
        }
    }
    if (!failure.empty()) {
        Log::Warning("[Velmora] 储存衣柜失败：" + failure);
        AndroidImageSaver::Toast("储存失败");
        // A half-written folder of this save is ours alone: it goes, so a full disk leaves no litter.
        (void)Files::DeleteFolder(folder);
        co_return;
    }
    page->Paint();
    page->SetChange(ChangeHome);
}

int SaveMaletaHistory::SelectedIndex() const {
    Button* slot = selected.Get();
    if (!slot) return -1;
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (slots[i].Get() == slot) return i < records.size() ? static_cast<int>(i) : -1;
    return -1;
}

void SaveMaletaHistory::Open() {
    int index = SelectedIndex();
    if (index < 0) return;
    // A save still copying reads the working store: it is not replaced under it.
    if (saving) {
        AndroidImageSaver::Toast(SavingToast);
        return;
    }
    if (auto* audio = Audio::VelmoraAudio::Get()) audio->PlayConfirm();
    Avatar::BodyAvatar* avatar = FindAvatar(GetScene());
    auto* wardrobe = GetScene().FindComponent<Wardrobe::WardrobeController>(Inactive::Include);
    const MaletaRecord& record = records[index];
    if (record.builtin) {
        ImportedSave::Get().UseBuiltin();
        Character().ResetToDefaultOutfit();
    } else {
        std::filesystem::path folder = SlotFolder(record.id);
        std::optional<Data::OutfitSnapshot> outfit = StoreFiles::ReadSnapshotOutfit(folder);
        // A slot whose folder or manifest is gone or bad is refused; the working wardrobe stays.
        std::string why;
        if (StoreFiles::IsLink(folder)) {
            Log::Warning("[Velmora] 衣柜文件夹是链接，不打开：" + Quoted(record.id));
            why = "a link";
        }
        if (why.empty())
            if (Result<void> used = ImportedSave::Get().UseSnapshot(folder); !used) why = used.Error();
        if (!why.empty()) {
            AndroidImageSaver::Toast(OpenFailure(why));
            return;
        }
        if (avatar && outfit) avatar->ApplyOutfit(&*outfit, wardrobe ? wardrobe->Catalog() : nullptr);
    }
    // The grid shows the wardrobe it opened (and the outfit put on with it) by itself, late in the
    // frame, once the store has told it.
    PadHost::Close();
}

void SaveMaletaHistory::Delete() {
    int index = SelectedIndex();
    if (index < 0) return;
    if (auto* audio = Audio::VelmoraAudio::Get()) audio->PlayDelete();
    MaletaRecord record = records[index];
    records.erase(records.begin() + index);
    // The record leaves the index before the folder goes: cut off in between, the folder is
    // unlisted litter for the next start, never a listed slot with half its files. While the
    // index cannot be written the folder stays, and so does the slot at the next start.
    if (!WriteIndex()) {
        SaveTrouble::Tell();
    } else if (!record.builtin) {
        std::filesystem::path folder = SlotFolder(record.id);
        std::error_code ec;
        if (std::filesystem::exists(std::filesystem::symlink_status(folder, ec)))
            if (Result<void> gone = Files::DeleteFolder(folder); !gone)
                Log::Warning("[Velmora] 删除衣柜失败：" + gone.Error());
    }
    Paint();
    ClearSelection();
}

} // namespace Velmora::Actions
