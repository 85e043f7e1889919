// Consistency of the shipped content: catalogs, default outfits, icon set, pictures and sounds.
// These catch a broken edit of the generated assets (a renamed picture, a typo in a layer code, a
// default outfit naming an item that is gone).

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/image/Png.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Catalogs name pictures relative to this folder, with forward slashes and no extension.
const fs::path Resources = fs::path(VELMORA_SOURCE_DIR) / "assets" / "Resources";

// Every layer code the game's rules name.
const std::set<std::string> KnownLayers = {
    "RM", "QJ", "LH", "YJ", "YJT", "J",  "SE",   "WS", "BS", "TSQ", "TSH", "DS", "MS", "YS", "ED", "WB",
    "CJ", "GG", "DM", "BF", "CF",  "HF", "HFBZ", "SF", "BZ", "YF",  "KZ",  "XZ", "WZ", "WT", "Z",  "HFBZZS"};

// Layers that must offer a real choice to the wardrobe and the random outfit.
const std::vector<std::string> ChoiceLayers = {"YF", "KZ",  "XZ",  "WZ", "WT",                     // clothes
                                               "DM", "BF",  "LH",  "CF", "HF", "HFBZ", "SF", "BZ", // hair
                                               "BS", "TSQ", "TSH", "DS", "MS", "YS",   "ED", "WB",
                                               "SE", "J",   "CJ",  "GG"}; // accessories

const std::vector<std::string> ItemKeys = {"layerName",
                                           "itemId",
                                           "sprite",
                                           "outlineSprite",
                                           "extraFillSprites",
                                           "extraOutlineSprites",
                                           "tintCompanionLayer",
                                           "companionSprite",
                                           "presetColor",
                                           "tintable"};

// A member, or null when it is missing (const access to a missing key is not allowed).
const Json& Field(const Json& j, const char* key) {
    // Static, so the returned reference stays valid after the call. Since find on a value that
    // isn't an object also gives end, calls can be chained: a field of a missing field is null
    // again.
    static const Json none;
    const auto it = j.find(key);
    return it == j.end() ? none : *it;
}

// A missing or wrongly typed list reads as empty. An entry that isn't a string becomes a
// placeholder instead of an exception, so the check that follows fails and shows it.
std::vector<std::string> Strings(const Json& j, const char* key) {
    std::vector<std::string> out;
    const Json& list = Field(j, key);
    if (!list.is_array()) return out;
    for (const auto& s : list)
        out.push_back(s.is_string() ? s.get<std::string>() : std::string("<not a string>"));
    return out;
}

// A sprite field: its resource path, "" for none (null). Anything else is reported as a bad path.
std::string SpritePath(const Json& j, const char* key) {
    // A key that is absent and one that is null look the same here; RecordsKeepTheirFieldOrder is
    // what notices an absent key.
    const Json& v = Field(j, key);
    if (v.is_null()) return "";
    return v.is_string() ? v.get<std::string>() : std::string("<not a resource path>");
}

// A missing file gives null and a malformed one a discarded value. Neither is an object, so
// callers need just one is_object check to catch both.
Json ReadJson(const std::string& resource) {
    std::ifstream in(Resources / (resource + ".json"), std::ios::binary);
    if (!in) return Json();
    return Json::parse(in, nullptr, /*allow_exceptions=*/false);
}

// Returns fewer bytes than asked for when the file is shorter, and none when it can't be opened,
// so check the size before indexing.
std::vector<std::uint8_t> ReadBytes(const fs::path& path, std::size_t count) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes(count);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(count));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

// Reads four bytes without a bounds check; the caller makes sure at + 3 is inside. Each byte is
// widened to unsigned before the shift, as a byte of 128 or more shifted by 24 would not fit a
// signed int.
std::uint32_t BigEndian(const std::vector<std::uint8_t>& b, std::size_t at) {
    return (std::uint32_t(b[at]) << 24) | (std::uint32_t(b[at + 1]) << 16) | (std::uint32_t(b[at + 2]) << 8) |
           std::uint32_t(b[at + 3]);
}

