/*
 * Moves pixels between textures and render targets and compares them with values worked out on the
 * CPU. A patterned texture is uploaded, copied into a target and read back; another is resized;
 * and dead handles are passed in to see them refused. Objects are held by handle and destroyed by
 * hand, so a handle must turn false once its object is gone.
 */
#include "platform/render/Graphics.h"

#include <gtest/gtest.h>

#include "tests/support/RenderTestSupport.h"

using namespace Velmora::Platform;
using namespace Velmora::Testing;

namespace {
// Gives neighbouring pixels different values, so a flipped row or swapped axes would show. Nothing
// wraps at 6 x 5: pixel (5, 4) is {200, 160, 180, 205}. Alpha below 255 also exposes a
// premultiplied copy.
Color32 Pattern(int x, int y) {
    return {static_cast<std::uint8_t>(x * 40), static_cast<std::uint8_t>(y * 40),
            static_cast<std::uint8_t>(x * y * 9), static_cast<std::uint8_t>(255 - x * 10)};
}
} // namespace

TEST(Graphics, UnreadableTextureCopiesIntoATargetAndReadsBack) {
    VELMORA_REQUIRE_GPU();
    Handle<Texture> tex = MakeTexture(6, 5, Pattern);
    tex->SetFilter(FilterMode::Point);
    tex->Apply(true); // uploaded, CPU copy dropped
    ASSERT_FALSE(tex->IsReadable());

    // Through the readback hook: bottom row first, straight alpha kept exactly.
    auto pixels = tex->ReadPixels();
    ASSERT_TRUE(pixels);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ((*pixels)[std::size_t(y * 6 + x)], Pattern(x, y)) << x << "," << y;

    // Through an explicit copy into a pooled target.
    Handle<RenderTexture> target = RenderTexture::GetTemporary(6, 5);
    ASSERT_TRUE(Graphics::Blit(tex, target));
    // Starts at 1 x 1, so the loop below passes only if ReadPixels gives it the target's 6 x 5
    // size.
    Handle<Texture> read = Texture::Create(1, 1);
    ASSERT_TRUE(Graphics::ReadPixels(target, read));
    ASSERT_TRUE(read->IsReadable());
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(read->GetPixel(x, y), Pattern(x, y)) << x << "," << y;
    RenderTexture::ReleaseTemporary(target);
    // The pool hands the same target out again.
    Handle<RenderTexture> again = RenderTexture::GetTemporary(6, 5);
    EXPECT_EQ(again, target);
    RenderTexture::ReleaseTemporary(again);
    Texture::Destroy(read);
    Texture::Destroy(tex);
}

TEST(Graphics, ResizeIsBilinear) {
    VELMORA_REQUIRE_GPU();
    // Halving samples each destination pixel centre exactly between four source texels.
    Handle<Texture> tex = MakeTexture(4, 4, [](int x, int y) {
        return Color32{static_cast<std::uint8_t>(x * 60), static_cast<std::uint8_t>(y * 60), 100, 255};
    });
    Handle<Texture> small = Graphics::Resize(tex, 2, 2);
    ASSERT_TRUE(small);
    ASSERT_EQ(small->Width(), 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
            Color32 p = small->GetPixel(x, y);
            // Destination pixel 1 has its centre between texels 2 and 3, which hold 120 and 180,
            // so it reads 150. Picking the nearest texel would miss by 30.
            EXPECT_NEAR(p.r, (2 * x + 0.5) * 60, 1);
            EXPECT_NEAR(p.g, (2 * y + 0.5) * 60, 1);
        }
    Handle<Texture> big = Graphics::Resize(tex, 8, 8);
    ASSERT_TRUE(big);
    // The centre of pixel 3 lies at 3.5 / 8 of the width, texel position 1.25, so red is about 75.
    // GetPixelBilinear answers in 0 to 1, hence the factor 255.
    EXPECT_NEAR(big->GetPixel(3, 0).r, tex->GetPixelBilinear(3.5f / 8, 0.5f / 8).r * 255, 1);
    EXPECT_TRUE(tex->IsReadable());
    Texture::Destroy(small);
    Texture::Destroy(big);
    Texture::Destroy(tex);
}

TEST(Graphics, DestroyedTargetsAndTexturesAreRefused) {
    VELMORA_REQUIRE_GPU();
    Handle<RenderTexture> target = RenderTexture::Create(4, 4);
    Handle<Texture> color = target->ColorTexture();
    RenderTexture::Destroy(target);
    // The colour texture goes with its target, so a handle taken earlier turns false too.
    EXPECT_FALSE(color);
    Handle<Texture> t = Texture::Create(2, 2);
    EXPECT_FALSE(Graphics::Blit(t, target));
    EXPECT_FALSE(Graphics::ReadPixels(target, t));
    Texture::Destroy(t);
    EXPECT_FALSE(Graphics::Resize(t, 4, 4));
}
