// The import routes of the pad: picked file to stored items, with the progress bar.
#include <algorithm>

#include "audio/VelmoraAudio.h"
#include "avatar/BodyAvatar.h"
#include "import/AndroidFileDialog.h"
#include "import/ImportedSave.h"
#include "import/ImportedWardrobe.h"
#include "import/PlayerImportButton.h"
#include "import/layered/TemplateSheet.h"
#include "platform/core/Ascii.h"
#include "platform/core/Log.h"
#include "platform/core/Memory.h"
#include "platform/core/Scene.h"
#include "platform/host/Host.h"
#include "platform/host/PickActivity.h"
#include "platform/host/WorkerJob.h"
#include "platform/image/Png.h"
#include "platform/io/Files.h"
#include "platform/io/Folders.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Velmora::Import {

using Platform::Handle;
using Platform::Inactive;
using Platform::Object;
using Platform::Sprite;

// A PSD route's busy flag and bar: whatever way the route ends (finished, failed, or stopped
// with its object), the pad is usable again.
struct PlayerImportButton::RouteGuard {
    // Only dereferenced after `self` has shown the object is still alive, because the guard lives
    // in a coroutine frame that can outlast the pad.
    PlayerImportButton* owner;
    Handle<PlayerImportButton> self;
    // Set by a route that has shown its own result. While it is false, the destructor treats the
    // route as stopped midway and shows Interrupted.
    bool done = false;
    explicit RouteGuard(PlayerImportButton* p) : owner(p), self(p->HandleAs<PlayerImportButton>()) {
        // Set as soon as the route starts, before its first wait, so HandlePickedFile turns down a
        // second file from then on.
        p->busy = true;
    }
    ~RouteGuard() {
        // A finished route has already cleaned up, and with the pad gone there is nothing left to
        // reset.
        if (done || !self.Get()) return;
        owner->EndProgressUi();
        owner->busy = false;
        owner->SetChoose(Interrupted);
    }
};

namespace {

// The io text helpers share their namespace's name with the label class, so the two are never
// included together here.
bool EndsWithNoCase(const std::string& text, std::string_view suffix) {
    // Only `text` is lowered, so `suffix` must be given in lower case: "A.PNG" matches ".png", but
    // nothing ending in letters would match ".PNG".
    if (text.size() < suffix.size()) return false;
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        if (Platform::AsciiLower(text[text.size() - suffix.size() + i]) != suffix[i]) return false;
    }
    return true;
}

// The player reads the message; the log also gets the system's own reason behind a file failure.
std::string FailureText(const std::exception& e, const Object* context) {
    // The returned text lacks the PsdUnreadable opening, which FinishRoute adds for the player;
    // only the log line gets it here. A PsdError's own text is shown as it is, while other
    // exceptions are wrapped in a general sentence.
    std::string text, detail;
    if (dynamic_cast<const std::bad_alloc*>(&e)) {
        text = "内存不够。";
    } else if (auto* psd = dynamic_cast<const PsdError*>(&e)) {
        text = e.what();
        detail = psd->Detail();
    } else {
        text = std::string("出错了（") + e.what() + "）";
    }
    Platform::Log::Warning(std::string("[Import] ") + PlayerImportButton::PsdUnreadable + text +
                               (detail.empty() ? "" : "（" + detail + "）"),
                           context);
    return text;
}

} // namespace

// Takes three kinds of message: empty for no file, "error:" followed by a text to show, or the
// path of the picked file. A path is either handed to a route that matches the current step or
// released here.
void PlayerImportButton::HandlePickedFile(const std::string& message) {
    if (message.empty()) return;
    // The prefix is six characters long, hence substr(6). While a route is running the error is
    // dropped, so that it does not replace the progress text.
    if (message.rfind("error:", 0) == 0) {
        if (!busy) SetChoose(message.substr(6));
        return;
    }
    // An answer that is not acted on leaves no copy of the picked file behind.
    if (busy || (step != Step::Auto && step != Step::Manual && step != Step::PictureCategory)) {
        if (!busy)
            if (auto* a = Audio::VelmoraAudio::Get()) a->PlayPopup();
        ReleaseWebFile(message);
        return;
    }
    if (auto* a = Audio::VelmoraAudio::Get()) a->PlayPopup();
    switch (step) {
    case Step::Auto:
        StartRoutine(ImportTemplate(message));
        break;
    case Step::Manual:
        // The empty tag makes the route work out a tag for each garment from its PSD group names.
        StartRoutine(ImportGrouped(message, "", manualEachLayer));
        break;
    case Step::PictureCategory:
        ImportFromPath(message);
        break;
    default:
        break; // answered above
    }
}

