/*
 * Checks which sprites the atlas accepts, and that packing them leaves the drawn picture as it
 * was. Both tests use generated discs as pictures. The first asks CanPack about one altered
 * property at a time. The second renders a canvas, packs its sprites in place, renders the same
 * canvas again and compares pixels and draw calls, so the first render has to come before Pack.
 */
#include "platform/image/SpriteAtlas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/ui/Image.h"
#include "tests/support/RenderTestSupport.h"

using namespace Velmora::Platform;
using namespace Velmora::Testing;

namespace {

// A soft disc with a clear outer ring: what an icon looks like.
Handle<Texture> Disc(int size, std::uint8_t red) {
    return MakeTexture(size, size, [=](int x, int y) {
        float dx = x + 0.5f - size / 2.0f, dy = y + 0.5f - size / 2.0f;
        float d = std::sqrt(dx * dx + dy * dy);
        // Alpha falls from 1 to 0 over three pixels and ends 1.5 pixels inside the radius. At size
        // 64 a pixel is opaque up to 27.5 from the centre and clear from 30.5; the centres of the
        // border pixels lie at least 31.5 away, so the whole edge is clear.
        float a = std::clamp((size / 2.0f - 1.5f - d) / 3, 0.0f, 1.0f);
        // Green grows with x and blue with y, so a copy that is shifted or flipped differs from
        // its source.
        return Color32{red, std::uint8_t(x * 255 / size), std::uint8_t(y * 255 / size),
                       std::uint8_t(a * 255)};
    });
}

} // namespace

TEST(SpriteAtlas, TakesOnlyPicturesThatDrawTheSameOnAPage) {
    // Each case but the first departs from the plain icon in one respect, so a wrong answer points
    // at a single rule.
    struct Case {
        const char* name;
        int size;
        bool inkedEdge, point, unreadable, subRect;
        bool want;
    };
    const Case cases[] = {
        {"icon", 64, false, false, false, false, true},
        {"ink on the edge", 64, true, false, false, false, false},
        {"point filtered", 64, false, true, false, false, false},
        {"unreadable", 64, false, false, true, false, false},
        {"part of its texture", 64, false, false, false, true, false},
        {"too large", SpriteAtlas::MaxSide + 1, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Handle<Texture> t = Disc(c.size, 200);
        if (c.inkedEdge) t->SetPixel(c.size / 2, 0, {1, 2, 3, 255});
        if (c.point) t->SetFilter(FilterMode::Point);
        if (c.unreadable) t->Apply(true);
        Handle<Sprite> s = c.subRect ? Sprite::Create(t, {0, 0, 32, 32}) : Sprite::CreateFull(t);
        EXPECT_EQ(SpriteAtlas::CanPack(*s), c.want);
        Sprite::Destroy(s);
        Texture::Destroy(t);
    }
}

TEST(SpriteAtlas, PackedSpritesKeepTheirPixelsAndDrawTogether) {
    VELMORA_REQUIRE_GPU();
    Handle<Texture> a = Disc(40, 250), b = Disc(24, 90), edge = Disc(24, 30);
    edge->SetPixel(0, 0, {0, 0, 0, 255}); // stays on its own texture
    Handle<Sprite> sa = Sprite::CreateFull(a), sa2 = Sprite::CreateFull(a), sb = Sprite::CreateFull(b);
    Handle<Sprite> se = Sprite::CreateFull(edge);
    CanvasScene s(128, 64);
    // Alternating pictures, side by side and overlapping, at whole and scaled sizes.
    const struct {
        Handle<Sprite> sprite;
        Rect rect;
    } images[] = {{sa, {0, 0, 40, 40}},
                  {sb, {30, 10, 24, 24}},
                  {sa2, {44, 4, 30, 30}},
                  {se, {70, 20, 24, 24}},
                  {sb, {90, 0, 37, 37}}};
    for (const auto& i : images)
        s.Add("I", i.rect)->AddComponent<Image>()->sprite = i.sprite;
    Handle<Texture> before = s.Render();
    ASSERT_TRUE(before);
    // The statistics belong to the last render, so they are read before the scene is drawn again.
    int callsBefore = RenderDevice::LastStats().drawCalls;

    std::vector<Handle<Sprite>> all{sa, sa2, sb, se};
    std::vector<Handle<Texture>> pages = SpriteAtlas::Pack(all);
    // The checks below index pages[0], so the test has to stop here when there is no page.
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(sa->GetTexture(), pages[0]);
    EXPECT_EQ(sa2->GetTexture(), pages[0]); // both sprites over one texture follow it
    EXPECT_EQ(sb->GetTexture(), pages[0]);
    EXPECT_EQ(se->GetTexture(), edge);
    Rect r = sb->TextureRect();
    EXPECT_EQ(r.Size(), (Vector2{24, 24}));
    for (int y = 0; y < 24; y += 5)
        for (int x = 0; x < 24; x += 5)
            EXPECT_EQ(pages[0]->GetPixel(int(r.x) + x, int(r.y) + y), b->GetPixel(x, y));
    EXPECT_EQ(pages[0]->GetPixel(int(r.x) - 1, int(r.y)).a, 0); // clear around it

    Handle<Texture> after = s.Render();
    ASSERT_TRUE(after);
    // In the order the images were added, the textures run a, b, a, edge, b before packing and
    // page, page, page, edge, page after it: five runs of one texture become three.
    EXPECT_LT(RenderDevice::LastStats().drawCalls, callsBefore);
    int worst = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x) {
            Color32 p = before->GetPixel(x, y), q = after->GetPixel(x, y);
            worst = std::max(
                {worst, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b), std::abs(p.a - q.a)});
        }
    EXPECT_LE(worst, 1); // the same picture, up to the rounding of texture coordinates

    // Packing again leaves packed sprites where they are.
    EXPECT_TRUE(SpriteAtlas::Pack(all).empty());
    EXPECT_EQ(sa->GetTexture(), pages[0]);

    for (Handle<Texture> t : {before, after, a, b, edge, pages[0]})
        Texture::Destroy(t);
    for (Handle<Sprite> sp : {sa, sa2, sb, se})
        Sprite::Destroy(sp);
}
