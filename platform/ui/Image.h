#pragma once
#include "platform/image/Sprite.h"
#include "platform/ui/Graphic.h"

namespace Velmora::Platform {

enum class ImageType { Simple = 0, Filled = 1, Sliced = 2 };

// A sprite drawn over the object's rect, tinted by its colour. Without a sprite it draws a plain
// rectangle of its colour.
class Image : public Graphic {
  public:
    Handle<Sprite> sprite;
    bool preserveAspect = false; // fit the sprite's aspect inside the rect, centred on the pivot
    ImageType type = ImageType::Simple;
    float fillAmount = 1; // Filled: the share shown, horizontal from the left, 0..1
    // Sliced: the sprite's border pixels become this many units, so one picture serves several
    // corner radii. Corners shrink together when the rect is smaller than both borders.
    float sliceScale = 1;

    Handle<Texture> MainTexture() const override;
    // The rect the sprite actually covers (after preserveAspect), in rect space.
    Rect DrawnRect() const;
    // Sizes the rect to the sprite's pixel size.
    void SetNativeSize();

    template <class V> void VisitFields(V& v) {
        v("sprite", sprite);
        Graphic::VisitFields(v);
        v("preserveAspect", preserveAspect);
        v("imageType", type); // "type" names the component in scene files
        v("fillAmount", fillAmount);
        v("sliceScale", sliceScale);
    }

  protected:
    void PopulateMesh(UIMesh& mesh) override;

  private:
    void PopulateSliced(UIMesh& mesh, const Sprite& s, Rect r) const;
};

} // namespace Velmora::Platform