// The extension alone picks the route. In both cases the result goes under `chosenTag`, and a PSD
// is split with eachLayer set to true. For any other extension no route runs, so the copy is
// released here.
void PlayerImportButton::ImportFromPath(const std::string& path) {
    if (EndsWithNoCase(path, ".png")) {
        StartRoutine(ImportMergedPicture(path));
    } else if (EndsWithNoCase(path, ".psd")) {
        StartRoutine(ImportGrouped(path, chosenTag, true));
    } else {
        ReleaseWebFile(path);
        SetChoose(PickPsdOrPng);
    }
}

// Counts layers, not distinct numbers: two layers carrying the same mapped number add two to the
// result.
int PlayerImportButton::CountMatched(const PsdDocument& doc, const TemplateLayerMap::Map& map) {
    int n = 0, number;
    for (const PsdLayerInfo& l : doc.Layers())
        if (TemplateLayerMap::TryParseLayerNumber(l.Name, number) && map.count(number)) ++n;
    return n;
}

// Tries the numbered layer map first and the template library second. `path` is taken by value
// because the coroutine goes on after the caller's string may be gone. Whatever happens in the
// middle, the route ends in FinishRoute with a failure text, a fixed text or a list of items.
Platform::Routine PlayerImportButton::ImportTemplate(std::string path) {
    RouteGuard guard(this);
    ImportedSave::Get().EnsureLoaded();
    BeginProgressUi();
    SetChoose(Importing);
    // Read before the first wait, so a store change in any later frame shows up as a different
    // number.
    const int epoch = ImportedSave::Get().Epoch();
    // Gives the bar and the text one frame to appear before the document is opened on this thread.
    co_await Platform::NextFrame{};

    std::unique_ptr<PsdDocument> doc;
    std::string failure, fixedText;
    PsdClothingBuilder::Items items;
    std::unique_ptr<ImportProgress> progress = NewProgress();
    // The builders poll this between layers and while waiting, so a changed store ends the work
    // early instead of after the last layer.
    progress->Cancelled = [epoch] { return ImportedSave::Get().Epoch() != epoch; };
    std::vector<TemplateSheet> found;
    std::vector<PsdGarment> garments;
    // An open failure arrives as a value, while later read failures arrive as exceptions. Both end
    // up in `failure`.
    if (PsdDocument::Opened opened = PsdDocument::Open(path); !opened) {
        failure = FailureText(opened.Error(), &GetObject());
    } else {
        try {
            doc = std::move(opened).Value();
            const TemplateLayerMap::Map& map = TemplateLayerMap::Load();
            // Enough numbered layers mean the document follows the map directly. Below that
            // threshold it is compared with the stored templates, and the first match rebuilds the
            // garments.
            if (CountMatched(*doc, map) >= TemplateLayerMap::SuccessMatchedLayers) {
                ResolveTargets();
                co_await PsdClothingBuilder::FromTemplate(
                    doc.get(), &map, ImportedSave::Get().EnsureRegistry(), &items, progress.get(),
                    [this](const std::string& l) { return LayerToTagName(l); });
            } else {
                co_await TemplateLibrary::Match(doc.get(), &found);
                if (found.empty()) {
                    fixedText = NoMatch;
                } else {
                    ResolveTargets();
                    garments = found.front().Rebuild(*doc);
                    // The empty tag leaves each garment to be sorted by its group names, as in the
                    // manual route.
                    co_await BuildGroupedItems(&garments, doc.get(), "", &items, progress.get());
                }
            }
        } catch (const std::exception& e) {
            failure = FailureText(e, &GetObject());
        }
    }
    // Garments hold raw layer pointers, so they go before the document. Both go before
    // FinishRoute, whose memory collection can then return their blocks.
    garments.clear();
    doc.reset();
    FinishRoute(&guard, path, items, {failure, fixedText, NoMatch, true, false}, epoch, *progress);
}

