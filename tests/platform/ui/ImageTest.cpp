/*
 * Checks the geometry an Image builds for its simple, filled and sliced types, partly by reading
 * mesh vertices and partly by rendering and comparing pixels. Most tests share a 100 x 100 canvas
 * showing a 40 x 20 colour ramp, where a column's colour tells which texel was drawn. The image
 * depends on its sprite and the sprite on its texture, so either may disappear while the image
 * still refers to it.
 */
#include "platform/ui/Image.h"

#include <cmath>

#include <gtest/gtest.h>

#include "tests/support/RenderTestSupport.h"

using namespace Velmora::Platform;
using namespace Velmora::Testing;

namespace {

// A horizontal ramp, so a squashed or shifted sprite shows in the colour of each column.
Color32 Ramp(int x, int) {
    // Spreads 40 columns over 0 to 255, in steps of 6 or 7, so landing one texel off exceeds the
    // tolerance of 1 used below.
    return {static_cast<std::uint8_t>(x * 255 / 39), 40, 200, 255};
}

struct Fixture {
    CanvasScene s{100, 100};
    Handle<Texture> tex = MakeTexture(40, 20, Ramp);
    Handle<Sprite> sprite = Sprite::CreateFull(tex);
    Image* image = nullptr;
    Fixture() {
        // Point filtering keeps a column at one texel's exact colour, which TexelOf relies on.
        tex->SetFilter(FilterMode::Point);
        image = s.Add("Image", {0, 0, 100, 100})->AddComponent<Image>();
        image->sprite = sprite;
    }
    // The sprite goes before the texture it shows. One test has destroyed both by the time this
    // runs, so Destroy is called here on dead handles as well.
    ~Fixture() {
        Sprite::Destroy(sprite);
        Texture::Destroy(tex);
    }
};

// The texel a pixel of a 100-wide image over the 40-wide ramp samples; -1 near a texel edge, where
// point sampling may take either side.
int TexelOf(int x) {
    // The factor is 40 texels / 100 pixels. Pixel 38 falls at 15.4 and gives texel 15; pixel 2
    // falls at 1.0, right on an edge, and gives -1.
    float u = (x + 0.5f) * 0.4f;
    float f = u - std::floor(u);
    return f < 0.2f || f > 0.8f ? -1 : int(u);
}

} // namespace

TEST(Image, DrawnRectPreservesAspectAboutThePivot) {
    struct Case {
        Vector2 pivot;
        Vector2 rectSize;
        Rect want; // in rect space
    };
    // The sprite is scaled by the smaller of the two ratios. In a 100 x 100 rect these are 100 /
    // 40 = 2.5 and 100 / 20 = 5, so it is drawn 100 x 50. In a 100 x 20 rect they are 2.5 and 1,
    // so it stays 40 x 20. The pivot decides where the spare room goes: at (0, 0) all of it ends
    // up above.
    const Case cases[] = {
        {{0.5f, 0.5f}, {100, 100}, {-50, -25, 100, 50}}, // wide sprite in a square: bars above and below
        {{0, 0}, {100, 100}, {0, 0, 100, 50}},
        {{1, 1}, {100, 100}, {-100, -50, 100, 50}},
        {{0.5f, 0.5f}, {100, 20}, {-20, -10, 40, 20}}, // a wide rect: bars left and right
    };
    Fixture f;
    f.image->preserveAspect = true;
    for (const Case& c : cases) {
        auto& rt = f.image->GetObject().Rect();
        rt.pivot = c.pivot;
        rt.sizeDelta = c.rectSize;
        EXPECT_EQ(f.image->DrawnRect(), c.want) << c.pivot.x << "," << c.pivot.y << " " << c.rectSize.x;
    }
    f.image->preserveAspect = false;
    EXPECT_EQ(f.image->DrawnRect(), f.image->GetObject().Rect().ComputedRect());
}

TEST(Image, PreserveAspectDrawsTheSpriteUnsquashed) {
    VELMORA_REQUIRE_GPU();
    Fixture f;
    f.image->preserveAspect = true;
    auto& rt = f.image->GetObject().Rect();
    rt.pivot = {0.5f, 0.5f};
    // Moves the centred pivot to the middle of the canvas, so the image still covers it. The
    // sprite then fills rows 25 to 74, and the rows tested next lie just inside and outside that
    // band.
    rt.anchoredPosition = {50, 50};
    Handle<Texture> out = f.s.Render();
    ASSERT_TRUE(out);
    for (int y : {10, 24, 76, 90})
        EXPECT_EQ(out->GetPixel(50, y).a, 0) << y;
    for (int y : {26, 50, 74})
        for (int x : {0, 38, 99})
            EXPECT_LE(ChannelDifference(out->GetPixel(x, y), Ramp(TexelOf(x), 0)), 1) << x << "," << y;
    Texture::Destroy(out);
}

TEST(Image, FilledShowsTheLeftShareWithoutSquashing) {
    VELMORA_REQUIRE_GPU();
    Fixture f;
    f.image->type = ImageType::Filled;
    // Includes the empty and full ends, plus 1.5, which has to draw like 1.
    for (float amount : {0.0f, 0.25f, 0.6f, 1.0f, 1.5f}) {
        SCOPED_TRACE(amount);
        f.image->fillAmount = amount;
        Handle<Texture> out = f.s.Render();
        ASSERT_TRUE(out);
        int edge = int(std::min(amount, 1.0f) * 100);
        for (int x = 0; x < 100; ++x) {
            Color32 got = out->GetPixel(x, 50);
            if (x >= edge) {
                EXPECT_EQ(got.a, 0) << x;
            } else if (TexelOf(x) >= 0) {
                // A visible column keeps the texel it has in the full image. At 0.6 pixel 38 still
                // shows texel 15, while squeezing the whole sprite into 60 pixels would show texel
                // 25. Columns near a texel edge are skipped.
                EXPECT_LE(ChannelDifference(got, Ramp(TexelOf(x), 0)), 1) << x;
            }
        }
        Texture::Destroy(out);
    }
}

