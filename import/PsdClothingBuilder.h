#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/ClothingCatalog.h"
#include "import/ImportedSave.h"
#include "import/ImportedWardrobe.h"
#include "import/layered/PsdDocument.h"
#include "import/layered/PsdGroups.h"
#include "import/layered/TemplateLayerMap.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"
#include "platform/image/Sprite.h"
#include "platform/image/Texture.h"

namespace Velmora::Import {

// Layers done against layers to do; `Changed` drives the import pad's progress bar.
class ImportProgress {
  public:
    int Done = 0;
    int Total = 1;
    std::function<void(const std::string& tag, int done, int total)> Changed;
    // Layers whose picture could not be made or stored.
    int Lost = 0;
    // Of those, the pictures the store could not write.
    int NotStored = 0;
    // Asked after every pause; true stops the build where it is (the store was reset meanwhile).
    std::function<bool()> Cancelled;

    void Report(const std::string& tag);
    bool IsCancelled() const { return Cancelled && Cancelled(); }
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
    using Items = std::vector<std::shared_ptr<Data::ClothingItem>>;
    using PictureRef = ImportedSave::PictureRef;

    struct PartSprite {
        std::string Part;
        PictureRef Picture;
    };
    // The pictures of one template item.
    struct PartBucket {
        std::string LayerName;
        int ItemIndex = 0;
        PictureRef Companion;
        std::vector<PartSprite> Parts;

        std::shared_ptr<Data::ClothingItem> ToItem();
        static int Rank(std::string_view part);
    };

    static constexpr int LayersPerYield = 8;
    // A slice also ends once it has read this many layer pixels, so large layers (a full 2048 x
    // 2048 one and up) get a frame of their own instead of eight to a frame.
    static constexpr std::int64_t PixelsPerYield = 1 << 22;
    // Pictures encoded and written at once by background jobs (most of a job is the file's sync):
    // two slices' worth, so a slice does not wait a frame for the jobs of the one before.
    static constexpr int MaxPicturesInFlight = 16;
    // Larger pictures could not be read back from the store's files; such layers are skipped.
    static constexpr int MaxTextureSide = 8192;
    static constexpr float PanelCanvas = 888.0f;

    using OwnedTextures = std::vector<Platform::Handle<Platform::Texture>>;

    using LayerSprite = Platform::Result<Platform::Handle<Platform::Sprite>, PsdError>;
    // None for a group marker, for a layer too large to keep, or when the reader gives nothing;
    // fails when the layer's pixels cannot be read.
    static LayerSprite CreateSprite(PsdDocument& doc, const PsdLayerInfo* layer, OwnedTextures* owned,
                                    bool placeOnPanel);
    // `rgbaTopLeft` holds width x height pixels, rows from the top.
    static Platform::Handle<Platform::Sprite> CreateSprite(std::span<const std::uint8_t> rgbaTopLeft,
                                                           int width, int height, int docX, int docY,
                                                           int canvasWidth, int canvasHeight,
                                                           OwnedTextures* owned, bool placeOnPanel);

    // Grouped route: one item per garment, pictures at their pixel size, solid plates dropped.
    // Every pointer must outlive the routine.
    static Platform::Routine FromGarments(PsdDocument* doc, const std::vector<PsdGarment>* garments,
                                          std::string layerName, std::string idPrefix,
                                          ImportedWardrobe* wardrobe, std::int64_t firstIndex, Items* items,
                                          std::string progressTag,
                                          std::function<std::string(const PsdGarment&)> resolveTag,
                                          ImportProgress* progress);
    // Template route: items by the template map, pictures scaled onto the 888-unit panel canvas.
    static Platform::Routine FromTemplate(PsdDocument* doc, const TemplateLayerMap::Map* map,
                                          ImportedWardrobe* wardrobe, Items* items, ImportProgress* progress,
                                          std::function<std::string(const std::string&)> layerToTag);

    static std::string LayerForTag(const Data::ClothingCatalog* catalog, std::string_view tagName,
                                   std::string_view groupName);
    static int CountLayers(const std::vector<PsdGarment>* garments);
    static int Rank(std::string_view part) { return PartBucket::Rank(part); }

    static bool IsPlate(Platform::Handle<Platform::Sprite> sprite);
    static void DropSolidPlates(std::vector<Platform::Handle<Platform::Sprite>>& fills,
                                std::vector<Platform::Handle<Platform::Sprite>>& outlines);
    static void DestroySprite(Platform::Handle<Platform::Sprite> sprite);
    static void DestroySprites(std::vector<Platform::Handle<Platform::Sprite>>& sprites);

  private:
    static Platform::Handle<Platform::Sprite> CreateBlank(OwnedTextures* owned);
    static void NoteImportedSprite();
    // `topLeft` is the first pixel of a width x height box in rows of `rowPixels` pixels.
    static Platform::Handle<Platform::Sprite> Cut(const std::uint8_t* topLeft, std::size_t rowPixels,
                                                  int width, int height, int docX, int docY, int canvasWidth,
                                                  int canvasHeight, OwnedTextures* owned, bool placeOnPanel);
};

} // namespace Velmora::Import