// Builds garments from the PSD's own groups. A non-empty `tagName` puts them all under that tag;
// an empty one lets MatchGroupTag decide for each garment. `eachLayer` is passed on to
// PsdGroups::Collect.
Platform::Routine PlayerImportButton::ImportGrouped(std::string path, std::string tagName, bool eachLayer) {
    RouteGuard guard(this);
    ImportedSave::Get().EnsureLoaded();
    BeginProgressUi();
    // Must follow BeginProgressUi, which hides the icon and clears the last shown tag.
    if (!tagName.empty()) SetProgressIcon(tagName);
    SetChoose(Importing);
    const int epoch = ImportedSave::Get().Epoch();
    co_await Platform::NextFrame{};

    std::unique_ptr<PsdDocument> doc;
    std::string failure, fixedText;
    PsdClothingBuilder::Items items;
    std::unique_ptr<ImportProgress> progress = NewProgress();
    progress->Cancelled = [epoch] { return ImportedSave::Get().Epoch() != epoch; };
    std::vector<PsdGarment> garments;
    if (PsdDocument::Opened opened = PsdDocument::Open(path); !opened) {
        failure = FailureText(opened.Error(), &GetObject());
    } else {
        try {
            doc = std::move(opened).Value();
            garments = PsdGroups::Collect(*doc, eachLayer);
            // With a fixed text set, FinishRoute shows it and never reaches the general text for
            // an empty result.
            if (garments.empty()) {
                fixedText = NoLayers;
            } else {
                ResolveTargets();
                co_await BuildGroupedItems(&garments, doc.get(), tagName, &items, progress.get());
            }
        } catch (const std::exception& e) {
            failure = FailureText(e, &GetObject());
        }
    }
    garments.clear();
    doc.reset();
    FinishRoute(
        &guard, path, items,
        {failure, fixedText, "这份 PSD 里没有能做成衣服的图层（整块铺满的底色图层会被跳过）。", false, true},
        epoch, *progress);
}

// The common end of the routes: choose one message, register or discard the items, then free the
// pad. The order of the tests matters, since a failure outranks whatever was built, and a changed
// store outranks lost pictures as the reason for an empty list.
void PlayerImportButton::FinishRoute(RouteGuard* guard, const std::string& path,
                                     PsdClothingBuilder::Items& items, const RouteEnd& end, int epoch,
                                     const ImportProgress& progress) {
    ReleaseWebFile(path);
    // The route's large blocks, which the process keeps while layers come and go, go back now.
    Platform::Memory::CollectReleased();
    std::string message;
    if (!end.failure.empty()) {
        // Items finished before the exception already have stored pictures, so they are discarded
        // rather than left without an owner.
        ImportedSave::Get().Discard(items);
        message = PsdUnreadable + end.failure;
    } else if (!end.fixedText.empty()) {
        message = end.fixedText;
    } else if (!items.empty()) {
        // `templateIds` answers both questions for Register. Template items carry ids fixed by the
        // map, so the same id can come back on a later import, while the other routes take new
        // serial numbers.
        message = Register(items, end.templateIds, end.templateIds, epoch, progress);
    } else if (ImportedSave::Get().Epoch() != epoch) {
        // A cancelled builder can leave the list empty, so the changed store is named here before
        // the pictures are blamed. If some items were built before the cancel, Register makes the
        // same check.
        message = StoreChanged;
    } else if (progress.NotStored > 0) {
        // Nothing built because the store could not write: the store's own message.
        message = ImportedSave::StoragePrompt;
    } else if (progress.Lost > 0) {
        message = "图层没能做成图片（太大的图层会被跳过），没有导入衣服。";
    } else {
        message = end.emptyText;
    }
    // From here the guard's destructor does nothing, so it cannot replace the message chosen above
    // with Interrupted.
    if (guard) guard->done = true;
    EndProgressUi();
    busy = false;
    // Register reports a partial success with a text that starts with "导入了". That prefix is what
    // separates it from an error here, so the two places must keep the same wording.
    if (!message.empty() && message.rfind("导入了", 0) != 0) {
        SetChoose(message);
        return;
    }
    std::size_t mismatches = end.mismatches ? PsdGroups::Mismatches().size() : 0;
    MarkFinished();
    // Comes after MarkFinished, which writes SureDone into the same label and would otherwise hide
    // the count of lost pictures.
    if (!message.empty()) SetChoose(message);
    if (mismatches >= 1) {
        // The caution takes the place of the tag page and lists the layers from
        // PsdGroups::Mismatches. Only a route that set `mismatches` gets here.
        SetNamed("PageTag", false);
        if (Platform::Text* t = cautionLabel.Get()) t->text = MismatchText();
        if (Object* o = caution.Get()) o->SetActive(true);
    }
}

