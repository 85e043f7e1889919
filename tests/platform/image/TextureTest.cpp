/*
 * Tests the lifetime, pixel access and GPU hand-over of textures, and the sprites that refer to
 * them. Textures are made and destroyed through static functions, and a handle turns false once
 * its object is gone. The destroy, upload and readback hooks stand in for a renderer. They are
 * global and some capture locals of the test, so each is cleared with nullptr before those locals
 * go away.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/image/Sprite.h"
#include "platform/image/Texture.h"

using namespace Velmora::Platform;

TEST(Texture, FactoryOwnsTexturesAndHandlesOutliveThem) {
    // Other textures may be alive in the process, so counts are compared with this starting value.
    std::size_t before = Texture::LiveCount();
    Handle<Texture> t = Texture::Create(4, 2, "tex");
    EXPECT_EQ(Texture::LiveCount(), before + 1);
    EXPECT_EQ(t->Name(), "tex");
    EXPECT_EQ(t->Width(), 4);
    EXPECT_EQ(t->Height(), 2);
    EXPECT_EQ(t->Pixels().size(), 8u);
    EXPECT_EQ(t->GetPixel(3, 1), Color32{});

    std::vector<std::uint64_t> freed;
    Texture::SetDestroyHook([&](Texture& dead) { freed.push_back(dead.Id()); });
    std::uint64_t id = t->Id();
    Texture::Destroy(t);
    Texture::Destroy(t); // a second destroy is harmless
    Texture::SetDestroyHook(nullptr);
    EXPECT_FALSE(t);
    // The hook ran once although Destroy was called twice.
    EXPECT_EQ(freed, std::vector<std::uint64_t>{id});
    EXPECT_EQ(Texture::LiveCount(), before);

    // Sides below 1 are raised to 1, so a texture always has at least one pixel.
    Handle<Texture> tiny = Texture::Create(0, -3);
    EXPECT_EQ(tiny->Width(), 1);
    EXPECT_EQ(tiny->Height(), 1);
    Texture::Destroy(tiny);
}

TEST(Texture, PixelsCountRowsFromTheBottomAndReadsFollowTheWrapMode) {
    Handle<Texture> t = Texture::Create(2, 2);
    t->SetPixel(0, 0, {1, 0, 0, 255}); // bottom left
    t->SetPixel(1, 1, {2, 0, 0, 255}); // top right
    t->SetPixel(5, 5, {9, 9, 9, 9});   // outside: ignored
    EXPECT_EQ(t->Pixels()[0].r, 1);
    // Pixel (1, 1) is stored at y * width + x = 1 * 2 + 1 = 3.
    EXPECT_EQ(t->Pixels()[3].r, 2);

    struct Case {
        WrapMode wrap;
        int x, y;
        std::uint8_t r;
    };
    // Repeat takes the coordinate modulo the size even when negative: on a side of 2, position 2
    // reads 0 and -1 reads 1. Clamp stops at the nearest edge.
    for (Case c : {Case{WrapMode::Repeat, 2, 2, 1}, Case{WrapMode::Repeat, -1, -1, 2},
                   Case{WrapMode::Clamp, 7, 9, 2}, Case{WrapMode::Clamp, -4, -1, 1}}) {
        t->SetWrap(c.wrap);
        EXPECT_EQ(t->GetPixel(c.x, c.y).r, c.r) << c.x << "," << c.y;
    }

    t->SetWrap(WrapMode::Clamp);
    Color mid = t->GetPixelBilinear(0.5f, 0.5f); // the four texels weighted equally
    // Sampling at 0.5 * 2 - 0.5 = 0.5 mixes all four texels. Two of them have no red, which leaves
    // (1 + 2) / 4, not rounded to a whole byte.
    EXPECT_FLOAT_EQ(mid.r, (1 + 2) / 4.0f / 255.0f);
    EXPECT_FLOAT_EQ(t->GetPixelBilinear(0.25f, 0.25f).r, 1 / 255.0f); // a texel centre

    // The number of pixels must match the size exactly.
    EXPECT_FALSE(t->SetPixels(std::vector<Color32>(3)));
    EXPECT_TRUE(t->SetPixels(std::vector<Color32>(4, {5, 5, 5, 5})));
    // The new size starts with default pixels, and the old contents are dropped.
    t->Reinitialize(3, 1);
    EXPECT_EQ(t->Pixels().size(), 3u);
    EXPECT_EQ(t->GetPixel(2, 0), Color32{});
    Texture::Destroy(t);
}

TEST(Texture, DroppingTheCpuCopyUploadsPendingPixelsAndReadsBackThroughTheHook) {
    Handle<Texture> t = Texture::Create(2, 1);
    t->SetPixel(1, 0, {7, 7, 7, 7});
    t->gpu.dirty = false; // as if the renderer had uploaded
    t->Apply();
    EXPECT_TRUE(t->gpu.dirty);

    std::vector<Color32> uploaded;
    Texture::SetUploadHook([&](Texture& tex) {
        uploaded.assign(tex.Pixels().begin(), tex.Pixels().end());
        tex.gpu.dirty = false;
    });
    // The pixels are still marked dirty, so they go through the upload hook before the CPU copy is
    // released. Without that order the last change would be lost.
    t->MakeUnreadable();
    Texture::SetUploadHook(nullptr);
    ASSERT_EQ(uploaded.size(), 2u);
    EXPECT_EQ(uploaded[1], (Color32{7, 7, 7, 7}));
    EXPECT_FALSE(t->IsReadable());
    EXPECT_TRUE(t->Pixels().empty());
    EXPECT_EQ(t->GetPixel(1, 0), Color32{});
    t->SetPixel(0, 0, {1, 1, 1, 1}); // ignored
    // With the CPU copy gone and no readback hook set, there is nowhere to read from.
    EXPECT_FALSE(t->ReadPixels());

    Texture::SetReadbackHook([&](const Texture&, std::vector<Color32>& out) {
        out = uploaded;
        return true;
    });
    // Taken while the working hook is set, and compared only after the next hook has been refused.
    std::optional<std::vector<Color32>> back = t->ReadPixels();
    Texture::SetReadbackHook([](const Texture&, std::vector<Color32>& out) {
        out.resize(1); // wrong size: refused
        return true;
    });
    EXPECT_FALSE(t->ReadPixels());
    Texture::SetReadbackHook(nullptr);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, uploaded);
    Texture::Destroy(t);
}

TEST(Texture, ColoursRoundHalfToEvenAndClamp) {
    // 0.5 * 255 = 127.5 goes to the even 128. Below, 0.5 goes to 0 and 1.5 to 2.
    EXPECT_EQ(Color32::From({0.5f, 1.5f, -1, 2 / 255.0f}), (Color32{128, 255, 0, 2}));
    EXPECT_EQ(Color32::From({0.5f / 255.0f, 1.5f / 255.0f, 0, 1}).r, 0);
    EXPECT_EQ(Color32::From({0.5f / 255.0f, 1.5f / 255.0f, 0, 1}).g, 2);
}

TEST(Sprite, RectangleOfATextureWithPivotAndScale) {
    Handle<Texture> t = Texture::Create(200, 100);
    Handle<Sprite> s = Sprite::Create(t, {50, 25, 100, 50}, {0.5f, 0}, 50, "part");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->GetTexture(), t);
    EXPECT_EQ(s->Name(), "part");
    // Pivot in pixels is 0.5 * 100 = 50 across and 0 up. At 50 pixels a unit, 100 x 50 pixels
    // measure 2 x 1 units. The UV rectangle divides by the texture size: 50 / 200 and 25 / 100 are
    // both 0.25.
    EXPECT_EQ(s->PivotPixels(), (Vector2{50, 0}));
    EXPECT_EQ(s->UnitSize(), (Vector2{2, 1}));
    EXPECT_EQ(s->UvRect(), (Rect{0.25f, 0.25f, 0.5f, 0.5f}));

    Handle<Sprite> full = Sprite::CreateFull(t);
    EXPECT_EQ(full->TextureRect(), (Rect{0, 0, 200, 100}));
    EXPECT_EQ(full->Pivot(), (Vector2{0.5f, 0.5f}));
    EXPECT_EQ(full->PixelsPerUnit(), 100);
    EXPECT_NE(full->Id(), s->Id());

    Sprite::Destroy(s);
    EXPECT_FALSE(s);
    EXPECT_TRUE(t); // the texture is not the sprite's
    Texture::Destroy(t);
    // The sprite outlives its texture and then reports an empty UV rectangle instead of reading a
    // dead one.
    EXPECT_EQ(full->UvRect(), Rect{});
    Sprite::Destroy(full);
    EXPECT_FALSE(Sprite::Create(Handle<Texture>(), {0, 0, 1, 1}));
}