// Empty when the resource is an 8-bit RGBA PNG (of the given side, unless 0), else what is wrong.
std::string CheckPicture(const std::string& resource, std::uint32_t side) {
    const fs::path path = Resources / (resource + ".png");
    if (!fs::exists(path)) return resource + ": no such picture";
    // The first 26 bytes are enough: the signature, the IHDR name at 12, width at 16, height at
    // 20, bit depth at 24 and colour type at 25. The picture isn't decoded here.
    const auto b = ReadBytes(path, 26);
    static const std::array<std::uint8_t, 8> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The size test comes first because everything after it reads up to byte 25.
    if (b.size() < 26 || !std::equal(signature.begin(), signature.end(), b.begin()) ||
        std::string(b.begin() + 12, b.begin() + 16) != "IHDR")
        return resource + ": not a PNG";
    if (side != 0 && (BigEndian(b, 16) != side || BigEndian(b, 20) != side))
        return resource + ": " + std::to_string(BigEndian(b, 16)) + " x " + std::to_string(BigEndian(b, 20));
    if (b[24] != 8 || b[25] != 6) return resource + ": not 8-bit RGBA";
    return "";
}

// A layer picture: cut to what it shows out of the 888 layer canvas, its place on the canvas in
// the .sprite.json beside it.
struct LayerPicture {
    // Stays empty when the picture or its settings can't be loaded, so look at problem before
    // using it.
    Velmora::Platform::PngImage image;
    int x = 0, y = 0; // its bottom-left corner on the canvas
    std::string problem;
};

// Width and height of the square canvas, in texels.
constexpr int LayerCanvas = 888;
constexpr int CutMargin = 2; // clear texels kept inside each cut edge, so it samples as the canvas did

// Checks from the cheapest to the dearest and stops at the first failure: the header, the
// settings, the decoded pixels, the place on the canvas. Only the margin check at the end reports
// a problem with the image already filled.
LayerPicture LoadLayerPicture(const fs::path& png) {
    LayerPicture out;
    const std::string name = png.stem().string();
    // CheckPicture adds ".png" itself, so the extension is taken off here. The side is 0 because
    // each cut picture has its own size.
    out.problem = CheckPicture(fs::relative(png, Resources).replace_extension().generic_string(), 0);
    if (!out.problem.empty()) return out;
    fs::path settings = png;
    settings.replace_extension(".sprite.json");
    std::ifstream meta(settings);
    // Absent settings become null, and Field then finds no canvas in them, so a missing file and a
    // wrong one end in the same message.
    const Json j = meta ? Json::parse(meta, nullptr, false) : Json();
    const Json& canvas = Field(j, "canvas");
    if (!canvas.is_object() || Field(canvas, "width") != LayerCanvas ||
        Field(canvas, "height") != LayerCanvas || !Field(canvas, "x").is_number_integer() ||
        !Field(canvas, "y").is_number_integer()) {
        out.problem = name + ": no 888 x 888 canvas in its sprite settings";
        return out;
    }
    // Plain indexing is allowed here only because x and y were just shown to be present and
    // integers; on a const value [] must not be given a missing key.
    out.x = canvas["x"].get<int>();
    out.y = canvas["y"].get<int>();
    const auto bytes = ReadBytes(png, static_cast<std::size_t>(fs::file_size(png)));
    auto decoded = Velmora::Platform::Png::Decode(bytes);
    if (!decoded) {
        out.problem = name + ": " + decoded.Error();
        return out;
    }
    out.image = std::move(decoded.Value());
    const int w = out.image.width, h = out.image.height;
    // A picture 100 wide at x 800 would end at 900, past 888, and is refused. The edge tests below
    // rely on this: they take x + w == 888 to mean the canvas edge.
    if (out.x < 0 || out.y < 0 || out.x + w > LayerCanvas || out.y + h > LayerCanvas) {
        out.problem = name + ": does not fit the canvas";
        return out;
    }
    // The ring inside each edge not on the canvas edge is clear, and the content reaches it.
    auto inkAt = [&](int x, int y) { return out.image.pixels[static_cast<std::size_t>(y) * w + x].a > 0; };
    auto columnHasInk = [&](int x) {
        for (int y = 0; y < h; ++y)
            if (inkAt(x, y)) return true;
        return false;
    };
    auto rowHasInk = [&](int y) {
        for (int x = 0; x < w; ++x)
            if (inkAt(x, y)) return true;
        return false;
    };
    // Each hasInk takes a distance inwards from its own side, so one loop serves all four. The
    // right and top entries count back from w - 1 and h - 1. Row 0 is the bottom row, matching y
    // as the bottom-left corner.
    const struct {
        const char* side;
        bool onCanvasEdge;
        std::function<bool(int)> hasInk;
        int inner, count;
    } sides[] = {{"left", out.x == 0, columnHasInk, 0, w},
                 {"right", out.x + w == LayerCanvas, [&](int i) { return columnHasInk(w - 1 - i); }, 0, w},
                 {"bottom", out.y == 0, rowHasInk, 0, h},
                 {"top", out.y + h == LayerCanvas, [&](int i) { return rowHasInk(h - 1 - i); }, 0, h}};
    for (const auto& side : sides) {
        // On the canvas edge there is nothing left to cut, so no margin is asked for.
        if (side.onCanvasEdge) continue;
        int clear = 0;
        // With the first ink in column 2, clear ends at 2 and passes; ink in column 0 gives 0, a
        // cut too tight. The bound on count stops the loop on a picture with no ink at all.
        while (clear < side.count && !side.hasInk(clear))
            ++clear;
        // When several sides are wrong, the last one in the table is the one reported.
        if (clear != CutMargin)
            out.problem = name + ": " + std::to_string(clear) + " clear texels at its " + side.side +
                          " edge, not " + std::to_string(CutMargin);
    }
    return out;
}