// Sorts the garments into one bucket per clothing layer and builds the buckets in turn. The
// pointers belong to the awaiting route's frame, which has to stay alive until this returns.
Platform::Routine PlayerImportButton::BuildGroupedItems(const std::vector<PsdGarment>* garments,
                                                        PsdDocument* doc, std::string tagName,
                                                        PsdClothingBuilder::Items* items,
                                                        ImportProgress* progress) {
    if (!garments || !doc || !items) co_return;
    std::vector<std::pair<std::string, std::vector<PsdGarment>>> buckets;
    for (const PsdGarment& g : *garments) {
        std::string tag = tagName.empty() ? MatchGroupTag(&g) : tagName;
        // Garments that match no tag go to layer "QJ"; otherwise the group name helps choose among
        // the layers of a tag.
        std::string layer =
            tag == UnsortedTag ? "QJ" : PsdClothingBuilder::LayerForTag(catalog.Get(), tag, g.GroupName);
        // A linear search keeps the buckets in the order their layers first appear, and that is
        // the order in which items are built.
        auto it = std::find_if(buckets.begin(), buckets.end(), [&](auto& b) { return b.first == layer; });
        if (it == buckets.end()) it = buckets.insert(buckets.end(), {layer, {}});
        it->second.push_back(g);
    }
    if (progress) {
        // Counted over all the buckets, so the bar fills once for the whole route. The minimum of
        // 1 keeps the later division away from zero.
        progress->Total = std::max(1, PsdClothingBuilder::CountLayers(garments));
        progress->Done = 0;
        if (progress->Changed) progress->Changed(tagName, 0, progress->Total);
    }
    ImportedWardrobe* registry = ImportedSave::Get().EnsureRegistry();
    std::function<std::string(const PsdGarment&)> resolve;
    if (tagName.empty()) resolve = [this](const PsdGarment& g) { return MatchGroupTag(&g); };
    for (auto& [layer, bucket] : buckets) {
        std::string prefix = layer + "_m";
        // Each bucket has its own prefix, so serials cannot clash between buckets. With layer "QJ"
        // and a first serial of 5, the items become "QJ_m5", "QJ_m6" and so on.
        std::int64_t first = registry ? ImportedSave::Get().NextSerial(prefix) : 1;
        co_await PsdClothingBuilder::FromGarments(doc, &bucket, layer, prefix, registry, first, items,
                                                  tagName, resolve, progress);
        // Buckets already finished stay in `items`; Register or FinishRoute discards them once the
        // route ends.
        if (progress && progress->IsCancelled()) co_return;
    }
}

// Returns an empty text for a full success, a "导入了" text when some pictures were lost, and
// StoreChanged when nothing was kept. The avatar is passed along only when `reequip` is set.
std::string PlayerImportButton::Register(PsdClothingBuilder::Items& items, bool reequip, bool forgetDeleted,
                                         int epoch, const ImportProgress& progress) {
    // A suitcase opened, the wardrobe cleared or an item deleted meanwhile: the pictures this
    // route took may be gone, so nothing of it is kept.
    if (ImportedSave::Get().Epoch() != epoch) {
        ImportedSave::Get().Discard(items);
        return StoreChanged;
    }
    ImportedSave::Get().ImportItems(items, forgetDeleted, reequip ? avatar.Get() : nullptr);
    ImportedSave::Get().RequestFullWrite();
    // Items are registered even when some of their pictures are missing, so the message gives both
    // numbers.
    if (progress.Lost > 0)
        return "导入了 " + std::to_string(items.size()) + " 件，有 " + std::to_string(progress.Lost) +
               " 张图没能做成图片或存到本地。";
    return {};
}

// What the picture route's worker read and decoded.
struct PlayerImportButton::PickedPicture {
    // Has three states: empty until the read is tried, then either an error or the bytes.
    std::optional<Platform::Result<std::vector<std::uint8_t>>> bytes;
    // Stays empty when the read failed, because decoding is only tried on bytes that arrived.
    std::optional<Platform::Result<Platform::PngImage>> image;
};

namespace {

// A picture handed to the store's background write that the route has not collected: when the
// route stops first, its file goes.
struct Uncollected {
    // Null once the route has collected the picture, which turns the destructor into a no-op.
    ImportedSave::PendingRef pending;
    ~Uncollected() {
        if (pending) ImportedSave::Get().Abandon(pending);
    }
};

} // namespace

