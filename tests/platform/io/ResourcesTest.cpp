/*
 * Checks how files under a root folder become text, bytes, textures, sprites and records, and how
 * the loaded objects are shared. The fixture points Resources at a temporary folder, the tests put
 * files there, and loads name them by path without extension. Textures, sprites and records are
 * cached by that path, so many checks compare handles for identity. Sprites put off decoding their
 * picture until it is asked for or prefetched, which the tests observe through Texture::LiveCount
 * and captured log messages.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/core/Log.h"
#include "platform/image/Png.h"
#include "platform/io/RecordAssets.h"
#include "platform/io/Resources.h"
#include "tests/platform/io/TempFolder.h"

using namespace Velmora::Platform;

namespace {

// Encodes a picture of one colour; the pixel checks below look for the same 10, 20, 30, 255.
std::string PngText(int w, int h) {
    std::vector<Color32> px(static_cast<std::size_t>(w * h), {10, 20, 30, 255});
    std::vector<std::uint8_t> png = Png::Encode(px, w, h).Value();
    return std::string(png.begin(), png.end());
}

// The root and the cache are shared by the whole process, so the fixture saves the old root and
// restores it after each test.
class ResourcesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        old_ = Resources::Root();
        Resources::SetRoot(assets_.Path());
    }
    void TearDown() override {
        // Tests reuse names such as Velmora/Part for different pictures, so the cache must be
        // emptied or a later test would get an object from an earlier folder.
        Resources::ClearCache();
        Resources::SetRoot(old_);
    }
    // Adds the Resources/ prefix that the loading calls leave out; the extension has to be given
    // here although loads omit it.
    std::filesystem::path Put(std::string_view rel, std::string_view content) {
        return assets_.Write("Resources/" + std::string(rel), content);
    }

    TempFolder assets_;
    std::filesystem::path old_;
};

} // namespace

TEST_F(ResourcesTest, KindsResolveByExtensionAndMissesFail) {
    Put("Velmora/Map.txt", "text");
    Put("Velmora/Record.json", "{}");
    // The explicit length keeps the leading zero byte, at which a C string would end.
    Put("Velmora/Blob.bytes", std::string("\0\1", 2));
    Put("Audio/select.ogg", "ogg");
    Put("Velmora/UI-Lift.shader", "glsl");

    EXPECT_EQ(Resources::LoadText("Velmora/Map"), "text");
    EXPECT_EQ(Resources::LoadText("Velmora/Record"), "{}");
    EXPECT_EQ(Resources::LoadBytes("Velmora/Blob"), (std::vector<std::uint8_t>{0, 1}));
    EXPECT_EQ(Resources::Resolve("Audio/select", {".wav", ".ogg"}), assets_ / "Resources/Audio/select.ogg");
    EXPECT_TRUE(Resources::Resolve("Velmora/UI-Lift", {".shader"}));

    // A name fails when it has an extension, is a folder, is empty or absolute, or contains "..".
    // Velmora/../Velmora/Map is a miss although it would lead back to an existing file inside the
    // root.
    for (const char* miss : {"Velmora/Nope", "Velmora/Map.txt", "Velmora", "", "../Resources/Velmora/Map",
                             "Velmora/../Velmora/Map", "/etc/passwd"})
        EXPECT_FALSE(Resources::LoadText(miss)) << miss;
    EXPECT_FALSE(Resources::LoadText("Audio/select")); // audio is no text
    EXPECT_EQ(Resources::LoadBytes("Velmora/Nope").Error(), "no resource \"Velmora/Nope\"");
}

TEST_F(ResourcesTest, LinesSplitAtCrAndLf) {
    // CR LF counts as one break and a lone CR as one too, while the two LFs in a row leave an
    // empty line between c and d. An empty file has no lines, which differs from a missing file,
    // where the load fails.
    Put("t.txt", "a\r\nb\rc\n\nd");
    EXPECT_EQ(Resources::LoadLines("t"), (std::vector<std::string>{"a", "b", "c", "", "d"}));
    Put("e.txt", "");
    EXPECT_EQ(Resources::LoadLines("e"), std::vector<std::string>{});
    EXPECT_FALSE(Resources::LoadLines("none"));
}

TEST_F(ResourcesTest, ListsTextResourcesOfAFolderSortedByName) {
    // The list drops extensions and leaves out pictures, .sprite.json settings and files in
    // subfolders. Sorting is by character code, so A comes before a.
    for (const char* f : {"Templates/b.txt", "Templates/A.json", "Templates/a.txt", "Templates/c.png",
                          "Templates/c.sprite.json", "Templates/sub/d.txt"})
        Put(f, "x");
    EXPECT_EQ(Resources::ListText("Templates"),
              (std::vector<std::string>{"Templates/A", "Templates/a", "Templates/b"}));
    EXPECT_EQ(Resources::ListText("Templates/"), Resources::ListText("Templates"));
    EXPECT_TRUE(Resources::ListText("Missing").empty());
    EXPECT_TRUE(Resources::ListText("../Resources/Templates").empty());
}

TEST_F(ResourcesTest, PicturesAndSpritesLoadOnceByPath) {
    Put("Velmora/Dot.png", PngText(4, 2));
    Put("Velmora/Part.png", PngText(8, 8));
    Put("Velmora/Part.sprite.json", R"({"rect": {"x": 2, "y": 0, "width": 4, "height": 6},
                                        "pivot": {"x": 0, "y": 1}, "pixelsPerUnit": 50})");
    Handle<Texture> t = Resources::LoadTexture("Velmora/Dot");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Name(), "Dot");
    EXPECT_EQ(t->ResourcePath(), "Velmora/Dot");
    EXPECT_EQ(t->Width(), 4);
    EXPECT_EQ(t->GetPixel(0, 0), (Color32{10, 20, 30, 255}));
    EXPECT_EQ(Resources::LoadTexture("Velmora/Dot"), t);

    // Without a settings file the sprite covers the whole picture and its pivot is the centre.
    Handle<Sprite> dot = Resources::LoadSprite("Velmora/Dot");
    ASSERT_TRUE(dot);
    EXPECT_EQ(dot->GetTexture(), t);
    EXPECT_EQ(dot->TextureRect(), (Rect{0, 0, 4, 2}));
    EXPECT_EQ(dot->Pivot(), (Vector2{0.5f, 0.5f}));
    EXPECT_EQ(Resources::LoadSprite("Velmora/Dot"), dot);

    Handle<Sprite> part = Resources::LoadSprite("Velmora/Part");
    ASSERT_TRUE(part);
    EXPECT_EQ(part->TextureRect(), (Rect{2, 0, 4, 6}));
    EXPECT_EQ(part->Pivot(), (Vector2{0, 1}));
    EXPECT_EQ(part->PixelsPerUnit(), 50);
    EXPECT_EQ(part->ResourcePath(), "Velmora/Part");

    // Scene files reach the same cache through the asset loaders.
    EXPECT_EQ(AssetLoaders::Load(typeid(Sprite), "Velmora/Part"), part.Get());
    EXPECT_EQ(AssetLoaders::Load(typeid(Texture), "Velmora/Dot"), t.Get());
    EXPECT_EQ(AssetLoaders::Load(typeid(Texture), "Velmora/Missing"), nullptr);

    // A destroyed cached picture loads again.
    Texture::Destroy(t);
    // The old handle t is still held here, so the comparison shows that the cache made a new
    // object instead of returning the destroyed one.
    Handle<Texture> again = Resources::LoadTexture("Velmora/Dot");
    EXPECT_TRUE(again);
    EXPECT_NE(again, t);
}

TEST_F(ResourcesTest, SpritesDecodeTheirPictureWhenFirstAskedFor) {
    Put("Velmora/Part.png", PngText(8, 4));
    Put("Velmora/Part.sprite.json", R"({"rect": {"x": 2, "y": 0, "width": 4, "height": 2}})");
    // Counts are compared with this starting value, because other textures may be alive already.
    std::size_t textures = Texture::LiveCount();
    Handle<Sprite> part = Resources::LoadSprite("Velmora/Part");
    ASSERT_TRUE(part);
    EXPECT_EQ(Texture::LiveCount(), textures); // nothing decoded yet
    EXPECT_EQ(part->TextureRect(), (Rect{2, 0, 4, 2}));
    // The rect 2, 0, 4, 2 in an 8 by 4 picture gives 2/8, 0, 4/8 and 2/4. This is asked before
    // GetTexture, so the picture size has to be known without decoding.
    Rect uv = part->UvRect();
    EXPECT_EQ(uv, (Rect{0.25f, 0, 0.5f, 0.5f}));

    Handle<Texture> t = part->GetTexture();
    ASSERT_TRUE(t);
    EXPECT_EQ(Texture::LiveCount(), textures + 1);
    EXPECT_EQ(t->GetPixel(7, 3), (Color32{10, 20, 30, 255}));
    EXPECT_EQ(part->UvRect(), uv);
    EXPECT_EQ(Resources::LoadTexture("Velmora/Part"), t); // one decode serves both
    EXPECT_EQ(Resources::LoadSprite("Velmora/Part"), part);

    // A picture already decoded is used at once.
    Put("Velmora/Dot.png", PngText(2, 2));
    Handle<Texture> dot = Resources::LoadTexture("Velmora/Dot");
    EXPECT_EQ(Resources::LoadSprite("Velmora/Dot")->GetTexture(), dot);
}

TEST_F(ResourcesTest, PrefetchDecodesWaitingPicturesTogetherToTheSamePixels) {
    // Returns the encoded file together with the pixels it was made from. Every fifth pixel has
    // alpha 0 but keeps its colour values, so the comparison also covers colours under full
    // transparency.
    auto picture = [](int w, int h, int seed) {
        std::vector<Color32> px(static_cast<std::size_t>(w * h));
        for (std::size_t i = 0; i < px.size(); ++i)
            px[i] = {static_cast<std::uint8_t>(i * 7 + seed), static_cast<std::uint8_t>(i / 3), 90,
                     static_cast<std::uint8_t>(i % 5 ? 255 : 0)};
        std::vector<std::uint8_t> png = Png::Encode(px, w, h).Value();
        return std::make_pair(std::string(png.begin(), png.end()), px);
    };
    std::vector<Handle<Sprite>> sprites; // four pictures, then a broken one
    std::vector<std::vector<Color32>> expected;
    for (int i = 0; i < 4; ++i) {
        // The widths run from 6 to 9 and the seeds differ, so pixels handed to the wrong sprite
        // would not match.
        auto [png, px] = picture(6 + i, 4, i);
        Put("Velmora/P" + std::to_string(i) + ".png", png);
        sprites.push_back(Resources::LoadSprite("Velmora/P" + std::to_string(i)));
        expected.push_back(px);
    }
    // The PNG signature and header chunk take 33 bytes. Cutting at 40 keeps the size readable, so
    // the sprite loads, but no pixels can be decoded.
    Put("Velmora/Cut.png", picture(4, 4, 9).first.substr(0, 40));
    sprites.push_back(Resources::LoadSprite("Velmora/Cut"));
    sprites.push_back(sprites[0]); // named twice, decoded once
    Put("Velmora/Other.png", picture(4, 4, 5).first);
    Handle<Sprite> untouched = Resources::LoadSprite("Velmora/Other");

    LogCapture log;
    std::size_t textures = Texture::LiveCount();
    Resources::Prefetch(sprites);
    // Six handles went in, but only four textures appear: the repeated sprite adds none and the
    // broken picture yields none.
    EXPECT_EQ(Texture::LiveCount(), textures + 4);
    for (int i = 0; i < 4; ++i) {
        // TextureLoaded has to be asked before GetTexture, which would decode the picture itself
        // and hide a prefetch that did nothing.
        ASSERT_TRUE(sprites[i]->TextureLoaded()) << i;
        const Texture* t = sprites[i]->GetTexture().Get();
        ASSERT_TRUE(t);
        EXPECT_TRUE(
            std::equal(t->Pixels().begin(), t->Pixels().end(), expected[i].begin(), expected[i].end()))
            << i;
        EXPECT_EQ(Resources::LoadTexture("Velmora/P" + std::to_string(i)).Get(), t);
    }
    EXPECT_FALSE(untouched->TextureLoaded());
    // The broken one is left to its own decode, which says why.
    EXPECT_FALSE(sprites[4]->TextureLoaded());
    // Prefetch stays silent about the broken picture; the warning comes only with the GetTexture
    // call that follows, so this count must be taken first.
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
    EXPECT_FALSE(sprites[4]->GetTexture());
    EXPECT_TRUE(log.Contains("cannot decode \"Velmora/Cut\""));
}

TEST_F(ResourcesTest, APictureBrokenPastItsHeaderGivesASpriteThatDrawsNothing) {
    std::string png = PngText(4, 4);
    Put("cut.png", png.substr(0, 40)); // the header survives, the pixels do not
    LogCapture log;
    Handle<Sprite> s = Resources::LoadSprite("cut");
    ASSERT_TRUE(s);
    // The size comes from the header, so the sprite has its full rect although it will never have
    // a texture.
    EXPECT_EQ(s->TextureRect(), (Rect{0, 0, 4, 4}));
    EXPECT_FALSE(s->GetTexture());
    EXPECT_TRUE(log.Contains("[Resources] cannot decode \"cut\""));
    // The failed decode is remembered: a second request neither tries again nor logs a second
    // warning.
    EXPECT_FALSE(s->GetTexture()); // asked once
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
}

// A picture cut out of a larger canvas answers on that canvas, whichever way it is loaded first.
TEST_F(ResourcesTest, CutPicturesHoldTheirPixelsAndAnswerOnTheirCanvas) {
    // Each order uses its own name; with a shared one, the second pass would find the objects
    // cached by the first.
    for (bool textureFirst : {false, true}) {
        std::string name = textureFirst ? "Velmora/CutT" : "Velmora/CutS";
        Put(name + ".png", PngText(6, 4));
        // The 6 by 4 picture sits at 10, 2 on a 20 by 8 canvas. The sprite answers with the
        // canvas, hence the rect 0, 0, 20, 8, while the texture keeps its own width and height. In
        // the Canvas value below the size comes before the offset.
        Put(name + ".sprite.json", R"({"canvas": {"x": 10, "y": 2, "width": 20, "height": 8}})");
        Handle<Texture> early = textureFirst ? Resources::LoadTexture(name) : Handle<Texture>();
        Handle<Sprite> s = Resources::LoadSprite(name);
        ASSERT_TRUE(s) << name;
        EXPECT_EQ(s->TextureRect(), (Rect{0, 0, 20, 8})) << name;
        EXPECT_EQ(s->UvRect(), (Rect{0, 0, 1, 1})) << name;
        Handle<Texture> t = s->GetTexture();
        ASSERT_TRUE(t);
        EXPECT_EQ(t->Width(), 6);
        EXPECT_EQ(t->Height(), 4);
        EXPECT_TRUE(t->IsCut());
        EXPECT_EQ(t->GetCanvas(), (Texture::Canvas{20, 8, 10, 2}));
        EXPECT_EQ(t->Wrap(), WrapMode::Clamp);
        EXPECT_EQ(Resources::LoadTexture(name), t);
        if (textureFirst) {
            EXPECT_EQ(early, t);
        }
    }
}

TEST_F(ResourcesTest, BadPicturesAndSpriteSettingsAreMisses) {
    Put("bad.png", "not a png");
    LogCapture log;
    EXPECT_FALSE(Resources::LoadTexture("bad"));
    EXPECT_TRUE(log.Contains("[Resources] cannot decode \"bad\": not a PNG file"));
    EXPECT_FALSE(Resources::LoadSprite("bad"));
    // The pictures are 4 by 4, so a rect of width 5 is too wide, and a canvas of width 4 with the
    // picture at x = 1 would need 5. When a canvas is given, the rect is measured against it: in
    // the last row 5 + 4 = 9 exceeds the width of 8.
    const char* settings[] = {
        "{",
        "[]",
        R"({"rect": 3})",
        R"({"pixelsPerUnit": 0})",
        R"({"pixelsPerUnit": "x"})",
        R"({"rect": {"x": 0, "y": 0, "width": 5, "height": 1}})", // wider than the picture
        R"({"rect": {"x": -1, "y": 0, "width": 1, "height": 1}})",
        R"({"canvas": {"x": 1, "y": 0, "width": 4, "height": 4}})", // the picture sticks out
        R"({"canvas": {"x": 0, "y": 0, "width": 8.5, "height": 8}})",
        R"({"canvas": {"x": -1, "y": 0, "width": 8, "height": 8}})",
        R"({"canvas": {"x": 0, "y": 0, "width": 8}})",
        R"({"canvas": {"x": 0, "y": 0, "width": 8, "height": 8}, "rect": {"x": 5, "y": 0, "width": 4, "height": 1}})",
    };
    int i = 0;
    for (const char* s : settings) {
        std::string name = "p" + std::to_string(i++);
        Put(name + ".png", PngText(4, 4));
        Put(name + ".sprite.json", s);
        EXPECT_FALSE(Resources::LoadSprite(name)) << s;
        EXPECT_TRUE(log.Contains("bad sprite settings")) << s;
        // Bad settings stop only the sprite; the picture itself still loads as a texture.
        EXPECT_TRUE(Resources::LoadTexture(name)) << s;
    }
}

namespace {
// A record that is also an asset. Its handles are written in JSON as resource paths, and next may
// point to another record of the same type.
struct IconSet : Asset {
    Handle<Sprite> hair;
    std::vector<std::string> tags;
    float scale = 1;
    Handle<IconSet> next;
    template <class V> void VisitFields(V& v) {
        v("hair", hair);
        v("tags", tags);
        v("scale", scale);
        v("next", next);
    }
};
} // namespace

TEST_F(ResourcesTest, RecordAssetsLoadOnceAndNameOtherResources) {
    // Sheet further down is loaded without this call, but IconSet is also looked up by its type
    // through AssetLoaders.
    RecordAssets::Register<IconSet>();
    Put("Velmora/Icons/hair.png", PngText(2, 2));
    Put("Velmora/OrvaneTagIcons.json",
        R"({"hair": "Velmora/Icons/hair", "tags": ["Hair", "Top"], "scale": "big", "next": "Velmora/OrvaneTagIcons"})");
    LogCapture log;
    Handle<IconSet> set = RecordAssets::Load<IconSet>("Velmora/OrvaneTagIcons");
    ASSERT_TRUE(set);
    EXPECT_EQ(set->Name(), "OrvaneTagIcons");
    EXPECT_EQ(set->hair, Resources::LoadSprite("Velmora/Icons/hair"));
    EXPECT_EQ(set->tags, (std::vector<std::string>{"Hair", "Top"}));
    EXPECT_EQ(set->scale, 1.0f); // a wrong value keeps the default and is logged
    // The path in next is that of the record being loaded, and it must resolve to this same
    // object, not to a second copy or an endless chain of loads.
    EXPECT_EQ(set->next, set);   // naming itself finds itself
    EXPECT_TRUE(log.Contains("[Resources] Velmora/OrvaneTagIcons.scale: expected a number"));
    EXPECT_EQ(RecordAssets::Load<IconSet>("Velmora/OrvaneTagIcons"), set);
    EXPECT_EQ(AssetLoaders::Load(typeid(IconSet), "Velmora/OrvaneTagIcons"), set.Get());

    EXPECT_FALSE(RecordAssets::Load<IconSet>("Velmora/Missing"));
    Put("Velmora/Broken.json", "{\"hair\": ");
    EXPECT_FALSE(RecordAssets::Load<IconSet>("Velmora/Broken"));
    EXPECT_TRUE(log.Contains("[Resources] cannot read record \"Velmora/Broken\""));
}

namespace {
// Adds two hooks that IconSet does without, so a record type may leave them out.
struct Sheet : Asset {
    Handle<Sprite> pic;
    float scale = 1;
    template <class V> void VisitFields(V& v) {
        v("pic", pic);
        v("scale", scale);
    }
    // Runs on the loaded values before the caller sees them; a scale of 5 in the file arrives as
    // 2.
    void Sanitize() { scale = std::min(scale, 2.0f); }
    // An id of 0 is a handle that was never set and does not count as dead. Only a handle that
    // names a sprite which no longer exists makes the record stale.
    bool HasDeadPictures() const { return pic.Id() != 0 && !pic.Get(); }
};
} // namespace

TEST_F(ResourcesTest, RecordAssetsReportThroughTheCallersReporter) {
    Put("Velmora/Empty.json", " \r\n");
    Put("Velmora/Broken.json", "{\"pic\": ");
    Put("Velmora/Null.json", "null");
    Put("Velmora/List.json", "[1]");
    Put("Velmora/Bad.json", R"({"scale": "big"})");
    // An empty detail matches whatever is reported, since finding an empty string succeeds. A file
    // of blanks is Empty but null is NotAnObject, although JsonRecord::Read treats both as holding
    // no record. BadField is the one problem here after which the record still loads.
    struct Case {
        const char* path;
        RecordProblem problem;
        const char* detail; // contained in the detail
        bool loads;
    } cases[] = {
        {"Velmora/Missing", RecordProblem::Missing, "", false},
        {"../Velmora/Bad", RecordProblem::Missing, "", false},
        {"Velmora/Empty", RecordProblem::Empty, "", false},
        {"Velmora/Broken", RecordProblem::Malformed, "parse error", false},
        {"Velmora/Null", RecordProblem::NotAnObject, "", false},
        {"Velmora/List", RecordProblem::NotAnObject, JsonRecord::NotAnObject, false},
        {"Velmora/Bad", RecordProblem::BadField, "scale: expected a number", true},
    };
    LogCapture log;
    for (const Case& c : cases) {
        std::vector<std::pair<RecordProblem, std::string>> seen;
        // The views are copied into strings because seen is examined after the call has returned.
        // The list is new for each row, so exactly one report per load is required.
        RecordReporter report = [&](RecordProblem p, std::string_view path, std::string_view detail) {
            EXPECT_EQ(path, c.path);
            seen.emplace_back(p, std::string(detail));
        };
        EXPECT_EQ(static_cast<bool>(RecordAssets::Load<Sheet>(c.path, report)), c.loads) << c.path;
        ASSERT_EQ(seen.size(), 1u) << c.path;
        EXPECT_EQ(seen[0].first, c.problem) << c.path;
        EXPECT_NE(seen[0].second.find(c.detail), std::string::npos) << c.path << ": " << seen[0].second;
    }
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u); // the reporter words everything
}

TEST_F(ResourcesTest, RecordAssetsSanitizeAndReloadWhenPicturesDie) {
    Put("Velmora/pic.png", PngText(2, 2));
    Put("Velmora/Sheet.json", R"({"pic": "Velmora/pic", "scale": 5})");
    Handle<Sheet> first = RecordAssets::Load<Sheet>("Velmora/Sheet");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->scale, 2.0f);
    EXPECT_EQ(RecordAssets::Load<Sheet>("Velmora/Sheet"), first);

    // This leaves first->pic with an id but no object, the state that HasDeadPictures detects. The
    // next load then makes a new record and picture instead of returning the cached one.
    Sprite::Destroy(first->pic);
    Handle<Sheet> second = RecordAssets::Load<Sheet>("Velmora/Sheet");
    ASSERT_TRUE(second);
    EXPECT_FALSE(second == first);
    EXPECT_TRUE(second->pic);
    EXPECT_TRUE(first); // retired, still there for whoever holds it

    Resources::ClearCache(); // forgets records without destroying them
    EXPECT_TRUE(second);
    // The cache no longer knows the path, so this reads the file again even though second is alive
    // and its picture is intact.
    Handle<Sheet> third = RecordAssets::Load<Sheet>("Velmora/Sheet");
    ASSERT_TRUE(third);
    EXPECT_FALSE(third == second);
    EXPECT_TRUE(third->pic);
}