// Loads the catalog named by the test parameter afresh for each test.
class CatalogContent : public ::testing::TestWithParam<const char*> {
  protected:
    // A failed ASSERT here keeps the test body from running, so the bodies may index the three
    // lists without checking them. The object check must come first, as [] throws on a malformed
    // catalog; a list that is missing is added as null and fails is_array.
    void SetUp() override {
        catalog = ReadJson(std::string("Velmora/Catalogs/") + GetParam());
        ASSERT_TRUE(catalog.is_object()) << "catalog of " << GetParam() << " is missing or malformed";
        ASSERT_TRUE(catalog["tags"].is_array());
        ASSERT_TRUE(catalog["items"].is_array());
        ASSERT_TRUE(catalog["filePrefixAliases"].is_array());
    }

    // Points into catalog, or is null when no tag has the name. With duplicate names the first one
    // wins.
    const Json* FindTag(const std::string& name) const {
        for (const auto& t : catalog["tags"])
            if (t.value("tagName", "") == name) return &t;
        return nullptr;
    }

    Json catalog;
};

// The Json alias is the ordered kind, which keeps keys as they stand in the file; the plain kind
// would sort them and the order could not be tested. Comparing whole lists also catches a key that
// is missing or extra.
TEST_P(CatalogContent, RecordsKeepTheirFieldOrder) {
    std::vector<std::string> top;
    for (const auto& [key, value] : catalog.items())
        top.push_back(key);
    EXPECT_EQ(top, (std::vector<std::string>{"tags", "items", "filePrefixAliases"}));
    for (const auto& item : catalog["items"]) {
        std::vector<std::string> keys;
        for (const auto& [key, value] : item.items())
            keys.push_back(key);
        EXPECT_EQ(keys, ItemKeys) << item.dump();
    }
    for (const auto& tag : catalog["tags"]) {
        std::vector<std::string> keys;
        for (const auto& [key, value] : tag.items())
            keys.push_back(key);
        EXPECT_EQ(keys, (std::vector<std::string>{"tagName", "parentTag", "layers"})) << tag.dump();
    }
}