// A large picture costs a long decode and a longer encode: both run on workers while frames go
// on, and only the texture and the item are made on the main thread.
Platform::Routine PlayerImportButton::ImportMergedPicture(std::string path) {
    RouteGuard guard(this);
    SetChoose(Importing);
    const int epoch = ImportedSave::Get().Epoch();
    // Shared with the worker, so the data stays valid for it even if the route is stopped before
    // the job ends.
    auto picked = std::make_shared<PickedPicture>();
    {
        auto job = Platform::WorkerJob::Start([picked, path]() -> std::string {
            picked->bytes = Platform::Files::ReadBytes(path);
            if (*picked->bytes) picked->image = Platform::Png::Decode(picked->bytes->Value());
            return {};
        });
        Platform::WorkerJob::Waiter waiter(job, {});
        // `picked` is not read before the job is done, so the route and the worker do not use it
        // at the same time.
        while (!job->Done())
            co_await Platform::NextFrame{};
    }
    // The bytes are in memory by now, so the copy can go whatever the decode gave. FinishRoute is
    // later given an empty path and has no file to release.
    ReleaseWebFile(path);
    Platform::Result<Handle<Sprite>> made = MakePictureSprite(*picked);
    // Ends the route's hold on the file bytes and the decoded pixels before the encode starts.
    picked.reset();
    if (!made) {
        // Nothing has been built or stored yet, so the route ends by hand instead of through
        // FinishRoute. `done` keeps the guard from replacing the error with Interrupted.
        guard.done = true;
        busy = false;
        SetChoose(made.Error());
        co_return;
    }
    Handle<Sprite> sprite = std::move(made).Value();
    ResolveTargets();
    ImportedSave::Get().EnsureLoaded();
    ImportedWardrobe* registry = ImportedSave::Get().EnsureRegistry();
    std::string layer = PsdClothingBuilder::LayerForTag(catalog.Get(), chosenTag, "");
    auto item = std::make_shared<Data::ClothingItem>();
    item->layerName = layer;
    // The "_p" prefix keeps single pictures on a number series apart from the "_m" items of the
    // grouped route.
    item->itemId = layer + "_p" + std::to_string(registry ? ImportedSave::Get().NextSerial(layer + "_p") : 1);
    item->tintable = true;
    item->presetColor = {1, 1, 1, 1};
    PsdClothingBuilder::Items items;
    ImportProgress progress;
    Uncollected taken{ImportedSave::Get().TakeInBackground(sprite)};
    if (taken.pending) {
        while (!taken.pending->Done())
            co_await Platform::NextFrame{};
    } else {
        // The store did not take the sprite, so it is still the route's to drop.
        ImportedSave::Get().DropSprite(sprite);
    }
    // The exchange empties `taken.pending` before the picture is collected, so the guard object
    // cannot abandon a file that an item now uses.
    if (ImportedSave::PictureRef picture =
            ImportedSave::Get().Collect(std::exchange(taken.pending, nullptr))) {
        ImportedSave::Get().Attach(item.get(), picture, nullptr, nullptr, nullptr, nullptr);
        items.push_back(std::move(item));
    } else {
        // Without its picture the item would be registered invisible: say why instead.
        ++progress.Lost;
        // NotStored is tested before Lost in FinishRoute, so the player sees the store's own
        // message.
        ++progress.NotStored;
    }
    FinishRoute(&guard, "", items, {"", "", PictureUnreadable, false, false}, epoch, progress);
}

// Turns the worker's result into a sprite, or into the text to show. It creates a texture, so it
// runs on the main thread after the job is done.
Platform::Result<Handle<Sprite>> PlayerImportButton::MakePictureSprite(PickedPicture& picked) {
    if (!picked.bytes || !*picked.bytes) {
        if (picked.bytes) SetChoose(picked.bytes->Error());
        return Platform::Fail(PictureUnreadable);
    }
    // The file was read but not decoded; PictureProblem uses the bytes to tell an oversized
    // picture from an unreadable one.
    if (!picked.image || !*picked.image) return Platform::Fail(PictureProblem(picked.bytes->Value()));
    const Platform::PngImage& image = picked.image->Value();
    Handle<Platform::Texture> texture = Platform::Texture::Create(image.width, image.height);
    texture->SetPixels(image.pixels);
    texture->Apply();
    Handle<Sprite> sprite = Sprite::CreateFull(texture);
    float c = CanvasSize() - 1;
    float w = static_cast<float>(texture->Width()), h = static_cast<float>(texture->Height());
    // A picture smaller than the canvas on either side gets a centred frame of its own size. The
    // one pixel taken off is a tolerance: on a canvas of 888, a 500 × 900 picture gets a frame and
    // an 887 × 887 one does not.
    if (c > w || c > h) ImportedSave::Get().RememberFrame(sprite, {0, 0}, {w, h});
    return sprite;
}

