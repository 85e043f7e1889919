/*
 * Turns PSD layers into clothing items whose pictures the store writes in the background. Both
 * routes, FromGarments and FromTemplate, send their layers one at a time through CutLayer, which
 * cuts a sprite and passes it to the route's PictureQueue. Only when the queue is idle are the
 * stored pictures collected, attached to items and added to the caller's list, so a cancelled
 * route adds no items. Layers share one pixel buffer in the document, which is why they are never
 * cut side by side. Pauses depend on the work done, so frames go on during a large import.
 */
#include "import/PsdClothingBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>

#include "import/ImportedSave.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Memory.h"
#include "platform/core/Routine.h"
#include "platform/io/Strings.h"

namespace Velmora::Import {

using Platform::Color32;
using Platform::Handle;
using Platform::Sprite;
using Platform::Texture;
using Platform::Vector2;
namespace Strings = Velmora::Platform::Strings;

// Done stops at Total, so extra reports cannot push the bar past its end, but the listener is
// still called for the tag.
void ImportProgress::Report(const std::string& tag) {
    if (Done < Total) ++Done;
    if (Changed) Changed(tag, Done, Total);
}

// Hands the sprites to the caller and leaves this holder empty, so a later DestroyAll has nothing
// to destroy.
std::vector<Handle<Sprite>> OwnedSprites::Release() {
    std::vector<Handle<Sprite>> out;
    out.swap(sprites_);
    return out;
}

void OwnedSprites::DestroyAll() {
    PsdClothingBuilder::DestroySprites(sprites_);
}

Handle<Sprite> PsdClothingBuilder::CreateBlank(OwnedTextures* owned) {
    Handle<Texture> texture = Texture::Create(1, 1);
    texture->Apply();
    if (owned) owned->push_back(texture);
    Handle<Sprite> sprite = Sprite::CreateFull(texture, "blank");
    ImportedSave::Get().RememberFrame(sprite, {0, 0}, {1, 1});
    NoteImportedSprite();
    return sprite;
}

void PsdClothingBuilder::NoteImportedSprite() {
    struct SinceCollect {
        int sprites = 0;
    };
    // The counter lives in the engine's state and is shared by all routes. At every eighth sprite
    // the released memory is given back, so the blocks of a long import do not pile up.
    int& since = Platform::Engine::Get().State<SinceCollect>().sprites;
    if (++since >= 8) {
        since = 0;
        Platform::Memory::CollectReleased();
    }
}

// Has three outcomes: an empty handle for group markers or no layer, a sprite, which is blank when
// there are no visible pixels, or the read error for the caller to throw.
PsdClothingBuilder::LayerSprite PsdClothingBuilder::CreateSprite(PsdDocument& doc, const PsdLayerInfo* layer,
                                                                 OwnedTextures* owned, bool placeOnPanel) {
    if (!layer || layer->IsGroup || layer->IsGroupEnd) return Handle<Sprite>();
    if (!layer->HasPixels()) return CreateBlank(owned);
    // This buffer belongs to the document and is reused by the next layer read. The pointer passed
    // to Cut points into it, so the cut has to be finished before another layer is read.
    std::vector<std::uint8_t>& rgba = doc.LayerBuffer();
    PsdDocument::Read read = doc.ReadRgbaInto(*layer, rgba);
    if (!read) return read.Failed();
    int left, top, right, bottom;
    if (!read.Value() ||
        !PsdPixels::ContentBounds(rgba, layer->Width(), layer->Height(), left, top, right, bottom))
        return CreateBlank(owned);
    // Sampled straight from the layer's pixels: no cropped copy of a large layer.
    const std::uint8_t* first =
        rgba.data() + (std::size_t(top) * std::size_t(layer->Width()) + std::size_t(left)) * 4;
    // Added in 64 bits, since the layer offset comes from the file and the sum could exceed an
    // int. The result is clamped when it is passed on.
    std::int64_t docX = std::int64_t(left) + layer->Left, docY = std::int64_t(top) + layer->Top;
    // The row length is the full layer width while the size is only that of the visible part, so
    // each step down lands on the same column of the layer.
    return Cut(first, std::size_t(layer->Width()), right - left, bottom - top,
               static_cast<int>(std::clamp<std::int64_t>(docX, INT32_MIN, INT32_MAX)),
               static_cast<int>(std::clamp<std::int64_t>(docY, INT32_MIN, INT32_MAX)), doc.Width(),
               doc.Height(), owned, placeOnPanel);
}

// For pixels that do not come from a document. They must be tightly packed RGBA with the top row
// first; a buffer too short for the given size gives an empty handle.
Handle<Sprite> PsdClothingBuilder::CreateSprite(std::span<const std::uint8_t> rgbaTopLeft, int width,
                                                int height, int docX, int docY, int canvasWidth,
                                                int canvasHeight, OwnedTextures* owned, bool placeOnPanel) {
    if (width < 1 || height < 1 || rgbaTopLeft.size() < std::size_t(width) * std::size_t(height) * 4)
        return {};
    return Cut(rgbaTopLeft.data(), std::size_t(width), width, height, docX, docY, canvasWidth, canvasHeight,
               owned, placeOnPanel);
}

// Copies or shrinks the pixels into a new texture, marks nearly solid pictures as plates and
// records where the picture sits on the canvas. Returns an empty handle when the texture would be
// too large.
Handle<Sprite> PsdClothingBuilder::Cut(const std::uint8_t* topLeft, std::size_t rowPixels, int width,
                                       int height, int docX, int docY, int canvasWidth, int canvasHeight,
                                       OwnedTextures* owned, bool placeOnPanel) {
    float m = static_cast<float>(std::max(canvasWidth, canvasHeight));
    float s = 1, c = 1;
    if (placeOnPanel) {
        // `s` scales the pixels and never enlarges them, while `c` scales the frame both ways. On
        // a canvas twice PanelCanvas both are 0.5, and a 300 × 200 layer becomes 150 × 100. On a
        // canvas half that size the texture stays 300 × 200 and the frame is 600 × 400.
        s = m > PanelCanvas ? PanelCanvas / m : 1.0f;
        c = m > 1 ? PanelCanvas / m : 1.0f;
    }
    // The minimum of 1 keeps a very thin layer from rounding down to a texture without pixels.
    int tw = std::max(1, static_cast<int>(std::nearbyint(s * static_cast<float>(width))));
    int th = std::max(1, static_cast<int>(std::nearbyint(s * static_cast<float>(height))));
    if (tw > MaxTextureSide || th > MaxTextureSide) {
        Platform::Log::Warning("[Import] 图层太大（" + Strings::FormatInt(tw) + "×" + Strings::FormatInt(th) +
                               "），跳过");
        return {};
    }

    Handle<Texture> texture = Texture::Create(tw, th);
    std::span<Color32> out = texture->MutablePixels();
    static_assert(sizeof(Color32) == 4);
    // Source columns once per picture, not a division per pixel; at full size a row is a copy.
    const bool sameWidth = tw == width;
    std::vector<std::uint32_t> columns(sameWidth ? 0 : std::size_t(tw));
    // Takes the nearest source column to the left: shrinking 6 columns to 3 reads columns 0, 2 and
    // 4. The cap at width - 1 keeps the index inside the row.
    for (int j = 0; j < int(columns.size()); ++j)
        columns[std::size_t(j)] =
            width < 2
                ? 0
                : static_cast<std::uint32_t>(std::min<std::int64_t>(width - 1, std::int64_t(j) * width / tw));
    std::int64_t covered = 0;
    for (int i = 0; i < th; ++i) {
        int sy = height < 2
                     ? 0
                     : static_cast<int>(std::min<std::int64_t>(height - 1, std::int64_t(i) * height / th));
        const std::uint8_t* row = topLeft + std::size_t(sy) * rowPixels * 4;
        // The source starts with the top row and the texture with the bottom one, so with four
        // rows source row 0 goes to texture row 3.
        Color32* dst = out.data() + std::size_t(th - 1 - i) * std::size_t(tw);
        std::int64_t rowCovered = 0;
        if (sameWidth) {
            std::memcpy(static_cast<void*>(dst), row, std::size_t(tw) * 4);
            // Pixels with an alpha of 16 or less do not count as covered, so faint edges do not
            // help make a plate.
            for (int j = 0; j < tw; ++j)
                rowCovered += row[std::size_t(j) * 4 + 3] > 16;
        } else {
            for (int j = 0; j < tw; ++j) {
                const std::uint8_t* p = row + std::size_t(columns[std::size_t(j)]) * 4;
                dst[j] = Color32{p[0], p[1], p[2], p[3]};
                rowCovered += p[3] > 16;
            }
        }
        covered += rowCovered;
    }
    texture->Apply();
    if (owned) owned->push_back(texture);

    std::int64_t area = std::int64_t(tw) * th;
    // At 92 percent cover the picture counts as a solid plate: 9,200 of 10,000 pixels are enough.
    // The sprite's name carries the mark, and IsPlate reads it back.
    bool plate = area >= 1 && static_cast<double>(covered) >= 0.92 * static_cast<double>(area);
    Handle<Sprite> sprite = Sprite::CreateFull(texture, plate ? "plate" : "");

    bool spansCanvas = width >= canvasWidth - 1 && height >= canvasHeight - 1;
    // A layer that fills the canvas to within one pixel needs no frame on the panel. Everything
    // else gets one, including full layers that are not placed on the panel.
    if (!(placeOnPanel && spansCanvas)) {
        float fw = static_cast<float>(width), fh = static_cast<float>(height);
        // The offset of the layer's centre from the canvas centre, with y pointing up. On a 1000 ×
        // 1000 canvas at scale 1, a 300 × 400 layer at (100, 200) gives ax = 250 - 500 = -250 and
        // ay = 500 - 400 = 100.
        float ax = (static_cast<float>(docX) + fw / 2) * c - c * static_cast<float>(canvasWidth) / 2;
        float ay = c * static_cast<float>(canvasHeight) / 2 - (static_cast<float>(docY) + fh / 2) * c;
        // When shrinking, the frame takes the rounded texture size, so one texture pixel covers
        // exactly one unit.
        Vector2 size =
            c < 1 ? Vector2{static_cast<float>(tw), static_cast<float>(th)} : Vector2{c * fw, c * fh};
        ImportedSave::Get().RememberFrame(sprite, {ax, ay}, size);
    }
    NoteImportedSprite();
    return sprite;
}

// Two tags have fixed layers that no catalog entry can change. Otherwise the tag's first layer is
// used, unless it lists several and the group name points to one of them. Without a catalog the
// tag name itself serves as the layer.
std::string PsdClothingBuilder::LayerForTag(const Data::ClothingCatalog* catalog, std::string_view tagName,
                                            std::string_view groupName) {
    if (tagName == "角") return "J";
    if (tagName == "纹身") return "WS";
    if (catalog) {
        const Data::WardrobeTagDef* tag = catalog->FindTag(tagName);
        if (tag && !tag->layers.empty()) {
            const auto& layers = tag->layers;
            if (layers.size() == 1 || groupName.empty()) return layers.front();
            auto holds = [&](std::string_view code) {
                return std::find(layers.begin(), layers.end(), code) != layers.end();
            };
            auto has = [&](std::string_view word) { return groupName.find(word) != std::string_view::npos; };
            // A word in the group name only counts when the tag really lists that layer. A group
            // containing "兽耳" under a tag without "SE" goes on to the next test and may end at the
            // first layer.
            if (has("角") && holds("J")) return "J";
            if (has("兽耳") && holds("SE")) return "SE";
            if (has("纹身") && holds("WS")) return "WS";
            if (has("人模") && holds("RM")) return "RM";
            return layers.front();
        }
        // Reached for a tag the catalog does not find, or one without layers.
        return catalog->PrimaryLayerForTag(tagName);
    }
    return std::string(tagName);
}

// Counts every entry of both lists, the same entries FromGarments cuts and reports, so the bar's
// total fits the number of reports.
int PsdClothingBuilder::CountLayers(const std::vector<PsdGarment>* garments) {
    if (!garments) return 0;
    int n = 0;
    for (const PsdGarment& g : *garments)
        n += static_cast<int>(g.Fills.size() + g.Outlines.size());
    return n;
}

// Sort key for the parts of an item: "B" gives 1, "B2" gives 2, "A" gives 101 and "A3" gives 103.
// A part whose tail is not a number counts as 0 before the offset, and an empty part comes first.
int PsdClothingBuilder::PartBucket::Rank(std::string_view part) {
    if (part.empty()) return 0;
    int n = 1;
    if (part.size() > 1) {
        auto parsed = Strings::ParseInt32(part.substr(1));
        n = parsed ? *parsed : 0;
    }
    return part.front() == 'B' ? n : n + 100;
}

namespace {

using PendingRef = ImportedSave::PendingRef;

// The pictures one route handed to the store's background jobs. The pixels waiting to be encoded
// stay under a ceiling, so memory stays near what a plain decode needs.
class PictureQueue {
  public:
    // The ceiling is in bytes of uncompressed pixels.
    explicit PictureQueue(std::size_t ceiling) : ceiling_(ceiling) {}
    PictureQueue(const PictureQueue&) = delete;
    PictureQueue& operator=(const PictureQueue&) = delete;
    // A route stopped before it collected leaves no picture files behind.
    ~PictureQueue() {
        for (const PendingRef& p : uncollected_)
            ImportedSave::Get().Abandon(p);
    }

