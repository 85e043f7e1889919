// A read-back collected frames later gives the same pixels as a waiting read, whenever it is
// taken; without a target or a device it refuses instead of reading.
#include "platform/render/PixelReadback.h"

#include <gtest/gtest.h>

#include "platform/render/Graphics.h"
#include "tests/support/RenderTestSupport.h"

using namespace Velmora::Platform;
using namespace Velmora::Testing;

namespace {

Color32 Pattern(int x, int y) {
    return {static_cast<std::uint8_t>(x * 30), static_cast<std::uint8_t>(y * 20), 90, 255};
}

TEST(PixelReadback, GivesTheTargetsPixelsPolledOrNot) {
    VELMORA_REQUIRE_GPU();
    Handle<Texture> tex = MakeTexture(7, 5, Pattern);
    Handle<RenderTexture> target = RenderTexture::Create(7, 5);
    ASSERT_TRUE(Graphics::Blit(tex, target));
    for (bool poll : {true, false}) {
        PixelReadback read;
        ASSERT_TRUE(read.Start(target));
        for (int i = 0; poll && i < 10000 && !read.Poll(); ++i) {
        }
        auto pixels = read.Take(); // waits when not polled ready
        ASSERT_TRUE(pixels) << poll;
        EXPECT_EQ(pixels->width, 7);
        EXPECT_EQ(pixels->height, 5);
        EXPECT_FALSE(pixels->premultiplied); // a copy, not a canvas over a clear
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x)
                EXPECT_EQ(pixels->pixels[std::size_t(y * 7 + x)], Pattern(x, y)) << x << "," << y;
        EXPECT_FALSE(read.Started()); // taken once
        EXPECT_FALSE(read.Take());
    }
    PixelReadback none;
    EXPECT_FALSE(none.Start({}));
    EXPECT_FALSE(none.Take());
    RenderTexture::Destroy(target);
    Texture::Destroy(tex);
}

TEST(PixelReadback, StraightAlphaOfPremultipliedPixels) {
    std::vector<Color32> px{{0, 0, 0, 0}, {100, 50, 25, 255}, {64, 32, 0, 128}, {10, 10, 10, 5}};
    PixelReadback::ToStraightAlpha(px);
    EXPECT_EQ(px[0], (Color32{0, 0, 0, 0}));
    EXPECT_EQ(px[1], (Color32{100, 50, 25, 255}));
    EXPECT_EQ(px[2], (Color32{128, 64, 0, 128}));
    EXPECT_EQ(px[3], (Color32{255, 255, 255, 5})); // never past white
}

} // namespace