// Reads only the size from the file. Unless that size is known, non-zero and over the limits, the
// general PictureUnreadable text is returned.
std::string PlayerImportButton::PictureProblem(std::span<const std::uint8_t> bytes) {
    std::optional<Platform::Png::Size> size = Platform::Png::ReadSize(bytes);
    if (!size || size->width == 0 || size->height == 0 || !Platform::Png::OverLimits(*size))
        return PictureUnreadable;
    const Platform::PngLimits limits = Platform::Png::Limits();
    std::string text =
        "这张图太大了（" + std::to_string(size->width) + " × " + std::to_string(size->height) + " 像素），";
    auto side = static_cast<std::uint32_t>(limits.maxSide);
    // The side limit is named first. A picture that breaks both limits is therefore told about its
    // sides, and the pixel limit is left for pictures whose sides are acceptable.
    if (size->width > side || size->height > side)
        return text + "每边最多 " + std::to_string(limits.maxSide) + " 像素。";
    // The limit is shown in units of ten thousand, so 40,000,000 pixels would read as 4000 万.
    return text + "最多 " + std::to_string(limits.maxPixels / 10000) + " 万像素。";
}

// The layers are square canvases as large as the avatar's own rect; its parent may be the whole
// screen, which would frame a large picture at twice the doll's size.
float PlayerImportButton::CanvasSize() {
    ResolveTargets();
    Avatar::BodyAvatar* a = avatar.Get();
    if (!a) return 888;
    Platform::Vector2 size = a->GetObject().Rect().Size();
    float side = std::max(size.x, size.y);
    // A rect of 1 or less counts as having no usable size and gets the same fallback as a missing
    // avatar.
    return side > 1 ? side : 888;
}

// Returns the catalog's own tag name rather than the text passed in. A tag without layers counts
// as no match, since no clothing layer could be chosen for it.
std::string PlayerImportButton::MatchGroupName(const std::string& name) {
    const Data::ClothingCatalog* c = catalog.Get();
    if (!c || name.empty()) return UnsortedTag;
    const Data::WardrobeTagDef* tag = c->FindTag(name);
    return tag && !tag->layers.empty() ? tag->tagName : UnsortedTag;
}

// The first group name that matches a tag wins, so the order of GroupNames decides when several
// would match.
std::string PlayerImportButton::MatchGroupTag(const PsdGarment* garment) {
    if (!garment) return UnsortedTag;
    for (const std::string& n : garment->GroupNames)
        if (std::string tag = MatchGroupName(n); tag != UnsortedTag) return tag;
    return UnsortedTag;
}

// Used for the progress icon of the template route. A layer the catalog does not know keeps its
// own name, so the result is empty only for an empty input.
std::string PlayerImportButton::LayerToTagName(const std::string& layerName) {
    if (const Data::ClothingCatalog* c = catalog.Get())
        if (const Data::WardrobeTagDef* tag = c->FindTag(layerName); tag && !tag->tagName.empty())
            return tag->tagName;
    return layerName;
}

std::string PlayerImportButton::MismatchText() {
    const auto& names = PsdGroups::Mismatches();
    std::string text = "以下图层未对齐：";
    // Lists at most ten names, so 12 mismatches show ten and then "...". The separator is put
    // before every name but the first.
    for (std::size_t i = 0; i < names.size() && i < 10; ++i)
        text += (i ? "、【" : "【") + names[i] + "】";
    if (names.size() > 10) text += "...";
    return text;
}

// Leads to the confirmation step. FinishRoute has already hidden the bar and cleared `busy`; doing
// both again changes nothing.
void PlayerImportButton::MarkFinished() {
    EndProgressUi();
    busy = false;
    finished = true;
    SetSure(sureHome);
    SetChoose(SureDone);
}

