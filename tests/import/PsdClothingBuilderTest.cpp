/*
 * Checks the building blocks of the PSD import on small pictures made in memory: cutting and
 * scaling pixels into sprites, frames, plate detection, reader errors, sprite ownership, and the
 * tag, rank and progress helpers. CreateSprite is called in two forms, one taking raw RGBA and one
 * taking a document layer; its last flag chooses between the template (panel) scaling and the
 * grouped route's plain document pixels. The sprites it returns belong to the caller, so the tests
 * free them through Made, OwnedSprites or DestroySprites, and several compare live counts before
 * and after.
 */
#include <gtest/gtest.h>

#include "data/ClothingCatalog.h"
#include "import/ImportedSave.h"
#include "import/PsdClothingBuilder.h"
#include "platform/core/Log.h"
#include "tests/support/PsdWriter.h"

using namespace Velmora::Import;
using Velmora::Platform::Color32;
using Velmora::Platform::Handle;
using Velmora::Platform::Sprite;
using Velmora::Platform::Texture;
using Velmora::Platform::Vector2;
using Velmora::Testing::PsdWriter;

namespace {

// Builds tightly packed RGBA rows of one dark red. Despite the name, alpha is the caller's choice:
// 0 gives a clear picture and 16 sits right at the plate threshold.
std::vector<std::uint8_t> Opaque(int w, int h, std::uint8_t alpha = 255) {
    std::vector<std::uint8_t> rgba(std::size_t(w) * h * 4);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = 200;
        rgba[i + 3] = alpha;
    }
    return rgba;
}

// Destroys its sprite at the end of the scope, also when an ASSERT leaves the test early. Do not
// copy one: both copies would destroy the same sprite.
struct Made {
    Handle<Sprite> sprite;
    ~Made() { PsdClothingBuilder::DestroySprite(sprite); }
};

} // namespace

TEST(PsdClothingBuilder, ScaleAndFrame) {
    // Frames are measured from canvas centre to picture centre with y pointing up. In the first
    // case the scale is 888 / 1776 = 0.5: x is (10 + 50 - 888) * 0.5 = -414 and y is (500 - 20 -
    // 25) * 0.5 = 227.5. On the 444 wide canvas the frame is doubled while the texture stays 100 x
    // 50. In the rounding case the size follows the rounded texture, 12 x 14, but the position
    // uses the unrounded centre: (12.5 - 888) * 0.5 = -437.75.
    struct Case {
        const char* what;
        int w, h, x, y, canvasW, canvasH;
        bool panel;
        int tw, th;
        bool framed;
        Vector2 anchored, size;
    } cases[] = {
        {"template, wide document halves",
         100,
         50,
         10,
         20,
         1776,
         1000,
         true,
         50,
         25,
         true,
         {-414, 227.5f},
         {50, 25}},
        {"template, small document keeps pixels, frame doubles",
         100,
         50,
         0,
         0,
         444,
         300,
         true,
         100,
         50,
         true,
         {-344, 250},
         {200, 100}},
        {"halves round to even (12.5 to 12)",
         25,
         27,
         0,
         0,
         1776,
         1776,
         true,
         12,
         14,
         true,
         {-437.75f, 437.25f},
         {12, 14}},
        {"template, a picture over the canvas has no frame",
         887,
         887,
         0,
         0,
         888,
         888,
         true,
         887,
         887,
         false,
         {},
         {}},
        {"grouped, the same picture is framed in pixels",
         887,
         887,
         0,
         0,
         888,
         888,
         false,
         887,
         887,
         true,
         {-0.5f, 0.5f},
         {887, 887}},
        {"grouped, no scaling on a large document",
         40,
         30,
         1000,
         500,
         2000,
         1200,
         false,
         40,
         30,
         true,
         {20, 85},
         {40, 30}},
    };
    for (const Case& c : cases) {
        Made m{PsdClothingBuilder::CreateSprite(Opaque(c.w, c.h), c.w, c.h, c.x, c.y, c.canvasW, c.canvasH,
                                                nullptr, c.panel)};
        ASSERT_TRUE(m.sprite) << c.what;
        Texture* t = m.sprite->GetTexture().Get();
        EXPECT_EQ(t->Width(), c.tw) << c.what;
        EXPECT_EQ(t->Height(), c.th) << c.what;
        // The case without a frame expects {} for both vectors, so they must also hold zeros when
        // TryGetFrame returns false.
        Vector2 a, s;
        EXPECT_EQ(ImportedSave::Get().TryGetFrame(m.sprite, a, s), c.framed) << c.what;
        EXPECT_FLOAT_EQ(a.x, c.anchored.x) << c.what;
        EXPECT_FLOAT_EQ(a.y, c.anchored.y) << c.what;
        EXPECT_FLOAT_EQ(s.x, c.size.x) << c.what;
        EXPECT_FLOAT_EQ(s.y, c.size.y) << c.what;
        EXPECT_EQ(m.sprite->PixelsPerUnit(), 100.0f);
        EXPECT_EQ(m.sprite->Pivot(), (Vector2{0.5f, 0.5f}));
    }
}

