#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "avatar/ClothingCatalog.h"
#include "import/layered/PsdDocument.h"
#include "import/layered/PsdGroups.h"
#include "platform/core/Handle.h"
#include "platform/image/Sprite.h"
#include "platform/image/Texture.h"

namespace Velmora::Import {

// Layers done against layers to do; `Changed` drives the import pad's progress bar.
class ImportProgress {
  public:
    int Done = 0;
    int Total = 1;
    std::function<void(const std::string& tag, int done, int total)> Changed;

    void Report(const std::string& tag);
};

// Sprites cut from layers that the store has not taken yet. Whatever is still held when this
// goes away (an import stopped half-way) is destroyed with its texture.
class OwnedSprites {
  public:
    OwnedSprites() = default;
    OwnedSprites(const OwnedSprites&) = delete;
    OwnedSprites& operator=(const OwnedSprites&) = delete;
    ~OwnedSprites() { DestroyAll(); }

    void Add(Platform::Handle<Platform::Sprite> s) { sprites_.push_back(s); }
    std::vector<Platform::Handle<Platform::Sprite>>& List() { return sprites_; }
    // Hands the sprites over; the caller owns them from then on.
    std::vector<Platform::Handle<Platform::Sprite>> Release();
    void DestroyAll();

  private:
    std::vector<Platform::Handle<Platform::Sprite>> sprites_;
};

// Cuts layers into pictures placed on the avatar's layer canvas and builds clothing from them.
class PsdClothingBuilder {
  public:
    static constexpr int LayersPerYield = 8;
    // Larger pictures could not be read back from the store's files; such layers are skipped.
    static constexpr int MaxTextureSide = 8192;
    static constexpr float PanelCanvas = 888.0f;

    static inline int importedSinceCollect = 0;

    using OwnedTextures = std::vector<Platform::Handle<Platform::Texture>>;

    // None for a group marker, for a layer too large to keep, or when the reader gives nothing.
    static Platform::Handle<Platform::Sprite> CreateSprite(PsdDocument& doc, const PsdLayerInfo* layer,
                                                           OwnedTextures* owned, bool placeOnPanel);
    // `rgbaTopLeft` holds width x height pixels, rows from the top.
    static Platform::Handle<Platform::Sprite> CreateSprite(std::span<const std::uint8_t> rgbaTopLeft, int width,
                                                           int height, int docX, int docY, int canvasWidth,
                                                           int canvasHeight, OwnedTextures* owned,
                                                           bool placeOnPanel);

    static std::string LayerForTag(const Data::ClothingCatalog* catalog, std::string_view tagName,
                                   std::string_view groupName);
    static int CountLayers(const std::vector<PsdGarment>* garments);
    // Part order inside a template item: lines by their number first, then fills.
    static int Rank(std::string_view part);

    static bool IsPlate(Platform::Handle<Platform::Sprite> sprite);
    static void DropSolidPlates(std::vector<Platform::Handle<Platform::Sprite>>& fills,
                                std::vector<Platform::Handle<Platform::Sprite>>& outlines);
    static void DestroySprite(Platform::Handle<Platform::Sprite> sprite);
    static void DestroySprites(std::vector<Platform::Handle<Platform::Sprite>>& sprites);

  private:
    static Platform::Handle<Platform::Sprite> CreateBlank(OwnedTextures* owned);
    static void NoteImportedSprite();
};

} // namespace Velmora::Import
