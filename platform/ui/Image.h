#pragma once
#include "platform/image/Sprite.h"
#include "platform/ui/Graphic.h"

namespace Velmora::Platform {

enum class ImageType { Simple = 0, Filled = 1 };

// A sprite drawn over the object's rect, tinted by its colour. Without a sprite it draws a plain
// rectangle of its colour.
class Image : public Graphic {
  public:
    Handle<Sprite> sprite;
    bool preserveAspect = false; // fit the sprite's aspect inside the rect, centred on the pivot
    ImageType type = ImageType::Simple;
    float fillAmount = 1; // Filled: the share shown, horizontal from the left, 0..1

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
    }

  protected:
    void PopulateMesh(UIMesh& mesh) override;
};

} // namespace Velmora::Platform