TEST(Image, WithoutSpriteDrawsItsColour) {
    VELMORA_REQUIRE_GPU();
    CanvasScene s(20, 20);
    auto* image = s.Add("Panel", {5, 5, 10, 10})->AddComponent<Image>();
    image->color = {1, 0.5f, 0, 1};
    Handle<Texture> out = s.Render();
    ASSERT_TRUE(out);
    // The green of 0.5 is 127.5 in bytes and rounds up to 128.
    EXPECT_EQ(out->GetPixel(10, 10), (Color32{255, 128, 0, 255}));
    EXPECT_EQ(out->GetPixel(2, 10).a, 0);
    Texture::Destroy(out);
}

TEST(Image, DestroyedSpriteDrawsNothing) {
    Fixture f;
    EXPECT_EQ(f.image->Mesh().vertices.size(), 4u);
    Texture::Destroy(f.tex);
    EXPECT_TRUE(f.image->Mesh().vertices.empty()); // texture gone
    Sprite::Destroy(f.sprite);
    EXPECT_TRUE(f.image->Mesh().vertices.empty()); // sprite gone
    // An empty handle is not the same as a dead one: an image that never had a sprite draws its
    // colour, while one whose sprite was destroyed draws nothing.
    f.image->sprite = {};
    EXPECT_EQ(f.image->Mesh().vertices.size(), 4u); // no sprite at all: a plain rectangle
}

TEST(Image, SlicedKeepsCornersAtTheirSizeAndShrinksThemInSmallRects) {
    Fixture f;
    f.image->type = ImageType::Sliced;
    Sprite* s = f.sprite.Get();
    s->SetBorder({10, 5, 10, 5});
    struct Case {
        Rect rect;
        float scale;
        float left, bottom; // where the inner cells start, from the rect's corner
        std::size_t quads;
    };
    // Borders that do not fit are shrunk together. A width of 10 must hold 10 + 10, so both sides
    // are halved to 5, the middle column vanishes and 2 x 3 = 6 quads remain. A height of 6 must
    // hold 5 + 5, so these shrink to 3. With enough room there are 3 x 3 = 9 quads, and the slice
    // scale multiplies the borders.
    const Case cases[] = {
        {{0, 0, 100, 100}, 1, 10, 5, 9},
        {{0, 0, 100, 100}, 2, 20, 10, 9},
        {{0, 0, 10, 100}, 1, 5, 5, 6}, // too narrow: the side corners meet in the middle
        {{0, 0, 100, 6}, 1, 10, 3, 6}, // too low
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rect.width * 1000 + c.rect.height + c.scale);
        f.image->GetObject().Rect().sizeDelta = c.rect.Size();
        f.image->sliceScale = c.scale;
        // Marks the mesh as stale, so the next Mesh() is built with this case's size and scale.
        f.image->SetVerticesDirty();
        const auto& v = f.image->Mesh().vertices;
        ASSERT_EQ(v.size(), c.quads * 4);
        Rect drawn = f.image->DrawnRect();
        float minX = 1e9f, maxX = -1e9f, secondX = 1e9f, secondY = 1e9f;
        for (const auto& p : v) {
            minX = std::min(minX, p.position.x);
            maxX = std::max(maxX, p.position.x);
        }
        // Finds the second-lowest x and y, where the inner cells begin. This needs the finished
        // minX from the loop above, and the small margin keeps rounding from making the outer edge
        // count as the second position.
        for (const auto& p : v) {
            if (p.position.x > minX + 1e-4f) secondX = std::min(secondX, p.position.x);
            if (p.position.y > drawn.y + 1e-4f) secondY = std::min(secondY, p.position.y);
        }
        EXPECT_FLOAT_EQ(minX, drawn.x);
        EXPECT_FLOAT_EQ(maxX, drawn.x + drawn.width);
        EXPECT_FLOAT_EQ(secondX - drawn.x, c.left);
        EXPECT_FLOAT_EQ(secondY - drawn.y, c.bottom);
    }
}

TEST(Image, SlicedWithoutBorderDrawsLikeSimple) {
    Fixture f;
    f.image->type = ImageType::Sliced;
    f.image->SetVerticesDirty();
    EXPECT_EQ(f.image->Mesh().vertices.size(), 4u);
}

TEST(Sprite, BorderIsClampedIntoTheRectangle) {
    Fixture f;
    Sprite* s = f.sprite.Get();
    // The order is left, bottom, right, top. The negative and NaN values become 0, 30 fits into
    // the width of 40, and 25 is cut to the height of 20.
    s->SetBorder({-3, NAN, 30, 25}); // a 40 x 20 sprite
    Sprite::Border b = s->GetBorder();
    EXPECT_EQ(b.left, 0);
    EXPECT_EQ(b.bottom, 0);
    EXPECT_EQ(b.right, 30);
    EXPECT_EQ(b.top, 20);
}
