#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/TintSetting.h"
#include "platform/core/Handle.h"
#include "platform/core/Object.h"
#include "platform/image/Sprite.h"
#include "platform/ui/Image.h"

namespace Velmora::Avatar {

using Platform::Color;
using Platform::Handle;
using Platform::Image;
using Platform::Object;
using Platform::Sprite;

// A whole part name: the letter, in either case, then zero or more decimal digits.
class PartNamePattern {
  public:
    constexpr explicit PartNamePattern(char letter)
        : upper_(letter), lower_(static_cast<char>(letter + 32)) {}
    bool Matches(std::string_view name) const {
        if (name.empty() || (name[0] != upper_ && name[0] != lower_)) return false;
        for (char c : name.substr(1))
            if (c < '0' || c > '9') return false;
        return true;
    }

  private:
    char upper_, lower_;
};

// One layer of the avatar: its object and part images (fills S1..Sn, tinted, under outlines
// B1..Bn; or the layer's own image in older scenes), and the cache that lets an identical
// repaint be skipped.
class LayerSlot {
  public:
    static constexpr PartNamePattern OutlineName{'B'};
    static constexpr PartNamePattern FillName{'S'};
    static const std::vector<std::string>& HairCurveOutlineLayers();
    static constexpr float HairCurveOutlineMix = 0.62f;

    // The tint style a paint follows, read once for a whole pass over the avatar: the style's mode,
    // gradient kind and end stop, and whether the gradient is held at the items' own colours.
    struct Style {
        Data::TintSetting setting;
        bool heldAtOriginal = false;
    };
    // How a paint takes the style.
    enum class PaintRule {
        Follow, // a colour given now: the layer takes the style's mode (and end stop) as its own
        Plain,  // as Follow, never curved nor graded (outfits dressed in the colours they come in)
        Keep,   // the same item painted again: the mode and end stop it took stay
    };

    // What the fills were last painted with: a paint asking for the same is skipped.
    struct Paint {
        Color color;
        float lift = 0;
        Data::TintSetting setting;
        int styleStamp = 0;
        bool Same(const Paint& other) const;
    };

    // None when `root` has neither parts nor an image of its own.
    static std::optional<LayerSlot> Build(Object* root);
    static int ParseIndex(std::string_view name);
    // A layer or part: centred on its parent, side x side, unscaled and unrotated.
    static void CenterRect(Platform::RectTransform& r, float side);

    Object* Root() const { return root_.Get(); }
    const std::vector<Handle<Image>>& Fills() const { return fills_; }
    const std::vector<Handle<Image>>& Outlines() const { return outlines_; }
    Image* Legacy() const { return legacy_.Get(); }
    bool PrefersLegacy() const { return preferLegacy_; }
    // The image whose colour and lift stand for the layer's colour.
    Image* PrimaryFill() const;
    const std::optional<Paint>& LastPaint() const { return lastPaint_; }
    bool TryGetGradientEnd(Color& end) const;

    void EnsureParts(int outlineCount, int fillCount);
    void ApplyFills(const std::vector<Handle<Sprite>>& sprites, Color color);
    void ApplyOutlines(const std::vector<Handle<Sprite>>& sprites, Color color);
    // Shows what `other` shows, in its colours and with its tint state.
    void AdoptFrom(const LayerSlot* other, const Style& style);
    // Shows new pictures for the item it shows, keeping its colour, lift and tint state.
    void ReplacePictures(const std::vector<Handle<Sprite>>& outlines,
                         const std::vector<Handle<Sprite>>& fills, const Style& style);
    void Clear();
    void ResetTintCache();
    // Takes over another layer's tint state (the repaint cache, own mode and gradient end).
    void CopyTintStateFrom(const LayerSlot& other);
    // Paints the fills (and the outlines to match) in `color` under `style`; `newEnd` becomes the
    // layer's own gradient end stop.
    void SetFillColor(Color color, float lift, const Style& style, PaintRule rule,
                      std::optional<Color> newEnd = std::nullopt);
    void ResetPartScales();

  private:
    // The side of the square a part is placed in: the avatar's, else the layer's, else 888.
    float ResolveCanvasSize() const;
    void ApplyPartSprite(Image* image, Handle<Sprite> sprite, Color color) const;
    static void ApplyLegacySprite(Image* image, Handle<Sprite> sprite, Color color);
    static void ClearImage(Image* image);
    static void HideIfNoSprite(Image* image);
    static void CopyImage(Image* dst, const Image* src, const Data::TintSetting& style);
    static void CopyImages(const std::vector<Handle<Image>>& dst, const std::vector<Handle<Image>>& src,
                           const Data::TintSetting& style);
    Image* CreatePart(const std::string& name);
    std::string FreePartName(char letter, std::size_t number) const;
    // The next paint is never skipped: the pictures changed under the repaint cache.
    void ForgetLastPaint();
    void ReorderParts();

    Handle<Object> root_;
    std::vector<Handle<Image>> outlines_;
    std::vector<Handle<Image>> fills_;
    Handle<Image> legacy_;
    bool preferLegacy_ = false;
    // None until painted, and after anything that drew on the parts behind the cache's back.
    std::optional<Paint> lastPaint_;
    // The item's own mode and gradient end, kept while a shared style change repaints it.
    std::optional<Data::TintMode> ownedMode_;
    std::optional<Color> gradientEnd_;
};

} // namespace Velmora::Avatar