TEST(PsdClothingBuilder, SamplingRowsAndPlates) {
    // 4 x 2, top row red, bottom row blue: the texture stores rows from the bottom.
    std::vector<std::uint8_t> rgba = {255, 0, 0,   255, 255, 0, 0,   255, 255, 0, 0,   255, 255, 0, 0,   255,
                                      0,   0, 255, 255, 0,   0, 255, 255, 0,   0, 255, 255, 0,   0, 255, 255};
    // Both source rows compete for one texture row. Pure red shows that a single source pixel is
    // picked; averaging would give a mix of red and blue.
    Made m{PsdClothingBuilder::CreateSprite(rgba, 4, 2, 0, 0, 1776, 1776, nullptr, true)}; // halves: 2 x 1
    Texture* t = m.sprite->GetTexture().Get();
    ASSERT_EQ(t->Width(), 2);
    ASSERT_EQ(t->Height(), 1);
    EXPECT_EQ(t->GetPixel(0, 0), (Color32{255, 0, 0, 255})) << "the top source row is sampled";
    EXPECT_TRUE(t->IsReadable());

    // The grouped route does not scale, so both rows survive: source row 0 lands at y = 1 and the
    // bottom row at y = 0.
    Made up{PsdClothingBuilder::CreateSprite(rgba, 4, 2, 0, 0, 8, 8, nullptr, false)};
    EXPECT_EQ(up.sprite->GetTexture()->GetPixel(0, 1), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(up.sprite->GetTexture()->GetPixel(3, 0), (Color32{0, 0, 255, 255}));

    // 92 of 100 samples above alpha 16 make a plate, 91 do not; alpha 16 itself is not counted.
    for (int covered : {92, 91}) {
        // The uncovered pixels sit at alpha 16, not 0. If 16 counted as covered, the run with 91
        // would come out as a plate too.
        std::vector<std::uint8_t> px = Opaque(10, 10, 16);
        for (int i = 0; i < covered; ++i)
            px[i * 4 + 3] = 17;
        Made p{PsdClothingBuilder::CreateSprite(px, 10, 10, 0, 0, 10, 10, nullptr, false)};
        EXPECT_EQ(PsdClothingBuilder::IsPlate(p.sprite), covered == 92) << covered;
    }
}

TEST(PsdClothingBuilder, LayersFromADocument) {
    PsdWriter w;
    w.width = w.height = 32;
    // One layer for each outcome: clear pixels and a zero-sized layer give a blank picture, the
    // patch gives a real one, and the group marker gives no sprite.
    w.layers = {PsdWriter::Solid("empty", 0, 0, 8, 8, 0, 0, 0, 0),
                PsdWriter::Solid("none", 0, 0, 0, 0, 0, 0, 0, 0),
                PsdWriter::Solid("patch", 4, 6, 6, 3, 9, 9, 9, 255), PsdWriter::GroupEnd()};
    auto doc = PsdDocument::OpenBytes(w.Write()).Value();
    PsdClothingBuilder::OwnedTextures owned;
    for (int i : {0, 1}) {
        Made blank{PsdClothingBuilder::CreateSprite(*doc, &doc->Layers()[i], &owned, false).Value()};
        ASSERT_TRUE(blank.sprite);
        EXPECT_EQ(blank.sprite->Name(), "blank");
        EXPECT_FALSE(PsdClothingBuilder::IsPlate(blank.sprite));
        EXPECT_EQ(blank.sprite->GetTexture()->GetPixel(0, 0), (Color32{0, 0, 0, 0}));
        Vector2 a, s;
        // Even a blank picture has a frame, 1 x 1, so code that looks up frames needs no special
        // case for it.
        ASSERT_TRUE(ImportedSave::Get().TryGetFrame(blank.sprite, a, s));
        EXPECT_EQ(s, (Vector2{1, 1}));
    }
    Made patch{PsdClothingBuilder::CreateSprite(*doc, &doc->Layers()[2], &owned, false).Value()};
    EXPECT_EQ(patch.sprite->GetTexture()->Width(), 6);
    Vector2 a, s;
    ASSERT_TRUE(ImportedSave::Get().TryGetFrame(patch.sprite, a, s));
    // Works out to (-9, 8.5): 4 plus half of 6, less 16, and 16 less the patch's middle row at
    // 7.5.
    EXPECT_EQ(a, (Vector2{4 + 3 - 16, 16 - (6 + 1.5f)}));
    // Two blanks and the patch. The blanks are not one shared texture, and their entries stay in
    // the list after Made has destroyed the sprites.
    EXPECT_EQ(owned.size(), 3u) << "every texture made is handed to the owner list";
    // Value() is still valid here: having nothing to draw is a success with an empty handle,
    // unlike the reader errors in the next test. The owner list may be null.
    EXPECT_FALSE(PsdClothingBuilder::CreateSprite(*doc, &doc->Layers()[3], nullptr, false).Value())
        << "group marker";
    EXPECT_FALSE(PsdClothingBuilder::CreateSprite(*doc, nullptr, nullptr, false).Value());
}

// A layer the reader cannot decode gives the reader's own error, for the import to show; the
// layers after it still cut, until the document is closed.
TEST(PsdClothingBuilder, UnreadableLayersPassTheReadersErrorUp) {
    PsdWriter w;
    w.width = w.height = 8;
    PsdWriter::Layer zip = PsdWriter::Solid("zip", 0, 0, 4, 4, 1, 2, 3, 255);
    // One channel with this compression is enough for the whole layer to be refused.
    zip.channels[0].compression = 2;
    zip.channels[0].payload = {0x78, 0x9C, 1, 2};
    w.layers = {zip, PsdWriter::Solid("fine", 1, 1, 2, 2, 9, 9, 9, 255)};
    // Opening succeeds in spite of the bad layer; the error comes up when that layer is cut.
    auto doc = PsdDocument::OpenBytes(w.Write()).Value();
    // The ASSERT inside leaves just this lambda, and it must come first because Error() is
    // meaningful when there is no value.
    auto expectRefused = [&](int layer, PsdErrorKind kind, const std::string& message) {
        PsdClothingBuilder::LayerSprite made =
            PsdClothingBuilder::CreateSprite(*doc, &doc->Layers()[layer], nullptr, false);
        ASSERT_FALSE(made) << layer;
        EXPECT_EQ(made.Error().Kind(), kind) << layer;
        EXPECT_EQ(std::string(made.Error().what()), message) << layer;
    };
    expectRefused(0, PsdErrorKind::NotSupported, "这个 PSD 的图层用了压缩方式 2，当前只读未压缩和 RLE。");
    {
        Made fine{PsdClothingBuilder::CreateSprite(*doc, &doc->Layers()[1], nullptr, false).Value()};
        ASSERT_TRUE(fine.sprite);
        EXPECT_EQ(fine.sprite->GetTexture()->Width(), 2);
    }
    doc->Dispose();
    // Layer 1 was cut without trouble a moment ago. Its refusal now shows that pixels are read at
    // cut time, so the document has to stay open until the last layer is cut. The layer list
    // itself can still be indexed after Dispose.
    expectRefused(1, PsdErrorKind::FileAccess, "PSD 文件已经关闭了。");
}

TEST(PsdClothingBuilder, PicturesBeyondTheTextureLimitAreSkipped) {
    // Must exist before the call whose message it is to catch.
    Velmora::Platform::LogCapture log;
    const int wide = PsdClothingBuilder::MaxTextureSide + 1;
    std::size_t before = Texture::LiveCount();
    // With panel false the width is not reduced, so one pixel over the limit gives an empty
    // handle, and the next check shows that no texture was left behind.
    EXPECT_FALSE(PsdClothingBuilder::CreateSprite(Opaque(wide, 1), wide, 1, 0, 0, wide, 1, nullptr, false));
    EXPECT_EQ(Texture::LiveCount(), before);
    EXPECT_TRUE(log.Contains("[Import] 图层太大"));
    // The panel route scales such a picture down and keeps it.
    Made m{PsdClothingBuilder::CreateSprite(Opaque(wide, 1), wide, 1, 0, 0, wide, 1, nullptr, true)};
    // The picture is as wide as its canvas, and the canvas is fitted to 888.
    EXPECT_EQ(m.sprite->GetTexture()->Width(), 888);
}

TEST(PsdClothingBuilder, OwnedSpritesAreFreedWhenDropped) {
    std::size_t sprites = Sprite::LiveCount(), textures = Texture::LiveCount();
    {
        OwnedSprites held;
        for (int i = 0; i < 3; ++i)
            held.Add(PsdClothingBuilder::CreateSprite(Opaque(2, 2), 2, 2, 0, 0, 4, 4, nullptr, false));
        EXPECT_EQ(Sprite::LiveCount(), sprites + 3);
    }
    EXPECT_EQ(Sprite::LiveCount(), sprites);
    EXPECT_EQ(Texture::LiveCount(), textures);

    // The first fill and the line are fully opaque and count as plates; the second fill has alpha
    // 0 and does not.
    std::vector<Handle<Sprite>> fills{
        PsdClothingBuilder::CreateSprite(Opaque(2, 2), 2, 2, 0, 0, 4, 4, nullptr, false),
        PsdClothingBuilder::CreateSprite(Opaque(2, 2, 0), 2, 2, 0, 0, 4, 4, nullptr, false)};
    std::vector<Handle<Sprite>> lines{
        PsdClothingBuilder::CreateSprite(Opaque(2, 2), 2, 2, 0, 0, 4, 4, nullptr, false)};
    // Copied before the call, because DropSolidPlates changes the vector and the survivor moves
    // from index 1 to 0.
    Handle<Sprite> kept = fills[1];
    PsdClothingBuilder::DropSolidPlates(fills, lines);
    EXPECT_EQ(fills, std::vector<Handle<Sprite>>{kept});
    EXPECT_TRUE(lines.empty());
    PsdClothingBuilder::DestroySprites(fills);
    // DestroySprites frees just the one survivor, so the counts return to their start only if
    // DropSolidPlates destroyed the two plates as well as removing them.
    EXPECT_EQ(Sprite::LiveCount(), sprites);
    EXPECT_EQ(Texture::LiveCount(), textures);
}

TEST(PsdClothingBuilder, LayerForTagRankAndCount) {
    auto catalog = Velmora::Data::ClothingCatalog::Load("Velmora/Catalogs/BodyPanel");
    ASSERT_TRUE(catalog);
    // The group name can override the tag: 兽耳 gives SE by itself or with 猫耳, but J with 头部角饰.
    // Likewise 人模 stays RM with 人模2 and turns to WS with 纹身贴.
    struct Case {
        const char* tag;
        const char* group;
        const char* layer;
    } cases[] = {
        {"角", "", "J"},           {"纹身", "", "WS"},     {"衣服", "上衣", "YF"},   {"兽耳", "", "SE"},
        {"兽耳", "头部角饰", "J"}, {"兽耳", "猫耳", "SE"}, {"人模", "纹身贴", "WS"}, {"人模", "人模2", "RM"},
        {"头饰", "发卡", "TSQ"},   {"后发", "", "HF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PsdClothingBuilder::LayerForTag(catalog.Get(), c.tag, c.group), c.layer)
            << c.tag << "/" << c.group;
    // Without a catalog some tags still resolve, and a tag that does not comes back unchanged.
    EXPECT_EQ(PsdClothingBuilder::LayerForTag(nullptr, "角", ""), "J");
    EXPECT_EQ(PsdClothingBuilder::LayerForTag(nullptr, "衣服", ""), "衣服");

    // B parts rank by their number, other parts by 100 plus theirs, so lines sort before fills and
    // B2 before B10. A missing number counts as 1 (B is 1, F is 101), one that cannot be read as 0
    // (Sx is 100), and an empty part ranks 0.
    struct RankCase {
        const char* part;
        int rank;
    } ranks[] = {{"", 0}, {"B", 1}, {"B2", 2}, {"B10", 10}, {"S1", 101}, {"F", 101}, {"Sx", 100}, {"C", 101}};
    for (const RankCase& r : ranks)
        EXPECT_EQ(PsdClothingBuilder::Rank(r.part), r.rank) << r.part;

    std::vector<PsdGarment> garments(2);
    PsdLayerInfo l;
    // The same layer listed twice is counted twice, since entries are counted and not distinct
    // layers: 2 + 1 = 3.
    garments[0].Fills = {&l, &l};
    garments[1].Outlines = {&l};
    EXPECT_EQ(PsdClothingBuilder::CountLayers(&garments), 3);
    EXPECT_EQ(PsdClothingBuilder::CountLayers(nullptr), 0);

    ImportProgress p;
    p.Total = 2;
    std::vector<int> seen;
    // The third report goes past Total = 2. It still calls Changed, but with done held at 2.
    p.Changed = [&](const std::string&, int done, int) { seen.push_back(done); };
    for (int i = 0; i < 3; ++i)
        p.Report("x");
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 2})) << "done never passes the total";
}