// Decides which files ReleaseWebFile may delete: those directly in the cache folder with the
// import prefix, or directly in the fixed temporary folder. Resolving the path first means ".."
// parts and links are judged by where they lead.
bool PlayerImportButton::IsOwnImportCopy(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    std::filesystem::path file = std::filesystem::weakly_canonical(path, ec);
    if (ec) return false;
    std::string name = file.filename().string();
    std::filesystem::path cache = std::filesystem::weakly_canonical(Platform::Folders::Cache(), ec);
    // When the cache folder cannot be resolved this test is skipped, and only the temporary folder
    // below can still match.
    if (!ec && file.parent_path() == cache && name.rfind("velmora-import-", 0) == 0) return true;
    return file.parent_path() == std::filesystem::path("/tmp/velmora-import") && !name.empty();
}

void PlayerImportButton::ReleaseWebFile(const std::string& path) {
    if (!IsOwnImportCopy(path)) return;
    std::error_code ec;
    // symlink_status looks at the link itself, so a link or a folder is left alone. Errors go into
    // `ec` and are dropped, because a copy that stays behind must not fail the import.
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ec)))
        std::filesystem::remove(path, ec);
}

std::string PlayerImportButton::PickFile(const std::string& title, const std::string& extension) {
    return WindowsFileDialog::OpenSingle(title, WindowsFileDialog::FilterFor(extension));
}

void PlayerImportButton::ImportChosenCategory() {
    // The dialog waits for the player, so it runs off the main thread; the copy comes back as a
    // message like the pick activity's.
    // The host's background work, unlike a detached thread, is waited for at shutdown.
    std::string target = GetObject().Name();
    // The job captures copies and not `this`, so the pad may disappear while the dialog is open.
    // The reply is addressed by object name and handed back as a function for the host to run.
    Platform::Host::RunInBackground([target, cache = Platform::Folders::Cache()]() -> std::function<void()> {
        std::string picked = PickFile("选择 PSD 或 PNG", "psd,png");
        std::string reply =
            picked.empty() ? std::string()
                           : Platform::PickActivity::Reply(Platform::ChooserAnswer::Picked(picked), cache);
        return [target, reply] { Platform::Host::SendMessage(target, "OnDesktopFilePicked", reply); };
    });
}

// ---- the progress bar

void PlayerImportButton::BindProcessBar(Object* root) {
    Object* bar = root->FindChild("ProcessBar");
    processBar = bar;
    if (!bar) return;
    if (Object* fill = bar->FindChild("ProcessBar (1)")) {
        processFill = fill;
        if (auto* image = fill->GetComponent<Platform::Image>()) {
            image->type = Platform::ImageType::Filled;
            image->fillAmount = 0;
            processFillImage = image->HandleAs<Platform::Image>();
        }
    }
    if (Object* icon = bar->FindChild("Icon")) {
        processIcon = icon;
        if (auto* image = icon->GetComponent<Platform::Image>())
            processIconImage = image->HandleAs<Platform::Image>();
    }
    // The bar stays hidden until BeginProgressUi. The reset below puts the icon at the start
    // position.
    bar->SetActive(false);
    SetProgress(0);
}

// Fills the bar through the image's fill amount, or by stretching the fill's rect when it has no
// image, and then moves the icon to the same point.
void PlayerImportButton::SetProgress(float value) {
    float v = std::clamp(value, 0.0f, 1.0f);
    progressValue = v;
    if (auto* image = processFillImage.Get()) {
        image->type = Platform::ImageType::Filled;
        image->fillAmount = v;
    } else if (Object* fill = processFill.Get()) {
        fill->Rect().anchorMin = {0, 0};
        // With zero size and offset the rect follows its anchors exactly, so at v = 0.25 it covers
        // the left quarter of the bar.
        fill->Rect().anchorMax = {v, 1};
        fill->Rect().pivot = {0, 0.5f};
        fill->Rect().anchoredPosition = {0, 0};
        fill->Rect().sizeDelta = {0, 0};
    }
    Object* icon = processIcon.Get();
    Object* bar = processBar.Get();
    if (icon && bar) {
        float w = bar->Rect().Size().x;
        // A computed width below 1 is not usable for placing the icon, so the configured width is
        // taken instead.
        if (w < 1) w = bar->Rect().sizeDelta.x;
        // Runs from minus half the width to plus half: on a bar 400 wide, 0.25 puts the icon at
        // -100.
        icon->Rect().anchoredPosition.x = (v - 0.5f) * w;
    }
}