TEST_P(CatalogContent, EveryPictureIsCutOutOfTheLayerCanvas) {
    for (const auto& item : catalog["items"]) {
        const std::string id = item.value("itemId", "");
        // Only the fill is required. The other paths may be empty and are skipped in the loop
        // below.
        ASSERT_FALSE(SpritePath(item, "sprite").empty()) << id << " has no fill picture";
        std::vector<std::string> pictures = {SpritePath(item, "sprite"), SpritePath(item, "outlineSprite"),
                                             SpritePath(item, "companionSprite")};
        for (const auto& key : {"extraFillSprites", "extraOutlineSprites"})
            for (const auto& s : Strings(item, key))
                pictures.push_back(s);
        for (const auto& p : pictures)
            if (!p.empty()) {
                EXPECT_EQ(LoadLayerPicture(Resources / (p + ".png")).problem, "") << "item " << id;
            }
    }
}

TEST_P(CatalogContent, LayerCodesAreKnownAndIdsCarryTheirLayer) {
    std::set<std::string> ids;
    for (const auto& item : catalog["items"]) {
        const std::string layer = item.value("layerName", "");
        // The id must begin with its layer: YF_2 gives YF. Without a "_", find returns npos and
        // the whole id is compared, so it passes only if it equals the layer code.
        const std::string id = item.value("itemId", "");
        EXPECT_TRUE(KnownLayers.count(layer)) << id << " on unknown layer '" << layer << "'";
        // The second member of the insert result is false when the id is already in the set.
        EXPECT_TRUE(ids.insert(id).second) << "item id " << id << " used twice";
        // The imported store recovers a stale layer from the text before the first "_".
        EXPECT_EQ(id.substr(0, id.find('_')), layer) << id;
        const std::string companion = item.value("tintCompanionLayer", "");
        if (!companion.empty()) {
            EXPECT_TRUE(KnownLayers.count(companion)) << id;
        }
        // The companion's layer and picture come as a pair: both set or both empty.
        EXPECT_EQ(companion.empty(), SpritePath(item, "companionSprite").empty()) << id;
        const Json& c = Field(item, "presetColor");
        for (const auto& ch : {"r", "g", "b", "a"}) {
            // An ASSERT, because get would throw on a missing channel. Whole numbers such as 1 are
            // accepted as well as fractions.
            ASSERT_TRUE(Field(c, ch).is_number()) << id;
            EXPECT_GE(Field(c, ch).get<double>(), 0.0) << id;
            EXPECT_LE(Field(c, ch).get<double>(), 1.0) << id;
        }
    }
    for (const auto& tag : catalog["tags"])
        for (const auto& layer : Strings(tag, "layers"))
            EXPECT_TRUE(KnownLayers.count(layer))
                << "tag " << tag.value("tagName", "") << " lists '" << layer << "'";
}

TEST_P(CatalogContent, ChoiceLayersOfferAtLeastThreeItems) {
    for (const auto& layer : ChoiceLayers) {
        // Each comparison adds 1 or 0, so count ends as the number of items on the layer.
        int count = 0;
        for (const auto& item : catalog["items"])
            count += item.value("layerName", "") == layer;
        EXPECT_GE(count, 3) << "layer " << layer;
    }
}

TEST_P(CatalogContent, EyesCarryTheirCompanionAndBodyTagsCarryTheirLayers) {
    for (const auto& item : catalog["items"])
        if (item.value("layerName", "") == "YJ") {
            EXPECT_EQ(item.value("tintCompanionLayer", ""), "YJT");
        }

    // "角" and "纹身" are looked up through these two tags.
    const struct {
        const char* tag;
        const char* layer;
    } required[] = {{"兽耳", "J"}, {"人模", "WS"}, {"人模", "RM"}};
    for (const auto& r : required) {
        const Json* tag = FindTag(r.tag);
        // Stops before the tag is dereferenced when it isn't there.
        ASSERT_NE(tag, nullptr) << r.tag;
        const auto layers = Strings(*tag, "layers");
        EXPECT_NE(std::find(layers.begin(), layers.end(), r.layer), layers.end())
            << r.tag << " lacks " << r.layer;
    }
}

