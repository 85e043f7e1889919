/*
 * Checks bilinear resizing, first on plain pixel arrays and then on textures, whose pixels come
 * from the CPU copy or, once that is dropped, from the readback hook.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/image/ImageResize.h"

using namespace Velmora::Platform;

namespace {
std::vector<std::uint8_t> Reds(const std::vector<Color32>& px) {
    std::vector<std::uint8_t> r;
    for (Color32 c : px)
        r.push_back(c.r);
    return r;
}
} // namespace

TEST(ImageResize, SamplesAtTargetPixelCentresWithClampedEdges) {
    // One row 0, 100, 200, 250 (red channel).
    std::vector<Color32> row = {{0, 0, 0, 255}, {100, 0, 0, 255}, {200, 0, 0, 255}, {250, 0, 0, 255}};
    struct Case {
        int dw;
        std::vector<std::uint8_t> reds;
    };
    // Target pixel i samples the source at (i + 0.5) * 4 / width - 0.5. At width 2 that is 0.5 and
    // 2.5, giving 50 and 225. At width 8, pixel 0 falls at -0.25 and is clamped to the first
    // pixel.
    const Case cases[] = {
        {4, {0, 100, 200, 250}},                   // same size copies exactly
        {2, {50, 225}},                            // halves sample between pairs
        {1, {150}},                                // the centre
        {8, {0, 25, 75, 125, 175, 212, 238, 250}}, // doubling: edges clamp, 212.5 rounds to even
    };
    for (const Case& c : cases)
        EXPECT_EQ(Reds(ImageResize::Bilinear(row, 4, 1, c.dw, 1)), c.reds) << c.dw;
}

TEST(ImageResize, KeepsStraightAlphaAndRowOrder) {
    // Bottom row opaque white, top row transparent black.
    std::vector<Color32> px = {{255, 255, 255, 255}, {0, 0, 0, 0}};
    std::vector<Color32> out = ImageResize::Bilinear(px, 1, 2, 1, 4);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0], (Color32{255, 255, 255, 255}));
    // Row 1 samples at 1.5 * 2 / 4 - 0.5 = 0.25, so it is 0.75 * 255 = 191.25, rounded to 191.
    // Colour is mixed with the same weights as alpha, with no premultiplying.
    EXPECT_EQ(out[1], (Color32{191, 191, 191, 191}));
    EXPECT_EQ(out[3], (Color32{0, 0, 0, 0}));
    // A pixel count that does not fit the stated size, or a target side of zero, gives an empty
    // result.
    EXPECT_TRUE(ImageResize::Bilinear(px, 1, 3, 1, 1).empty());
    EXPECT_TRUE(ImageResize::Bilinear(px, 1, 2, 0, 1).empty());
}

TEST(ImageResize, TexturesAreReadBackWhenUnreadable) {
    Handle<Texture> src = Texture::Create(2, 2);
    src->SetPixels(std::vector<Color32>(4, {9, 9, 9, 9}));
    Handle<Texture> small = ImageResize::Bilinear(*src, 1, 1, "small");
    ASSERT_TRUE(small);
    EXPECT_EQ(small->GetPixel(0, 0), (Color32{9, 9, 9, 9}));
    src->MakeUnreadable();
    EXPECT_FALSE(ImageResize::Bilinear(*src, 1, 1)); // no readback hook here
    // The hook answers with 3s where the texture held 9s, which shows the resized pixels came from
    // the readback.
    Texture::SetReadbackHook([](const Texture&, std::vector<Color32>& out) {
        out.assign(4, {3, 3, 3, 3});
        return true;
    });
    Handle<Texture> back = ImageResize::Bilinear(*src, 3, 3);
    Texture::SetReadbackHook(nullptr);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetPixel(2, 2), (Color32{3, 3, 3, 3}));
    for (Handle<Texture> t : {src, small, back})
        Texture::Destroy(t);
}