void PlayerImportButton::BeginProgressUi() {
    HideCategoryPages();
    if (Object* o = selectPad.Get()) o->SetActive(false);
    if (Object* o = picturePage.Get()) o->SetActive(false);
    if (Platform::Text* t = choosePictureText.Get()) t->GetObject().SetActive(false);
    // Forgotten so that an import of the same category as the last one sets its icon again.
    lastProgressTag.clear();
    Object* bar = processBar.Get();
    if (bar) {
        bar->SetActive(true);
        bar->SetAsLastSibling();
    }
    SetProgress(0);
    // Hidden until SetProgressIcon finds a sprite, so the previous import's icon does not flash
    // up.
    if (auto* image = processIconImage.Get()) image->SetEnabled(false);
    BringChromeForward();
    // Repeated because BringChromeForward changes the order of the siblings, and the bar has to
    // end up in front.
    if (bar) bar->SetAsLastSibling();
}

void PlayerImportButton::EndProgressUi() {
    if (Object* bar = processBar.Get()) bar->SetActive(false);
    SetProgress(0);
    lastProgressTag.clear();
}

std::unique_ptr<ImportProgress> PlayerImportButton::NewProgress() {
    auto p = std::make_unique<ImportProgress>();
    // Captures a handle instead of `this`, so a report that arrives after the pad is gone does
    // nothing.
    p->Changed = [self = HandleAs<PlayerImportButton>()](const std::string& tag, int done, int total) {
        if (auto* b = self.Get()) b->OnImportProgress(tag, done, total);
    };
    return p;
}

void PlayerImportButton::OnImportProgress(const std::string& tag, int done, int total) {
    // 3 of 8 gives 0.375. A total of zero is treated as 1, so there is no division by zero.
    SetProgress(static_cast<float>(static_cast<double>(done) / std::max(total, 1)));
    SetProgressIcon(tag);
}

void PlayerImportButton::SetProgressIcon(const std::string& tag) {
    auto* image = processIconImage.Get();
    if (!image || tag.empty() || tag == lastProgressTag) return;
    // Remembered before the lookup, so a tag without an icon is searched once and not again for
    // each of its layers. The icon shown before it stays.
    lastProgressTag = tag;
    Handle<Sprite> sprite;
    if (TryFindTagIcon(tag, sprite)) {
        image->sprite = sprite;
        image->SetEnabled(true);
    }
}

// Tries the tag as given, then the catalog's name for it, then two general icons. `sprite` is
// empty whenever the result is false.
bool PlayerImportButton::TryFindTagIcon(const std::string& tag, Handle<Sprite>& sprite) {
    sprite = {};
    if (tag.empty()) return false;
    auto hit = [&](const std::string& key) {
        auto it = tagIcons.find(key);
        // An entry whose sprite is missing or gone counts as a miss, so the search moves on to the
        // next name.
        if (it == tagIcons.end() || !it->second.Get()) return false;
        sprite = it->second;
        return true;
    };
    if (hit(tag)) return true;
    if (const Data::ClothingCatalog* c = catalog.Get())
        if (const Data::WardrobeTagDef* t = c->FindTag(tag); t && hit(t->tagName)) return true;
    return hit("其它饰品") || hit("场景");
}

Handle<Sprite> PlayerImportButton::ReadIconSprite(Object* key) {
    Object* icon = key ? key->FindChild("Icon") : nullptr;
    auto* image = icon ? icon->GetComponent<Platform::Image>() : nullptr;
    return image ? image->sprite : Handle<Sprite>();
}

void PlayerImportButton::CollectTagIcons(Object* page) {
    if (!page) return;
    // Inactive buttons are included because the page may be hidden when the map is built. The back
    // entries are no categories and are skipped.
    for (ImportCategoryButton* key : page->GetComponentsInChildren<ImportCategoryButton>(Inactive::Include)) {
        const std::string& c = key->category;
        if (c.empty() || c == InputPadMenu::BackCategory || c == "返回") continue;
        tagIcons[c] = ReadIconSprite(&key->GetObject());
    }
    for (Object* child : page->Children()) {
        const std::string& n = child->Name();
        // Plain children only fill in names the buttons did not provide.
        if (n.empty() || n == "返回" || tagIcons.count(n)) continue;
        tagIcons[n] = ReadIconSprite(child);
    }
}

// Starts from an empty map, so no icons of an earlier page remain. Without a "PageTag" child the
// map stays empty.
void PlayerImportButton::BuildTagIconMap(Object* root) {
    tagIcons.clear();
    CollectTagIcons(root->FindChild("PageTag"));
}

} // namespace Velmora::Import
