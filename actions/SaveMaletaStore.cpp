// The suitcase's files and the operations on its records.
#include <algorithm>
#include <cmath>
#include <exception>
#include <unordered_set>

#include "actions/ActiveAvatarBinder.h"
#include "actions/AndroidImageSaver.h"
#include "actions/AvatarTransparentExporter.h"
#include "actions/SaveMaletaHistory.h"
#include "audio/VelmoraAudio.h"
#include "avatar/BodyAvatar.h"
#include "import/ImportedSave.h"
#include "pad/PadHost.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/host/WorkerJob.h"
#include "platform/image/ImageResize.h"
#include "platform/image/Png.h"
#include "platform/io/Files.h"
#include "platform/io/Folders.h"
#include "platform/io/Guid.h"
#include "platform/io/JsonRecord.h"
#include "wardrobe/WardrobeController.h"

namespace Velmora::Actions {

using namespace Platform;
using Import::ImportedSave;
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

Avatar::BodyAvatar* FindAvatar(Scene& scene) {
    if (auto* binder = Avatar::ActiveAvatarBinder::Find())
        if (Avatar::BodyAvatar* avatar = binder->ActiveAvatar()) return avatar;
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

void SaveMaletaHistory::BuiltinOnly() {
    records.clear();
    records.push_back({BuiltinId, true});
}

void SaveMaletaHistory::LoadRecords() {
    records.clear();
    std::filesystem::path index = IndexPath();
    if (!Files::Exists(index)) {
        BuiltinOnly();
        WriteIndex();
        return;
    }
    std::string error;
    auto text = Files::ReadText(index);
    std::optional<MaletaFile> file;
    if (!text) {
        error = text.Error();
    } else {
        auto read = JsonRecord::Read<MaletaFile>(text.Value());
        // A value of the wrong kind would drop records silently: the index counts as unreadable.
        if (!read)
            error = read.Error();
        else if (!read.Value().problems.empty())
            error = read.Value().problems.front();
        else
            file = std::move(read.Value().record);
    }
    if (!error.empty()) {
        Log::Warning("[Velmora] 读衣柜列表失败：" + error);
        BuiltinOnly();
        return;
    }
    if (!file) return;
    std::unordered_set<std::string> seen;
    for (MaletaRecord& r : file->slots) {
        // Ids name folders that Open replaces the store from and Delete removes: only ours pass,
        // and once each.
        if (!IsValidRecord(r) || !seen.insert(r.id).second) {
            Log::Warning("[Velmora] 衣柜记录无效，已跳过：" + Quoted(r.id));
            continue;
        }
        if (static_cast<int>(records.size()) == SlotCount) {
            Log::Warning("[Velmora] 衣柜记录超过 " + std::to_string(SlotCount) + " 个，已跳过：" +
                         Quoted(r.id));
            continue;
        }
        records.push_back(std::move(r));
    }
}

bool SaveMaletaHistory::WriteIndex() {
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
    Avatar::OutfitSnapshot outfit = avatar->CaptureOutfit();
    // What is kept is the wardrobe at the press: nothing done during the capture changes it.
    std::string id = Guid::NewText();
    std::filesystem::path folder = SlotFolder(id);
    std::optional<ImportedSave::SnapshotPlan> plan = ImportedSave::PlanPlayerSnapshot(folder, &outfit);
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
            if (std::string error = ImportedSave::WriteSnapshot(plan); !error.empty()) return error;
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
    auto* binder = Avatar::ActiveAvatarBinder::Find();
    Avatar::BodyAvatar* avatar = FindAvatar(GetScene());
    auto* wardrobe = GetScene().FindComponent<Wardrobe::WardrobeController>(Inactive::Include);
    const MaletaRecord& record = records[index];
    if (record.builtin) {
        ImportedSave::UseBuiltin();
        if (binder) binder->ResetToDefaultOutfit();
    } else {
        std::filesystem::path folder = SlotFolder(record.id);
        std::optional<Avatar::OutfitSnapshot> outfit = ImportedSave::ReadSnapshotOutfit(folder);
        // A slot whose folder or manifest is gone or bad is refused; the working wardrobe stays.
        if (!ImportedSave::UseSnapshot(folder)) {
            AndroidImageSaver::Toast("打不开这个衣柜");
            return;
        }
        if (avatar && outfit) avatar->ApplyOutfit(&*outfit, wardrobe ? wardrobe->Catalog() : nullptr);
    }
    if (wardrobe) {
        wardrobe->RebuildPlots();
        wardrobe->RefreshTagButtons();
    }
    PadHost::Close();
}

void SaveMaletaHistory::Delete() {
    int index = SelectedIndex();
    if (index < 0) return;
    if (auto* audio = Audio::VelmoraAudio::Get()) audio->PlayDelete();
    MaletaRecord record = records[index];
    records.erase(records.begin() + index);
    if (!record.builtin) {
        std::filesystem::path folder = SlotFolder(record.id);
        if (Files::Exists(folder))
            if (Result<void> gone = Files::DeleteFolder(folder); !gone)
                Log::Warning("[Velmora] 删除衣柜失败：" + gone.Error());
    }
    WriteIndex();
    Paint();
    ClearSelection();
}

} // namespace Velmora::Actions