TEST_P(CatalogContent, TagTreeHasTwoLevelsAndEveryLayerOfAnItemIsShown) {
    // The first pass gathers the tag names and every layer that some tag lists; the later passes
    // use shown to find items that no tag would lead to.
    std::set<std::string> names, shown;
    for (const auto& tag : catalog["tags"]) {
        const std::string name = tag.value("tagName", "");
        EXPECT_FALSE(name.empty());
        EXPECT_TRUE(names.insert(name).second) << "tag " << name << " defined twice";
        for (const auto& l : Strings(tag, "layers"))
            shown.insert(l);
    }
    int children = 0;
    for (const auto& tag : catalog["tags"]) {
        const std::string parent = tag.value("parentTag", "");
        // A tag without a parent is of the first level. For the rest, the parent has to exist and
        // have no parent itself, which limits the tree to two levels and rules out cycles.
        if (parent.empty()) continue;
        ++children;
        const Json* p = FindTag(parent);
        ASSERT_NE(p, nullptr) << tag.value("tagName", "") << " names a missing parent " << parent;
        EXPECT_EQ(p->value("parentTag", ""), "") << parent << " is not a first-level tag";
    }
    // Without this a catalog with no child tags would pass, since the checks above would never
    // run.
    EXPECT_GT(children, 0);
    for (const auto& item : catalog["items"])
        EXPECT_TRUE(shown.count(item.value("layerName", "")))
            << item.value("itemId", "") << " is under no tag";
}

TEST_P(CatalogContent, AliasesStartWithTheDefaultsAndMapToLayers) {
    const auto& aliases = catalog["filePrefixAliases"];
    const std::vector<std::pair<std::string, std::string>> defaults = {
        {"Pant", "Pants"}, {"HatBack", "BackHat"}, {"BackHair", "HairBack"}};
    // Strictly greater: there must be at least one alias beyond the defaults.
    ASSERT_GT(aliases.size(), defaults.size());
    for (std::size_t i = 0; i < aliases.size(); ++i) {
        const std::string prefix = aliases[i].value("filePrefix", "");
        const std::string layer = aliases[i].value("layerName", "");
        // The three defaults map to names such as "Pants" that aren't in KnownLayers, so they are
        // compared by position and text, and only the aliases after them must lead to a known
        // layer code.
        if (i < defaults.size()) {
            EXPECT_EQ(prefix, defaults[i].first);
            EXPECT_EQ(layer, defaults[i].second);
        } else {
            EXPECT_FALSE(prefix.empty());
            EXPECT_TRUE(KnownLayers.count(layer)) << prefix << " -> " << layer;
        }
    }
}

TEST_P(CatalogContent, DefaultOutfitNamesItemsOfThisCatalog) {
    const Json defaults = ReadJson(std::string("Velmora/Catalogs/") + GetParam() + "Defaults");
    ASSERT_TRUE(defaults.is_object());
    EXPECT_EQ(defaults.value("templateId", ""), GetParam());
    ASSERT_TRUE(Field(defaults, "defaultOutfitItemIds").is_array());
    const auto ids = Strings(defaults, "defaultOutfitItemIds");
    ASSERT_FALSE(ids.empty());
    std::set<std::string> layers;
    for (const auto& id : ids) {
        // Points at the item inside catalog, whose layer is needed next; null means the id names
        // nothing.
        const Json* found = nullptr;
        for (const auto& item : catalog["items"])
            if (item.value("itemId", "") == id) found = &item;
        ASSERT_NE(found, nullptr) << "default item " << id << " is not in the catalog";
        // A default outfit wears at most one item on each layer, stricter than the rule for worn
        // outfits, where some layers allow two.
        EXPECT_TRUE(layers.insert(found->value("layerName", "")).second)
            << "two defaults on one layer: " << id;
    }
    EXPECT_TRUE(layers.count("RM")) << "the default outfit should show the body";
}

// Runs each TEST_P above once for each name. The name is also the file name, so "Orvane" reads
// Orvane.json and OrvaneDefaults.json.
INSTANTIATE_TEST_SUITE_P(Templates, CatalogContent, ::testing::Values("BodyPanel", "Orvane"));

