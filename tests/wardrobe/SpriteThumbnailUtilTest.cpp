// Thumbnails: the crop to visible pixels, its margin and the cache.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/image/Sprite.h"
#include "platform/image/Texture.h"
#include "wardrobe/SpriteThumbnailUtil.h"

using namespace Velmora::Platform;
using Velmora::Wardrobe::SpriteThumbnailUtil;

namespace {

struct Dot {
    int x, y;
    std::uint8_t a;
};

class ThumbnailTest : public ::testing::Test {
  protected:
    void TearDown() override {
        SpriteThumbnailUtil::ClearCache();
        for (auto& s : sprites)
            Sprite::Destroy(s);
        for (auto& t : textures)
            Texture::Destroy(t);
    }
    Handle<Texture> Picture(int w, int h, std::initializer_list<Dot> dots) {
        Handle<Texture> t = Texture::Create(w, h);
        for (const Dot& d : dots)
            t->SetPixel(d.x, d.y, {255, 255, 255, d.a});
        textures.push_back(t);
        return t;
    }
    Handle<Sprite> SpriteOf(Handle<Texture> t, Rect r, const char* name = "YF_1_S1") {
        Handle<Sprite> s = Sprite::Create(t, r, {0.5f, 0.5f}, 100, name);
        sprites.push_back(s);
        return s;
    }
    std::vector<Handle<Texture>> textures;
    std::vector<Handle<Sprite>> sprites;
};

TEST_F(ThumbnailTest, CropWithItsMargin) {
    struct Case {
        const char* what;
        int w, h;
        std::vector<Dot> dots;
        Rect spriteRect;
        bool cropped;
        Rect thumb;
    } cases[] = {
        {"transparent", 32, 32, {}, {0, 0, 32, 32}, false, {}},
        {"faint pixels count as transparent", 32, 32, {{5, 5, 12}}, {0, 0, 32, 32}, false, {}},
        {"alpha 13 counts", 32, 32, {{10, 12, 13}}, {0, 0, 32, 32}, true, {8, 10, 5, 5}},
        {"a box in the middle",
         64,
         64,
         {{20, 30, 255}, {40, 10, 200}},
         {0, 0, 64, 64},
         true,
         {18, 8, 25, 25}},
        {"the edge cuts the margin",
         16,
         16,
         {{0, 0, 255}, {15, 3, 255}},
         {0, 0, 16, 16},
         true,
         {0, 0, 16, 6}},
        // Part of a larger texture: only its rect is scanned, but the margin may leave it.
        {"sprite on a sheet", 64, 32, {{2, 2, 255}, {33, 5, 255}}, {32, 0, 32, 32}, true, {31, 3, 5, 5}},
    };
    // Each case also on a cut texture holding only the dots' box of the same canvas: the answer
    // is on the canvas, the same.
    for (bool cut : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (cut ? ", cut" : ""));
            int x0 = c.w, y0 = c.h, x1 = 0, y1 = 0;
            for (const Dot& d : c.dots)
                x0 = std::min(x0, d.x), y0 = std::min(y0, d.y), x1 = std::max(x1, d.x + 1),
                y1 = std::max(y1, d.y + 1);
            if (!cut || c.dots.empty()) x0 = y0 = 0, x1 = c.w, y1 = c.h;
            Handle<Texture> t = Texture::Create(x1 - x0, y1 - y0);
            textures.push_back(t);
            if (cut) {
                ASSERT_TRUE(t->SetCanvas({c.w, c.h, x0, y0}));
            }
            for (const Dot& d : c.dots)
                t->SetPixel(d.x - x0, d.y - y0, {255, 255, 255, d.a});
            Handle<Sprite> s = SpriteOf(t, c.spriteRect);
            Handle<Sprite> thumb = SpriteThumbnailUtil::GetZoomedContentSprite(s, 12);
            ASSERT_TRUE(thumb);
            if (!c.cropped) {
                EXPECT_EQ(thumb, s);
                continue;
            }
            EXPECT_NE(thumb, s);
            EXPECT_EQ(thumb->TextureRect(), c.thumb);
            EXPECT_EQ(thumb->GetTexture(), t);
            EXPECT_EQ(thumb->Pivot(), Vector2(0.5f, 0.5f));
            EXPECT_EQ(thumb->Name(), "YF_1_S1_WardrobeThumb");
        }
}

TEST_F(ThumbnailTest, CacheKeepsOneAnswerPerSpriteAndForgetsDeadOnes) {
    Handle<Texture> t = Picture(32, 32, {{10, 10, 255}});
    Handle<Sprite> s = SpriteOf(t, {0, 0, 32, 32});
    Handle<Sprite> first = SpriteThumbnailUtil::GetZoomedContentSprite(s, 12);
    EXPECT_EQ(SpriteThumbnailUtil::GetZoomedContentSprite(s, 12), first);

    SpriteThumbnailUtil::ClearCache(); // thumbnails made here go; the source and texture stay
    EXPECT_FALSE(first);
    EXPECT_TRUE(s);
    Handle<Sprite> second = SpriteThumbnailUtil::GetZoomedContentSprite(s, 12);
    EXPECT_TRUE(second);
    EXPECT_NE(second, first);

    // The store releases the item's sprite and texture: the thumbnail goes with them at the next
    // request, never drawn from a freed texture, and a new sprite gets its own entry.
    Sprite::Destroy(s);
    Texture::Destroy(t);
    EXPECT_FALSE(SpriteThumbnailUtil::GetZoomedContentSprite(s, 12));
    Handle<Texture> t2 = Picture(32, 32, {{1, 1, 255}});
    Handle<Sprite> s2 = SpriteOf(t2, {0, 0, 32, 32});
    Handle<Sprite> third = SpriteThumbnailUtil::GetZoomedContentSprite(s2, 12);
    EXPECT_FALSE(second);
    EXPECT_EQ(third->TextureRect(), Rect(0, 0, 4, 4));
    EXPECT_EQ(SpriteThumbnailUtil::Cache().size(), 1u);
    EXPECT_FALSE(SpriteThumbnailUtil::GetZoomedContentSprite({}, 12));
}

} // namespace