    // Forgets finished jobs, then checks the number in flight and after that their bytes. With a
    // ceiling of 30 MB and 20 MB in flight, a picture of 10 MB may go and one of 12 MB has to
    // wait.
    bool HasRoomFor(Handle<Sprite> sprite) {
        std::erase_if(working_, [](const PendingRef& p) { return p->Done(); });
        if (working_.size() >= std::size_t(PsdClothingBuilder::MaxPicturesInFlight)) return false;
        std::size_t bytes = 0;
        for (const PendingRef& p : working_)
            bytes += p->Bytes();
        const Texture* t = sprite ? sprite->GetTexture().Get() : nullptr;
        std::size_t next = t ? std::size_t(t->Width()) * std::size_t(t->Height()) * 4 : 0;
        // With nothing in flight any picture is let through. Otherwise one larger than the ceiling
        // would wait forever.
        return bytes == 0 || bytes + next <= ceiling_;
    }
    // Finished does not mean collected: the jobs remain in `uncollected_` until Collect takes
    // them.
    bool AllDone() {
        std::erase_if(working_, [](const PendingRef& p) { return p->Done(); });
        return working_.empty();
    }
    // None (counted lost) when the sprite cannot be taken.
    PendingRef Add(Handle<Sprite> sprite, ImportProgress* progress) {
        PendingRef p = ImportedSave::Get().TakeInBackground(sprite);
        if (!p) {
            // Add takes over the sprite in either case, so the caller must not free it afterwards,
            // even when the result is null.
            PsdClothingBuilder::DestroySprite(sprite);
            if (progress) ++progress->Lost, ++progress->NotStored;
            return nullptr;
        }
        working_.push_back(p);
        uncollected_.insert(p);
        return p;
    }
    // The stored pictures of `pending`, in order; the ones the store could not write are lost.
    std::vector<ImportedSave::PictureRef> Collect(const std::vector<PendingRef>& pending,
                                                  ImportProgress* progress) {
        // The order is kept because AttachPictures makes the first picture the main one and the
        // rest extras.
        std::vector<ImportedSave::PictureRef> out;
        for (const PendingRef& p : pending)
            if (ImportedSave::PictureRef picture = Collect(p, progress)) out.push_back(std::move(picture));
        return out;
    }
    ImportedSave::PictureRef Collect(const PendingRef& p, ImportProgress* progress) {
        if (!p) return nullptr;
        // Taken off the list first, so the destructor does not abandon a picture that has been
        // collected.
        uncollected_.erase(p);
        ImportedSave::PictureRef picture = ImportedSave::Get().Collect(p);
        if (!picture && progress) ++progress->Lost, ++progress->NotStored;
        return picture;
    }