// Both the set of keys and their order in the file are fixed; a new icon has to be added to the
// list below.
TEST(TagIconContent, OrvaneIconSetHasEightIconsInOrder) {
    const Json set = ReadJson("Velmora/OrvaneTagIcons");
    ASSERT_TRUE(set.is_object());
    std::vector<std::string> keys;
    for (const auto& [key, value] : set.items()) {
        keys.push_back(key);
        ASSERT_TRUE(value.is_string()) << key;
        EXPECT_EQ(CheckPicture(value.get<std::string>(), 128), "") << key;
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"hair", "top", "pant", "dec", "back", "hat", "hand", "shoes"}));
}

// This patch is reached by its path and not through a catalog, so it gets the same cut check on
// its own.
TEST(LayerPatchContent, BangsPatchIsCutOutOfTheLayerCanvas) {
    EXPECT_EQ(LoadLayerPicture(Resources / "Velmora/Items/LH/lhS2.png").problem, "");
}

TEST(SparkleContent, StarClipHasEightToTwelveFramesThatAllShip) {
    const Json clip = ReadJson("Velmora/StarSparkle");
    ASSERT_TRUE(clip.is_object());
    std::vector<std::string> frames = Strings(clip, "frames");
    EXPECT_GE(frames.size(), 8u);
    EXPECT_LE(frames.size(), 12u);
    for (const auto& f : frames)
        EXPECT_EQ(CheckPicture(f, 128), "") << f;
    // The loop above shows that the listed frames exist; comparing counts then shows up a picture
    // in the folder that the clip doesn't list.
    std::size_t shipped = 0;
    for (const auto& entry : fs::directory_iterator(Resources / "Velmora" / "StarSparkleFrames"))
        shipped += entry.path().extension() == ".png" ? 1 : 0;
    EXPECT_EQ(shipped, frames.size());
}

// The game draws each star white or black at random. Drawn black, a filled star is a blot on the
// face or a key; the glint must stay lines: no frame holds a solid patch (a square of pixels at
// least half opaque) wider than a tenth of its side.
TEST(SparkleContent, StarFramesAreLinesWithNoSolidPatch) {
    // The most solid pixels in a single frame, not a sum over the frames, as the glint may be
    // faint at its start and end.
    int mostInk = 0, area = 0;
    for (const auto& f : Strings(ReadJson("Velmora/StarSparkle"), "frames")) {
        const fs::path path = Resources / (f + ".png");
        const auto bytes = ReadBytes(path, static_cast<std::size_t>(fs::file_size(path)));
        const auto decoded = Velmora::Platform::Png::Decode(bytes);
        ASSERT_TRUE(decoded) << f << ": " << decoded.Error();
        const Velmora::Platform::PngImage& image = decoded.Value();
        // The side of the largest solid square ending at each pixel, row by row.
        std::vector<int> above(image.width + 1, 0), row(image.width + 1, 0);
        int widest = 0, ink = 0;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                bool solid = image.pixels[static_cast<std::size_t>(y) * image.width + x].a >= 128;
                // A solid pixel extends the smallest of the squares ending to its left, above and
                // diagonally above-left. With all three at 1 it ends a square of 2; with one of
                // them 0 it is just 1. Index 0 stays 0 in both rows, so the first column needs no
                // special case.
                row[x + 1] = solid ? 1 + std::min({above[x], above[x + 1], row[x]}) : 0;
                widest = std::max(widest, row[x + 1]);
                ink += solid ? 1 : 0;
            }
            // The finished row becomes the one above. The old values left in row do no harm, as
            // each is overwritten before it is read.
            std::swap(row, above);
        }
        // Integer division: a frame 128 wide allows a solid square of at most 12.
        EXPECT_LE(widest, image.width / 10) << f;
        mostInk = std::max(mostInk, ink);
        area = image.width * image.height;
    }
    // Guards the other way, since blank frames would pass the patch test. At 128 by 128 the
    // fullest frame needs more than 327 solid pixels.
    EXPECT_GT(mostInk, area / 50) << "the glint shows hardly anything at its peak";
}

