// Thumbnails: the crop to visible pixels, its margin and the cache.
#include <gtest/gtest.h>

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
    for (const Case& c : cases) {
        Handle<Texture> t = Texture::Create(c.w, c.h);
        textures.push_back(t);
        for (const Dot& d : c.dots)
            t->SetPixel(d.x, d.y, {255, 255, 255, d.a});
        Handle<Sprite> s = SpriteOf(t, c.spriteRect);
        Handle<Sprite> thumb = SpriteThumbnailUtil::GetZoomedContentSprite(s, 12);
        ASSERT_TRUE(thumb) << c.what;
        if (!c.cropped) {
            EXPECT_EQ(thumb, s) << c.what;
            continue;
        }
        EXPECT_NE(thumb, s) << c.what;
        EXPECT_EQ(thumb->TextureRect(), c.thumb) << c.what;
        EXPECT_EQ(thumb->GetTexture(), t) << c.what;
        EXPECT_EQ(thumb->Pivot(), Vector2(0.5f, 0.5f)) << c.what;
        EXPECT_EQ(thumb->Name(), "YF_1_S1_WardrobeThumb") << c.what;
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