  private:
    std::size_t ceiling_;
    // Jobs still running, which count towards the limits. They leave this list when done, but
    // leave the one below only when collected.
    std::vector<PendingRef> working_;
    std::set<PendingRef> uncollected_;
};

// One and a half of the document's largest layers, and never so little that small layers wait
// on each other.
std::size_t PictureCeiling(const PsdDocument& doc) {
    // Four bytes per pixel: a largest layer of 4000 × 4000 takes 64,000,000 bytes and gives a
    // ceiling of 96,000,000. With only small layers the ceiling is 2 MiB.
    std::size_t largest = 0;
    for (const PsdLayerInfo& l : doc.Layers())
        if (l.HasPixels()) largest = std::max(largest, std::size_t(l.Width()) * std::size_t(l.Height()) * 4);
    return std::max<std::size_t>(largest + largest / 2, 2u << 20);
}

// Work since the last pause: at most eight layers, fewer when they are large.
struct Slice {
    int layers = 0;
    std::int64_t pixels = 0;

    // A layer without pixels still counts as one layer, so a long run of empty layers also reaches
    // a pause.
    void Add(const PsdLayerInfo* l) {
        ++layers;
        if (l && l->HasPixels()) pixels += std::int64_t(l->Width()) * l->Height();
    }
    bool Full() const {
        return layers >= PsdClothingBuilder::LayersPerYield || pixels >= PsdClothingBuilder::PixelsPerYield;
    }
};

// One layer of a route: cut (a grouped route drops solid plates), handed to the queue once it has
// room, reported, then a pause when the slice is full. `out` stays none for a layer that gives no
// picture; a cancelled route stops while it waits.
Platform::Routine CutLayer(PsdDocument* doc, const PsdLayerInfo* layer, bool templateRoute,
                           PictureQueue* queue, Slice* slice, ImportProgress* progress, std::string tag,
                           PendingRef* out) {
    // Only template layers are placed on the panel. No texture list is passed, since the sprite is
    // handed to the queue or destroyed below.
    PsdClothingBuilder::LayerSprite cut =
        PsdClothingBuilder::CreateSprite(*doc, layer, nullptr, templateRoute);
    // An unreadable layer ends the route the way every other import failure does.
    if (!cut) throw cut.Failed();
    Handle<Sprite> s = std::move(cut).Value();
    if (!s) {
        // An empty handle means no picture could be made, for instance from an oversized layer.
        // Plates, in contrast, are left out on purpose and do not count as lost.
        if (progress) ++progress->Lost;
    } else if (!templateRoute && PsdClothingBuilder::IsPlate(s)) {
        PsdClothingBuilder::DestroySprite(s);
    } else {
        OwnedSprites held; // freed if the route stops while it waits
        held.Add(s);
        // Each wait lets a frame pass, so the slice starts again from zero. On a cancel `held`
        // still owns the sprite and frees it, and the layer is not reported.
        while (!queue->HasRoomFor(s)) {
            co_await Platform::NextFrame{};
            *slice = {};
            if (progress && progress->IsCancelled()) co_return;
        }
        // Ownership has to leave `held` before Add takes the sprite; otherwise it would be
        // destroyed when this block ends.
        held.Release();
        *out = queue->Add(s, progress);
    }
    // Lost and dropped layers are reported as well, so the bar still reaches its end.
    if (progress) progress->Report(tag);
    slice->Add(layer);
    if (slice->Full()) {
        co_await Platform::NextFrame{};
        *slice = {};
    }
}

// Gives the items of both routes the same defaults: tintable, starting from white.
std::shared_ptr<Data::ClothingItem> NewItem(std::string layer, std::string id) {
    auto item = std::make_shared<Data::ClothingItem>();
    item->layerName = std::move(layer);
    item->itemId = std::move(id);
    item->tintable = true;
    item->presetColor = {1, 1, 1, 1};
    return item;
}

// The first fill and line, the others as extras (none when there are no others).
void AttachPictures(Data::ClothingItem& item, std::vector<ImportedSave::PictureRef>& fills,
                    std::vector<ImportedSave::PictureRef>& lines) {
    // An item needs a main picture, so with outlines only the first one is promoted: lines {a, b}
    // become fill a and line b. Callers must pass at least one picture in total, because
    // fills.front() is read below.
    if (fills.empty() && !lines.empty()) {
        fills.push_back(lines.front());
        lines.erase(lines.begin());
    }
    std::vector<ImportedSave::PictureRef> extraFills(fills.begin() + 1, fills.end());
    std::vector<ImportedSave::PictureRef> extraLines;
    if (lines.size() > 1) extraLines.assign(lines.begin() + 1, lines.end());
    ImportedSave::Get().Attach(&item, fills.front(), lines.empty() ? nullptr : lines.front(),
                               extraFills.empty() ? nullptr : &extraFills,
                               extraLines.empty() ? nullptr : &extraLines, nullptr);
}

} // namespace

// Works in two passes: first every layer is cut and queued, then, once all jobs are done, each
// garment's pictures become one item. `doc` and `garments` are read across many frames and must
// stay alive until the route ends.
Platform::Routine PsdClothingBuilder::FromGarments(PsdDocument* doc, const std::vector<PsdGarment>* garments,
                                                   std::string layerName, std::string idPrefix,
                                                   ImportedWardrobe* wardrobe, std::int64_t firstIndex,
                                                   Items* items, std::string progressTag,
                                                   std::function<std::string(const PsdGarment&)> resolveTag,
                                                   ImportProgress* progress) {
    if (!items) co_return;
    if (!wardrobe) ImportedSave::Get().EnsureRegistry();
    if (!doc || !garments) co_return;
    // Serial numbers start at 1 even if the caller passes zero or less.
    std::int64_t n = std::max<std::int64_t>(1, firstIndex);
    PictureQueue queue(PictureCeiling(*doc));
    struct Planned {
        std::string layer;
        std::vector<PendingRef> fills, lines;
    };
    // Keeps the pending pictures of each garment together until the store has finished. No item
    // exists before that, so a cancel has none to take back.
    std::vector<Planned> plans;
    Slice slice;
    bool cancelled = false;
    for (const PsdGarment& garment : *garments) {
        if (cancelled) break;
        Planned plan;
        plan.layer = layerName;
        // A garment with "角" in its group name moves from "WB" to "J". Its id keeps the prefix of
        // the bucket, so the serial numbers run on without a gap.
        if (layerName == "WB" && garment.GroupName.find("角") != std::string::npos) plan.layer = "J";
        std::string tag = progressTag;
        // The tag for the icon comes from the caller first, then from the resolver, and last from
        // the group name.
        if (tag.empty() && resolveTag) tag = resolveTag(garment);
        if (tag.empty()) tag = garment.GroupName;

        for (auto [list, out] :
             {std::pair{&garment.Fills, &plan.fills}, std::pair{&garment.Outlines, &plan.lines}}) {
            for (const PsdLayerInfo* l : *list) {
                PendingRef p;
                co_await CutLayer(doc, l, false, &queue, &slice, progress, tag, &p);
                if (p) out->push_back(std::move(p));
                // Checked after each layer. The flag is needed because a break only leaves the
                // innermost loop.
                cancelled = progress && progress->IsCancelled();
                if (cancelled) break;
            }
            if (cancelled) break;
        }
        plans.push_back(std::move(plan));
    }
    // A cancelled route waits too, so that what its jobs wrote is gone when it ends.
    while (!queue.AllDone())
        co_await Platform::NextFrame{};
    // Also asks again, since the store may have changed while the last jobs were finishing. The
    // queue's destructor then abandons the pictures.
    if (cancelled || (progress && progress->IsCancelled())) co_return;
    for (Planned& plan : plans) {
        std::vector<PictureRef> fillPictures = queue.Collect(plan.fills, progress);
        std::vector<PictureRef> linePictures = queue.Collect(plan.lines, progress);
        // A garment without any stored picture uses up no number. Starting at 5, three garments of
        // which the second is lost become 5 and 6.
        if (fillPictures.empty() && linePictures.empty()) continue;
        auto item = NewItem(plan.layer, idPrefix + Strings::FormatInt(n));
        AttachPictures(*item, fillPictures, linePictures);
        items->push_back(std::move(item));
        ++n;
    }
}

std::shared_ptr<Data::ClothingItem> PsdClothingBuilder::PartBucket::ToItem() {
    // A stable sort, so parts of equal rank stay in the order they were added.
    std::stable_sort(Parts.begin(), Parts.end(),
                     [](const PartSprite& a, const PartSprite& b) { return Rank(a.Part) < Rank(b.Part); });
    std::vector<PictureRef> fills, lines;
    for (const PartSprite& p : Parts)
        if (p.Picture) (!p.Part.empty() && p.Part.front() == 'B' ? lines : fills).push_back(p.Picture);
    if (fills.empty() && lines.empty()) return nullptr;
    // The id is fixed by the template, such as "YJ_3", so importing the same template again gives
    // the same ids.
    auto item = NewItem(LayerName, LayerName + "_" + Strings::FormatInt(ItemIndex));
    AttachPictures(*item, fills, lines);
    return item;
}

// Cuts the layers whose number is in the map and gathers them by layer and item index. The map
// must outlive the route, because pointers to its entries are kept while the pictures are written.
Platform::Routine
PsdClothingBuilder::FromTemplate(PsdDocument* doc, const TemplateLayerMap::Map* map,
                                 ImportedWardrobe* wardrobe, Items* items, ImportProgress* progress,
                                 std::function<std::string(const std::string&)> layerToTag) {
    if (!wardrobe) ImportedSave::Get().EnsureRegistry();
    if (!doc || !map || !items) co_return;
    // Used both for the total and for the cutting, so the two passes agree on which layers count.
    auto mapped = [&](const PsdLayerInfo& layer) -> const TemplatePart* {
        int number;
        if (!TemplateLayerMap::TryParseLayerNumber(layer.Name, number)) return nullptr;
        auto it = map->find(number);
        return it == map->end() ? nullptr : &it->second;
    };
    if (progress) {
        int total = 0;
        for (const PsdLayerInfo& layer : doc->Layers())
            if (mapped(layer)) ++total;
        progress->Done = 0;
        progress->Total = std::max(1, total);
    }

    std::vector<PartBucket> buckets;
    // Holds positions and not pointers, because `buckets` moves its elements as it grows.
    std::map<std::string, std::size_t> byKey;
    // The line break keeps the two parts apart: without it, layer "A1" with index 2 and layer "A"
    // with index 12 would share a key.
    auto key = [](const std::string& layer, int index) { return layer + "\n" + Strings::FormatInt(index); };
    PictureQueue queue(PictureCeiling(*doc));
    std::vector<std::pair<const TemplatePart*, PendingRef>> taken;
    Slice slice;
    for (const PsdLayerInfo& layer : doc->Layers()) {
        const TemplatePart* entry = mapped(layer);
        if (!entry) continue;
        PendingRef p;
        // Worked out before the await: GCC 12 miscompiles a conditional among a co_await's arguments.
        std::string tag = entry->LayerName;
        if (layerToTag) tag = layerToTag(tag);
        co_await CutLayer(doc, &layer, true, &queue, &slice, progress, tag, &p);
        if (p) taken.emplace_back(entry, std::move(p));
        // A cancel leaves the loop but not the function, so the wait below still runs.
        if (progress && progress->IsCancelled()) break;
    }
    // A cancelled route waits too, so that what its jobs wrote is gone when it ends.
    while (!queue.AllDone())
        co_await Platform::NextFrame{};
    if (progress && progress->IsCancelled()) co_return;
    // Collected in document order, so a bucket's place depends on its first stored picture. A
    // picture that was not stored opens no bucket.
    for (auto& [entry, pending] : taken) {
        PictureRef picture = queue.Collect(pending, progress);
        if (!picture) continue;
        auto [it, added] = byKey.emplace(key(entry->LayerName, entry->ItemIndex), buckets.size());
        if (added) buckets.push_back(PartBucket{entry->LayerName, entry->ItemIndex, nullptr, {}});
        PartBucket& bucket = buckets[it->second];
        // Part "C" is kept apart from the sorted parts. If an item has several, the last one
        // stays.
        if (entry->Part == "C")
            bucket.Companion = picture;
        else
            bucket.Parts.push_back({entry->Part, picture});
    }

    const std::size_t first = items->size();
    std::map<std::string, std::shared_ptr<Data::ClothingItem>> made;
    for (PartBucket& bucket : buckets) {
        // "YJT" makes no item of its own; its picture is attached to a "YJ" item in the second
        // loop, once all of those exist.
        if (bucket.LayerName == "YJT") continue;
        if (auto item = bucket.ToItem()) {
            made[key(bucket.LayerName, bucket.ItemIndex)] = item;
            items->push_back(std::move(item));
        }
    }
    for (PartBucket& bucket : buckets) {
        if (bucket.LayerName != "YJT" || !bucket.Companion) continue;
        auto it = made.find(key("YJ", bucket.ItemIndex));
        // A companion without a "YJ" item of the same index has nothing to belong to and is left
        // out.
        if (it == made.end()) continue;
        it->second->tintCompanionLayer = "YJT";
        ImportedSave::Get().AttachCompanion(it->second.get(), bucket.Companion);
    }
    // Only what this route added: the caller's list may already hold items.
    std::reverse(items->begin() + static_cast<std::ptrdiff_t>(first), items->end());
}

// Relies on the name Cut gave the sprite, so no pixels are read again. An empty handle is not a
// plate.
bool PsdClothingBuilder::IsPlate(Handle<Sprite> sprite) {
    Sprite* s = sprite.Get();
    return s && s->Name() == "plate";
}

// Removes plates from both lists and destroys them, so no handle to a destroyed plate remains in
// either.
void PsdClothingBuilder::DropSolidPlates(std::vector<Handle<Sprite>>& fills,
                                         std::vector<Handle<Sprite>>& outlines) {
    for (auto* list : {&fills, &outlines}) {
        std::erase_if(*list, [](Handle<Sprite> s) {
            if (!IsPlate(s)) return false;
            DestroySprite(s);
            return true;
        });
    }
}

void PsdClothingBuilder::DestroySprite(Handle<Sprite> sprite) {
    ImportedSave::Get().DropSprite(sprite);
}

// Empties the list too, so a second call finds nothing to destroy.
void PsdClothingBuilder::DestroySprites(std::vector<Handle<Sprite>>& sprites) {
    for (Handle<Sprite> s : sprites)
        DestroySprite(s);
    sprites.clear();
}

} // namespace Velmora::Import