TEST(LayerPictureContent, EveryShippedPictureIsUsed) {
    // Starts with the crown patch, which the catalogs need not name. Empty sprite fields add "" to
    // the set, which matches no file.
    std::set<std::string> used = {"Velmora/Items/LH/lhS2"};
    for (const char* name : {"BodyPanel", "Orvane"}) {
        const Json catalog = ReadJson(std::string("Velmora/Catalogs/") + name);
        ASSERT_TRUE(catalog.is_object()) << name;
        for (const auto& item : Field(catalog, "items")) {
            for (const auto& key : {"sprite", "outlineSprite", "companionSprite"})
                used.insert(SpritePath(item, key));
            for (const auto& key : {"extraFillSprites", "extraOutlineSprites"})
                for (const auto& s : Strings(item, key))
                    used.insert(s);
        }
    }
    for (const auto& entry : fs::recursive_directory_iterator(Resources / "Velmora" / "Items")) {
        if (entry.path().extension() != ".png") continue;
        // Brought to the form the catalogs use, with forward slashes and no extension; otherwise
        // nothing would match.
        std::string res = fs::relative(entry.path(), Resources).replace_extension().generic_string();
        EXPECT_TRUE(used.count(res)) << res << " is shipped but no catalog uses it";
    }
}

// Tints multiply into the fill pictures, so fills must be light and nearly grey; outlines stay dark;
// nothing may be cut off at the canvas edge.
TEST(LayerPictureContent, FillsAreLightAndNeutralOutlinesDarkNothingCutOff) {
    for (const auto& entry : fs::recursive_directory_iterator(Resources / "Velmora" / "Items")) {
        if (entry.path().extension() != ".png") continue;
        const std::string name = entry.path().stem().string();
        // The file name decides which limits apply: a stem that ends in "_B1" is an outline,
        // anything else a fill.
        const bool outline = name.size() > 3 && name.compare(name.size() - 3, 3, "_B1") == 0;
        const LayerPicture picture = LoadLayerPicture(entry.path());
        ASSERT_EQ(picture.problem, "");
        const Velmora::Platform::PngImage* image = &picture.image;
        // A piece touching the canvas edge was cut off.
        int edge = 0;
        for (int y = 0; y < image->height; ++y)
            for (int x = 0; x < image->width; ++x) {
                // Moves the texel from the picture to the canvas. LoadLayerPicture asks for no
                // margin on a side that lies on the canvas edge, so ink there is caught only here.
                const int cx = x + picture.x, cy = y + picture.y;
                if ((cx == 0 || cy == 0 || cx == LayerCanvas - 1 || cy == LayerCanvas - 1) &&
                    image->pixels[static_cast<std::size_t>(y) * image->width + x].a > 0)
                    ++edge;
            }
        EXPECT_EQ(edge, 0) << name << " reaches the canvas edge";
        double luma = 0, chroma = 0, weight = 0;
        for (const auto& p : image->pixels) {
            // Texels less than half opaque are left out, so the colour of clear or faint ones
            // doesn't shift the averages.
            if (p.a < 128) continue;
            luma += 0.299 * p.r + 0.587 * p.g + 0.114 * p.b;
            // The spread between the strongest and weakest channel, 0 for any grey. A texel of
            // 250, 240, 235 gives 15, or 0.059 after scaling, just inside the limit of 0.06 for
            // fills.
            chroma += std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b});
            weight += 1;
        }
        // Must come before the divisions, as a picture with no texel counted would divide by zero.
        ASSERT_GT(weight, 0) << name << " is empty";
        // The three luma factors add up to 1, so dividing by 255 as well puts white at 1 and black
        // at 0.
        luma /= weight * 255;
        chroma /= weight * 255;
        if (outline) {
            EXPECT_LT(luma, 0.3) << name;
        } else {
            EXPECT_GT(luma, 0.8) << name;
            EXPECT_LT(chroma, 0.06) << name;
        }
    }
}

// Goes from the highest byte down, so each step shifts what it has and adds the next lower byte:
// 44 AC 00 00 in hex reads as 44100. As with BigEndian, the caller checks the bounds.
std::uint64_t LittleEndian(const std::vector<std::uint8_t>& b, std::size_t at, int bytes) {
    std::uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | b[at + static_cast<std::size_t>(i)];
    return v;
}

