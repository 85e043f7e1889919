/*
 * Checks how a clothing catalog answers lookups and how catalogs and icon sets are loaded from
 * JSON resources. The first tests build catalogs in memory: Fill supplies tags and items, and the
 * tests then query tags, layers, the tag tree and items. The later ones use a fixture that writes
 * files into a temporary folder, makes it the resource root and loads through the real cache and
 * log. That root and cache are shared by the whole process, so the fixture clears the cache and
 * puts the old root back after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/ClothingCatalog.h"
#include "data/TagIconSet.h"
#include "platform/core/Log.h"
#include "platform/image/Png.h"
#include "platform/io/Resources.h"
#include "tests/platform/io/TempFolder.h"

using namespace Velmora::Data;
using namespace Velmora::Platform;

namespace {

ClothingItem Item(std::string layer, std::string id) {
    ClothingItem i;
    i.layerName = std::move(layer);
    i.itemId = std::move(id);
    return i;
}

// The data is shaped for edge cases. 头发 has children but no layers, 兽耳 and Dec sit on either side
// of their parent 饰品, one item has an empty layer, and LH_1 is used as an id on both LH and HF.
void Fill(ClothingCatalog& c) {
    c.tags = {
        {"人模", "", {"RM", "WS"}},    {"头发", "", {}},
        {"刘海", "头发", {"LH"}},      {"后发", "头发", {"HF"}},
        {"兽耳", "饰品", {"SE", "J"}}, {"饰品", "", {"BS"}},
        {"Dec", "饰品", {"ED"}},       {"Hat", "", {"TSQ"}},
    };
    c.items = {Item("LH", "LH_1"), Item("HF", "HF_1"), Item("BS", "BS_1"), Item("ED", "ED_1"),
               Item("LH", "LH_2"), Item("", "X"),      Item("HF", "LH_1")};
}

// Turns a missing tag into text, so null can stand in the same table as tag names and a failure
// prints readably.
std::string TagOf(const WardrobeTagDef* t) {
    return t ? t->tagName : "<none>";
}

TEST(ClothingCatalog, FindTagRules) {
    ClothingCatalog c;
    Fill(c);
    struct Case {
        const char* name;
        const char* expected;
    } cases[] = {
        {"刘海", "刘海"}, // exact
        {"hat", "Hat"},   // ignoring case
        {"dec", "Dec"},   //
        {"rm", "人模"},   // a layer code listed by a tag, ignoring case
        {"lh", "刘海"},   //
        {"角", "兽耳"},   // alias
        {"纹身", "人模"}, // alias
        {"", "<none>"},   //
        {"WB", "<none>"}, // no tag, no layer
    };
    // Exact names, names ignoring case, layer codes and the two aliases all go through the same
    // call. An empty or unknown name gives null.
    for (const Case& k : cases)
        EXPECT_EQ(TagOf(c.FindTag(k.name)), k.expected) << k.name;

    // The aliases answer even when their target is missing; the layer search is never tried.
    ClothingCatalog noEars;
    // These tags list the alias words as layer codes, so a fallback to the layer search would find
    // Horn and Tattoo instead of null.
    noEars.tags = {{"Horn", "", {"角"}}, {"Tattoo", "", {"纹身"}}};
    EXPECT_EQ(noEars.FindTag("角"), nullptr);
    EXPECT_EQ(noEars.FindTag("纹身"), nullptr);
    EXPECT_EQ(ClothingCatalog().FindTag("RM"), nullptr);
}

TEST(ClothingCatalog, PrimaryLayerAndCodes) {
    ClothingCatalog c;
    Fill(c);
    struct Case {
        const char* name;
        const char* expected;
    } cases[] = {
        {"角", "J"},    {"纹身", "WS"},   {"lh", "lh"},     {"刘海", "LH"},
        {"兽耳", "SE"}, {"头发", "头发"}, {"Nope", "Nope"},
    };
    // An alias gives its own layer: 角 gives J, while its tag 兽耳 gives SE, the first one listed. A
    // layer code comes back as typed, so lh stays lh, and a tag without layers or an unknown name
    // also comes back unchanged.
    for (const Case& k : cases)
        EXPECT_EQ(c.PrimaryLayerForTag(k.name), k.expected) << k.name;

    EXPECT_TRUE(c.IsLayerCode("lh"));
    EXPECT_FALSE(c.IsLayerCode(""));
    EXPECT_FALSE(ClothingCatalog().IsLayerCode("LH"));
    // LayerBelongsToTag minds case although IsLayerCode does not, so lh is a known code yet does
    // not belong to 刘海.
    EXPECT_TRUE(c.LayerBelongsToTag("LH", "刘海"));
    EXPECT_FALSE(c.LayerBelongsToTag("lh", "刘海"));
    EXPECT_EQ(c.ResolveTagName("hat"), "Hat");
    EXPECT_EQ(c.ResolveTagName("Nope"), "Nope");
}

TEST(ClothingCatalog, TagTree) {
    ClothingCatalog c;
    Fill(c);
    auto names = [](const std::vector<const WardrobeTagDef*>& v) {
        std::vector<std::string> out;
        for (auto* t : v)
            out.push_back(t->tagName);
        return out;
    };
    // Roots are the tags with an empty parent, in list order.
    EXPECT_EQ(names(c.GetRootTags()), (std::vector<std::string>{"人模", "头发", "饰品", "Hat"}));
    EXPECT_EQ(names(c.GetChildTags("头发")), (std::vector<std::string>{"刘海", "后发"}));
    EXPECT_EQ(names(c.GetChildTags("BS")),
              (std::vector<std::string>{"兽耳", "Dec"})); // resolved through a layer
    // Root tags store an empty parent, so a plain match on the name would return them all here; an
    // empty name must give no children.
    EXPECT_TRUE(c.GetChildTags("").empty());
    EXPECT_TRUE(c.HasChildTags("饰品"));
    EXPECT_FALSE(c.HasChildTags("Hat"));
    EXPECT_EQ(c.GetTagNames().size(), 8u);
}

TEST(ClothingCatalog, ItemLookups) {
    ClothingCatalog c;
    Fill(c);
    auto ids = [](const std::vector<const ClothingItem*>& v) {
        std::vector<std::string> out;
        for (auto* i : v)
            out.push_back(i->itemId);
        return out;
    };
    EXPECT_TRUE(c.GetItemsForTag("头发").empty()); // children but no own layers
    // Items on child layers are left out: ED_1 belongs to Dec under 饰品 and does not appear.
    EXPECT_EQ(ids(c.GetItemsForTag("饰品")), (std::vector<std::string>{"BS_1"})); // own layers only
    EXPECT_EQ(ids(c.GetItemsForTag("刘海")), (std::vector<std::string>{"LH_1", "LH_2"}));
    EXPECT_EQ(ids(c.GetItemsForLayer("HF")), (std::vector<std::string>{"HF_1", "LH_1"}));
    EXPECT_TRUE(c.GetItemsForLayer("").empty());
    // Items are matched to a layer by exact case, unlike the tag search, where lh finds 刘海.
    EXPECT_TRUE(c.GetItemsForLayer("hf").empty());
    // Two items share this id. Searching by id alone gives the first in list order, the LH one;
    // adding the layer picks out the HF one.
    ASSERT_NE(c.Find("LH_1"), nullptr);
    EXPECT_EQ(c.Find("LH_1")->layerName, "LH");
    EXPECT_EQ(c.Find("HF", "LH_1")->layerName, "HF");
    EXPECT_EQ(c.Find(""), nullptr);
    EXPECT_EQ(c.Find("lh_1"), nullptr);
}

TEST(ClothingCatalog, Aliases) {
    ClothingCatalog c;
    c.EnsureDefaultAliasesIfEmpty();
    ASSERT_EQ(c.filePrefixAliases.size(), 3u);
    EXPECT_EQ(c.filePrefixAliases[1].filePrefix, "HatBack");
    EXPECT_EQ(c.filePrefixAliases[1].layerName, "BackHat");
    // One entry is enough to count as filled, so the second call must leave the list at one and
    // not add the defaults.
    c.filePrefixAliases = {{"A", "B"}};
    c.EnsureDefaultAliasesIfEmpty();
    EXPECT_EQ(c.filePrefixAliases.size(), 1u);
}

TEST(ClothingItem, SpritesAndColours) {
    Handle<Texture> tex = Texture::Create(4, 4);
    Handle<Sprite> a = Sprite::CreateFull(tex), b = Sprite::CreateFull(tex), gone = Sprite::CreateFull(tex);
    // The handle to gone is still held after its sprite is destroyed. Collecting must drop such
    // handles instead of returning them.
    Sprite::Destroy(gone);
    ClothingItem i;
    i.extraFillSprites = {gone, a, b};
    i.extraOutlineSprites = {b};
    EXPECT_EQ(i.CollectFillSprites(), (std::vector<Handle<Sprite>>{a, b}));
    i.sprite = b;
    // The main sprite goes first and the extras follow in order. Duplicates stay, so b appears
    // twice.
    EXPECT_EQ(i.CollectFillSprites(), (std::vector<Handle<Sprite>>{b, a, b}));
    EXPECT_EQ(i.CollectOutlineSprites(), (std::vector<Handle<Sprite>>{b}));
    EXPECT_EQ(i.Thumbnail(), b);

    i.presetColor = {0.2f, 0.3f, 0.4f, 0};
    // Zero alpha means no preset was chosen and gives white, whatever the other channels hold. Any
    // of the tested non-zero alpha, 0.5, is returned as it is.
    EXPECT_EQ(i.ResolvePresetColor(), Color::White());
    i.presetColor = {0.2f, 0.3f, 0.4f, 0.5f};
    EXPECT_EQ(i.ResolvePresetColor(), Color(0.2f, 0.3f, 0.4f, 0.5f));

    EXPECT_FALSE(i.HasCompanion());
    i.tintCompanionLayer = "YJT";
    // A layer name alone is not enough; the companion counts once its sprite is set too.
    EXPECT_FALSE(i.HasCompanion());
    i.companionSprite = a;
    EXPECT_TRUE(i.HasCompanion());
    Sprite::Destroy(a);
    Sprite::Destroy(b);
    Texture::Destroy(tex);
}

// Gives each test an empty resource root holding one small picture, T/pic. Resource names leave
// out both the Resources folder and the file extension.
class CatalogAssetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The root is a global setting, so the old one is saved before it is replaced.
        old_ = Resources::Root();
        Resources::SetRoot(assets_.Path());
        std::vector<Color32> px(4, {200, 200, 200, 255});
        std::vector<std::uint8_t> png = Png::Encode(px, 2, 2).Value();
        Put("T/pic.png", std::string(png.begin(), png.end()));
    }
    void TearDown() override {
        // Clears the cache so that assets read from the temporary folder are not handed to a later
        // test under the same name.
        Resources::ClearCache();
        Resources::SetRoot(old_);
    }
    void Put(std::string_view rel, std::string_view content) {
        assets_.Write("Resources/" + std::string(rel), content);
    }
    TempFolder assets_;
    std::filesystem::path old_;
};

TEST_F(CatalogAssetTest, LoadsRecordsInOrderAndSkipsBadParts) {
    // Mixes good and bad parts in one file: a sprite that does not exist, a colour out of range,
    // and an unknown key. The load must still succeed and keep both items.
    Put("T/Good.json",
        R"({"tags": [{"tagName": "刘海", "layers": ["LH"]}, {"tagName": "X", "parentTag": "刘海"}],
        "items": [{"layerName": "LH", "itemId": "LH_1", "sprite": "T/pic", "outlineSprite": "T/none",
                   "presetColor": {"r": 2, "g": -1, "b": 0.5, "a": 1}},
                  {"layerName": "LH", "itemId": "LH_2", "extraFillSprites": ["T/pic", "T/none"]}],
        "unknownKey": 1})");
    LogCapture log;
    Handle<ClothingCatalog> c = ClothingCatalog::Load("T/Good");
    ASSERT_TRUE(c);
    EXPECT_EQ(c.Get(), ClothingCatalog::Load("T/Good").Get()); // loaded once
    ASSERT_EQ(c->tags.size(), 2u);
    EXPECT_EQ(c->tags[1].parentTag, "刘海");
    ASSERT_EQ(c->items.size(), 2u);
    EXPECT_TRUE(c->items[0].sprite);
    EXPECT_FALSE(c->items[0].outlineSprite);
    // Channels are clamped to the range 0 to 1: r 2 becomes 1, g -1 becomes 0, and b 0.5 stays.
    EXPECT_EQ(c->items[0].presetColor, Color(1, 0, 0.5f, 1));
    // T/none is missing, so of the two extra sprites only T/pic is collected.
    EXPECT_EQ(c->items[1].CollectFillSprites().size(), 1u);
    EXPECT_TRUE(log.Contains("T/none"));

    Resources::ClearCache(); // its pictures are freed: the next load reads it afresh
    Handle<ClothingCatalog> again = ClothingCatalog::Load("T/Good");
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->items[0].sprite);
}

TEST_F(CatalogAssetTest, BadAssetsGiveNone) {
    Put("T/Empty.json", "  \n");
    Put("T/Broken.json", "{\"tags\": [");
    Put("T/List.json", "[1, 2]");
    // This one is a valid JSON object whose fields have the wrong types, so it loads with defaults
    // while the other files are refused.
    Put("T/Wrong.json", R"({"tags": 5, "items": [{"itemId": 3}]})");
    LogCapture log;
    EXPECT_FALSE(ClothingCatalog::Load("T/Missing"));
    EXPECT_FALSE(ClothingCatalog::Load("T/Empty"));
    EXPECT_FALSE(ClothingCatalog::Load("T/Broken"));
    EXPECT_FALSE(ClothingCatalog::Load("T/List"));
    // One warning for each of the four refused loads. The count is taken before T/Wrong is loaded,
    // since skipped fields are logged as well.
    EXPECT_EQ(log.Count(LogLevel::Warning), 4u);
    Handle<ClothingCatalog> wrong = ClothingCatalog::Load("T/Wrong"); // wrong fields keep defaults
    ASSERT_TRUE(wrong);
    EXPECT_TRUE(wrong->tags.empty());
    ASSERT_EQ(wrong->items.size(), 1u);
    EXPECT_EQ(wrong->items[0].itemId, "");
}

TEST_F(CatalogAssetTest, IconSetSlots) {
    // Names three of the eight slots, and the picture for shoes does not exist.
    Put("T/Icons.json", R"({"hair": "T/pic", "pant": "T/pic", "shoes": "T/missing"})");
    Handle<TagIconSet> set = TagIconSet::Load("T/Icons");
    ASSERT_TRUE(set);
    auto slots = set->CreateOrvaneSlots();
    const char* names[] = {"Hair", "Top", "Pant", "Dec", "Back", "Hat", "Hand", "Shoes"};
    ASSERT_EQ(slots.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(slots[i].category, names[i]);
        EXPECT_TRUE(slots[i].active);
        // Only Hair (0) and Pant (2) have a picture that loads. Shoes (7) has a missing one, and
        // its slot stays active with an empty icon like those not named at all.
        EXPECT_EQ(static_cast<bool>(slots[i].icon), i == 0 || i == 2) << i;
    }
    EXPECT_FALSE(TagIconSet::Load("T/NoSuchSet"));
}

TEST_F(CatalogAssetTest, WarningsNameTheLoaderAndTheResource) {
    Put("T/Empty.json", "  \n");
    Put("T/Broken.json", "{\"tags\": [");
    Put("T/Null.json", "null");
    Put("T/List.json", "[1, 2]");
    Put("T/Wrong.json", R"({"tags": 5})");
    // Capturing starts after the files are written and before the first load, so the final count
    // covers all seven loads.
    LogCapture log;
    ClothingCatalog::Load("T/Missing");
    ClothingCatalog::Load("T/Empty");
    ClothingCatalog::Load("T/Broken");
    ClothingCatalog::Load("T/Null");
    ClothingCatalog::Load("T/List");
    ClothingCatalog::Load("T/Wrong");
    TagIconSet::Load("T/NoSuchSet");
    for (const char* line :
         {"[ClothingCatalog] 找不到资源「T/Missing」。", "[ClothingCatalog] 资源「T/Empty」是空的。",
          "[ClothingCatalog] 资源「T/Null」格式错误：不是 JSON 对象",
          "[ClothingCatalog] 资源「T/List」格式错误：不是 JSON 对象",
          "[TagIconSet] 找不到资源「T/NoSuchSet」。"})
        EXPECT_TRUE(log.Has(LogLevel::Warning, line)) << line;
    // The rest of this message comes from the JSON library, so only its beginning is compared; the
    // lines above are matched in full.
    EXPECT_TRUE(log.Contains("[ClothingCatalog] 资源「T/Broken」格式错误：[json.exception.parse_error"));
    EXPECT_TRUE(log.Contains("[ClothingCatalog] 资源「T/Wrong」跳过 tags: "));
    // Seven loads give one warning each. T/Wrong has a single bad field here, so it adds one even
    // though its load succeeds.
    EXPECT_EQ(log.Count(LogLevel::Warning), 7u);
}

} // namespace
