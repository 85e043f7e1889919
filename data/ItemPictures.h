#pragma once
#include <vector>

namespace Velmora::Data {

// The five pictures of one item: the main fill (also the thumbnail), the main outline, the
// companion tinted with another layer, and the extra fills and outlines. A wardrobe item holds
// them as sprites, a stored record as the files they were read from.
template <class Picture> struct ItemPictures {
    Picture sprite;
    Picture outlineSprite;
    Picture companionSprite;
    std::vector<Picture> extraFillSprites;
    std::vector<Picture> extraOutlineSprites;

    // Under the keys the records store them, in the stored order.
    template <class V> void VisitPictures(V& v) {
        v("sprite", sprite);
        v("outlineSprite", outlineSprite);
        v("companionSprite", companionSprite);
        v("extraFillSprites", extraFillSprites);
        v("extraOutlineSprites", extraOutlineSprites);
    }
};

} // namespace Velmora::Data