// Effects stay short; the music is a loop of a calm length.
TEST(SoundContent, EveryNamedClipIsOggVorbisOfItsLength) {
    const struct {
        const char* name;
        double minSeconds, maxSeconds;
    } clips[] = {{"select", 0.03, 0.5}, {"Popup", 0.03, 0.5}, {"Error", 0.03, 0.5},
                 {"Error2", 0.03, 0.5}, {"undo", 0.03, 0.5},  {"Lofi1", 20.0, 30.0}};
    for (const auto& c : clips) {
        const fs::path path = Resources / "Audio" / (std::string(c.name) + ".ogg");
        ASSERT_TRUE(fs::exists(path)) << c.name;
        const auto b = ReadBytes(path, static_cast<std::size_t>(fs::file_size(path)));
        // The sample rate is the furthest field read from the header, at bytes 40 to 43, so 44
        // bytes are needed.
        ASSERT_GE(b.size(), 44u) << c.name;
        EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "OggS") << c.name;
        // The first packet is the Vorbis identification header, which holds the sample rate.
        ASSERT_EQ(b[28], 1) << c.name;
        ASSERT_EQ(std::string(b.begin() + 29, b.begin() + 35), "vorbis") << c.name;
        const auto rate = static_cast<double>(LittleEndian(b, 40, 4));
        ASSERT_GT(rate, 0) << c.name;
        // The last page's granule position is the number of samples.
        std::size_t last = 0;
        // Runs over the whole file and keeps the last match. The bound of 14 leaves room for the
        // eight bytes read at last + 6.
        for (std::size_t i = 0; i + 14 <= b.size(); ++i)
            if (b[i] == 'O' && b[i + 1] == 'g' && b[i + 2] == 'g' && b[i + 3] == 'S') last = i;
        // Samples divided by samples per second: 22050 at a rate of 44100 is 0.5 s, the longest an
        // effect may be.
        const double seconds = static_cast<double>(LittleEndian(b, last + 6, 8)) / rate;
        EXPECT_GE(seconds, c.minSeconds) << c.name;
        EXPECT_LE(seconds, c.maxSeconds) << c.name;
    }
}

// The bangs' crown patch ends on the fringe with no outline over it: its edge must not sample
// darker than the patch, or the fringe shows a seam. Empty pixels beside it carry its colour, and
// its own soft edge keeps the patch's light tone.
TEST(LayerPictureContent, TheCrownPatchMeetsTheFringeWithoutASeam) {
    const fs::path file = Resources / "Velmora" / "Items" / "LH" / "lhS2.png";
    const auto bytes = ReadBytes(file, static_cast<std::size_t>(fs::file_size(file)));
    const auto decoded = Velmora::Platform::Png::Decode(bytes);
    ASSERT_TRUE(decoded) << decoded.Error();
    const auto& image = decoded.Value();
    const int w = image.width, h = image.height;
    // Takes no account of bounds; the loops below leave out the outermost ring so that all four
    // neighbours exist.
    auto at = [&](int x, int y) { return image.pixels[static_cast<std::size_t>(y) * w + x]; };
    int edges = 0, dark = 0;
    for (int y = 1; y < h - 1; ++y)
        for (int x = 1; x < w - 1; ++x) {
            const auto p = at(x, y);
            // Fully opaque pixels are the patch itself. What counts as edge is a pixel that is
            // clear or partly clear and touches an opaque one sideways or up and down, not
            // diagonally.
            if (p.a == 255) continue;
            bool besideOpaque = false;
            for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
                besideOpaque = besideOpaque || at(x + dx, y + dy).a == 255;
            if (!besideOpaque) continue;
            ++edges;
            // The colour is tested even where alpha is 0, because smooth sampling blends in the
            // colour of clear neighbours.
            if (p.r < 230 || p.g < 230 || p.b < 230) ++dark;
        }
    // Makes sure the test had an edge to look at; an empty or fully opaque picture would otherwise
    // pass with no dark pixels.
    EXPECT_GT(edges, 100);
    EXPECT_EQ(dark, 0) << "of " << edges << " edge pixels";
}

} // namespace
