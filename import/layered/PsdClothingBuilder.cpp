/*
 * Turns layer pixels into sprites and records where each one sits relative to the canvas centre. A
 * document layer is read and cropped to a smaller box, then resampled into a texture, named as a
 * plate or not, and given a frame in ImportedSpriteFrames. The plate name set at creation is what
 * the later filtering relies on, and destroying a sprite also removes its frame and its texture.
 * The remaining functions map tags to layer codes, rank parts and count progress.
 */
#include "import/layered/PsdClothingBuilder.h"

#include <algorithm>
#include <cmath>

#include "import/ImportedSpriteFrames.h"
#include "platform/core/Log.h"
#include "platform/core/Memory.h"
#include "platform/io/Text.h"

namespace Velmora::Import {

using Platform::Color32;
using Platform::Handle;
using Platform::Sprite;
using Platform::Texture;
using Platform::Vector2;
namespace Text = Velmora::Platform::Text;

void ImportProgress::Report(const std::string& tag) {
    // Done stops at Total, yet Changed is still called for extra reports, so a listener can see
    // the same count twice.
    if (Done < Total) ++Done;
    if (Changed) Changed(tag, Done, Total);
}

std::vector<Handle<Sprite>> OwnedSprites::Release() {
    std::vector<Handle<Sprite>> out;
    // The swap leaves the member list empty, so the destructor has nothing to destroy once the
    // caller owns the sprites.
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
    ImportedSpriteFrames::Remember(sprite, {0, 0}, {1, 1});
    NoteImportedSprite();
    return sprite;
}

void PsdClothingBuilder::NoteImportedSprite() {
    if (++importedSinceCollect >= 8) {
        importedSinceCollect = 0;
        Platform::Memory::CollectReleased();
    }
}

Handle<Sprite> PsdClothingBuilder::CreateSprite(PsdDocument& doc, const PsdLayerInfo* layer, OwnedTextures* owned,
                                                bool placeOnPanel) {
    if (!layer || layer->IsGroup || layer->IsGroupEnd) return {};
    if (!layer->HasPixels()) return CreateBlank(owned);
    auto rgba = doc.ReadRgba(*layer);
    if (!rgba) return CreateBlank(owned);
    std::optional<std::vector<std::uint8_t>> cut;
    int x = 0, y = 0, w = 0, h = 0;
    if (!PsdPixels::Crop(*rgba, layer->Width(), layer->Height(), cut, x, y, w, h) || !cut) return CreateBlank(owned);
    rgba.reset(); // the whole layer is no longer needed while the cut is resampled
    // Crop's offset is relative to the layer, so the layer's corner is added to get document
    // coordinates. The sum is made in 64 bits and clamped afterwards, because adding in int could
    // overflow.
    std::int64_t docX = std::int64_t(x) + layer->Left, docY = std::int64_t(y) + layer->Top;
    return CreateSprite(*cut, w, h, static_cast<int>(std::clamp<std::int64_t>(docX, INT32_MIN, INT32_MAX)),
                        static_cast<int>(std::clamp<std::int64_t>(docY, INT32_MIN, INT32_MAX)), doc.Width(),
                        doc.Height(), owned, placeOnPanel);
}

Handle<Sprite> PsdClothingBuilder::CreateSprite(std::span<const std::uint8_t> rgbaTopLeft, int width, int height,
                                                int docX, int docY, int canvasWidth, int canvasHeight,
                                                OwnedTextures* owned, bool placeOnPanel) {
    // Rejecting sizes below 1 first keeps negative values out of the unsigned byte count; four
    // bytes are needed per pixel.
    if (width < 1 || height < 1 || rgbaTopLeft.size() < std::size_t(width) * std::size_t(height) * 4) return {};
    float m = static_cast<float>(std::max(canvasWidth, canvasHeight));
    // s scales the texture and only ever shrinks it; c scales the placement and may also enlarge
    // it. For a 444-pixel canvas on the panel, s is 1 and c is 2, so the pixels stay as they are
    // but the frame doubles.
    float s = 1, c = 1;
    if (placeOnPanel) {
        s = m > PanelCanvas ? PanelCanvas / m : 1.0f;
        c = m > 1 ? PanelCanvas / m : 1.0f;
    }
    int tw = std::max(1, static_cast<int>(std::nearbyint(s * static_cast<float>(width))));
    int th = std::max(1, static_cast<int>(std::nearbyint(s * static_cast<float>(height))));
    if (tw > MaxTextureSide || th > MaxTextureSide) {
        Platform::Log::Warning("[Import] 图层太大（" + Text::FormatInt(tw) + "×" + Text::FormatInt(th) +
                               "），跳过");
        return {};
    }

    Handle<Texture> texture = Texture::Create(tw, th);
    std::span<Color32> out = texture->MutablePixels();
    std::int64_t covered = 0;
    for (int i = 0; i < th; ++i) {
        // Nearest-row sampling: with height 100 and th 50, output row 49 reads source row 98. The
        // 64-bit product avoids overflow on tall layers.
        int sy = height < 2 ? 0 : static_cast<int>(std::min<std::int64_t>(height - 1, std::int64_t(i) * height / th));
        const std::uint8_t* row = rgbaTopLeft.data() + std::size_t(sy) * std::size_t(width) * 4;
        // Source rows run from the top while the texture is filled from its last row back, so the
        // picture is flipped vertically here.
        Color32* dst = out.data() + std::size_t(th - 1 - i) * std::size_t(tw);
        for (int j = 0; j < tw; ++j) {
            int sx = width < 2 ? 0 : static_cast<int>(std::min<std::int64_t>(width - 1, std::int64_t(j) * width / tw));
            const std::uint8_t* p = row + std::size_t(sx) * 4;
            dst[j] = Color32{p[0], p[1], p[2], p[3]};
            if (p[3] > 16) ++covered;
        }
    }
    texture->Apply();
    if (owned) owned->push_back(texture);

    std::int64_t area = std::int64_t(tw) * th;
    // A plate has at least 92% of its pixels with alpha above 16: in a 10 x 10 texture, 92 such
    // pixels are enough and 91 are not. The sprite's name carries the result to IsPlate.
    bool plate = area >= 1 && static_cast<double>(covered) >= 0.92 * static_cast<double>(area);
    Handle<Sprite> sprite = Sprite::CreateFull(texture, plate ? "plate" : "");

    // A panel picture within one pixel of the canvas size, or larger, gets no remembered frame.
    bool spansCanvas = width >= canvasWidth - 1 && height >= canvasHeight - 1;
    if (!(placeOnPanel && spansCanvas)) {
        float fw = static_cast<float>(width), fh = static_cast<float>(height);
        // Gives the layer's centre measured from the canvas centre, with y pointing up. On a 1776
        // x 1776 canvas c is 0.5, so a 200 x 100 layer at (100, 50) lands at (-344, 394) with size
        // 100 x 50.
        float ax = (static_cast<float>(docX) + fw / 2) * c - c * static_cast<float>(canvasWidth) / 2;
        float ay = c * static_cast<float>(canvasHeight) / 2 - (static_cast<float>(docY) + fh / 2) * c;
        Vector2 size = c < 1 ? Vector2{static_cast<float>(tw), static_cast<float>(th)} : Vector2{c * fw, c * fh};
        ImportedSpriteFrames::Remember(sprite, {ax, ay}, size);
    }
    NoteImportedSprite();
    return sprite;
}

std::string PsdClothingBuilder::LayerForTag(const Data::ClothingCatalog* catalog, std::string_view tagName,
                                            std::string_view groupName) {
    // These two tags are settled before the catalog is consulted, so its entries cannot change
    // them.
    if (tagName == "角") return "J";
    if (tagName == "纹身") return "WS";
    if (catalog) {
        const Data::WardrobeTagDef* tag = catalog->FindTag(tagName);
        if (tag && !tag->layers.empty()) {
            const auto& layers = tag->layers;
            if (layers.size() == 1 || groupName.empty()) return layers.front();
            // With several layers to choose from, a word in the group name picks one, but only if
            // the tag lists that code. Tests run in order and the first match wins; otherwise the
            // tag's first layer is used.
            auto holds = [&](std::string_view code) { return std::find(layers.begin(), layers.end(), code) != layers.end(); };
            auto has = [&](std::string_view word) { return groupName.find(word) != std::string_view::npos; };
            if (has("角") && holds("J")) return "J";
            if (has("兽耳") && holds("SE")) return "SE";
            if (has("纹身") && holds("WS")) return "WS";
            if (has("人模") && holds("RM")) return "RM";
            return layers.front();
        }
        return catalog->PrimaryLayerForTag(tagName);
    }
    return std::string(tagName);
}

int PsdClothingBuilder::CountLayers(const std::vector<PsdGarment>* garments) {
    if (!garments) return 0;
    int n = 0;
    for (const PsdGarment& g : *garments) n += static_cast<int>(g.Fills.size() + g.Outlines.size());
    return n;
}

// Sort key that puts B parts before the others: "B2" gives 2, "F3" gives 103, and a lone "F"
// counts as number 1 and gives 101. An unreadable number counts as 0, and an empty part ranks 0.
int PsdClothingBuilder::Rank(std::string_view part) {
    if (part.empty()) return 0;
    int n = 1;
    if (part.size() > 1) {
        auto parsed = Text::ParseInt32(part.substr(1));
        n = parsed ? *parsed : 0;
    }
    return part.front() == 'B' ? n : n + 100;
}

bool PsdClothingBuilder::IsPlate(Handle<Sprite> sprite) {
    Sprite* s = sprite.Get();
    return s && s->Name() == "plate";
}

void PsdClothingBuilder::DropSolidPlates(std::vector<Handle<Sprite>>& fills, std::vector<Handle<Sprite>>& outlines) {
    for (auto* list : {&fills, &outlines}) {
        // The sprite is destroyed inside the predicate, just before its handle leaves the list, so
        // no destroyed handle stays behind.
        std::erase_if(*list, [](Handle<Sprite> s) {
            if (!IsPlate(s)) return false;
            DestroySprite(s);
            return true;
        });
    }
}

void PsdClothingBuilder::DestroySprite(Handle<Sprite> sprite) {
    Sprite* s = sprite.Get();
    if (!s) return;
    // The texture handle must be taken while the sprite still exists, and the frame is forgotten
    // before the sprite goes.
    Handle<Texture> texture = s->GetTexture();
    ImportedSpriteFrames::Forget(sprite);
    Sprite::Destroy(sprite);
    Texture::Destroy(texture);
}

void PsdClothingBuilder::DestroySprites(std::vector<Handle<Sprite>>& sprites) {
    for (Handle<Sprite> s : sprites) DestroySprite(s);
    sprites.clear();
}

} // namespace Velmora::Import
