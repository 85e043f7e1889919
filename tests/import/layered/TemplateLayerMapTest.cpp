/*
 * Checks the table that maps numbered template layers to a layer code, an item index and a part.
 * Small texts pin down the line parser and the layer-name parser, then the shipped table is
 * compared with the template's catalog and with a generated numbered document. The last test
 * covers the cached load, which depends on the process-wide resource root and cache; it changes
 * both and has to put them back for the tests that follow.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "import/layered/PsdDocument.h"
#include "import/layered/TemplateLayerMap.h"
#include "platform/core/Log.h"
#include "platform/io/Resources.h"
#include "tests/support/PsdWriter.h"

using namespace Velmora::Import;
using Velmora::Testing::PsdWriter;

namespace {
// Binary mode keeps line breaks and a byte-order mark as they are on disk, so the parser meets the
// real bytes. A file that cannot be opened gives an empty text.
std::string ShippedMapText() {
    std::ifstream f(VELMORA_SOURCE_DIR "/assets/Resources/Velmora/BodyPanelTemplateMap.txt",
                    std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}
} // namespace

TEST(TemplateLayerMap, ParsingRules) {
    // The literal is split after the byte escapes because a hex escape takes in every hex digit
    // that follows: "\x80" and "18" in one piece would be read as one escape. Fields are split at
    // each single space, so "14  5 1 extra" has an empty second field and yields item 5 and part
    // "1". A lone "\r" ends a line too, otherwise the second line for 12 would not be seen.
    const std::string text = "\xEF\xBB\xBF"
                             "1 RM 1 S1\r\n"
                             "# 12 XX 9 S9\n"
                             "\n"
                             "12 LH 1 S1\r"
                             "12 LH 2 B1\n"    // a repeated number: the later line wins
                             "13  YF 1 S1\n"   // double space: field 3 is "YF", not a number
                             "14  5 1 extra\n" // double space, but field 3 parses
                             "15 WT 1\n"       // three fields
                             "16 WT x S1\n"    // item index not a number
                             "2147483648 WT 1 S1\n"
                             "\t +17 YJT -1 C more fields\t\n"
                             "\xE3\x80\x80"
                             "18 YJ 1 B2\xE3\x80\x80\n"
                             "19\t YJ 1 S1\n"; // "19\t" parses: white space around a number is allowed
    auto map = TemplateLayerMap::Parse(text);
    struct Want {
        int number;
        std::string layer;
        int item;
        std::string part;
    } want[] = {{1, "RM", 1, "S1"},   {12, "LH", 2, "B1"}, {14, "", 5, "1"},
                {17, "YJT", -1, "C"}, {18, "YJ", 1, "B2"}, {19, "YJ", 1, "S1"}};
    // The equal size proves that the bad lines are dropped without stopping the parse: the
    // comment, 13, 15, 16 and the number one above the int range leave no entry.
    ASSERT_EQ(map.size(), std::size(want));
    for (const auto& w : want) {
        ASSERT_TRUE(map.count(w.number)) << w.number;
        const TemplatePart& p = map.at(w.number);
        EXPECT_EQ(p.Number, w.number);
        EXPECT_EQ(p.LayerName, w.layer) << w.number;
        EXPECT_EQ(p.ItemIndex, w.item) << w.number;
        EXPECT_EQ(p.Part, w.part) << w.number;
    }
    EXPECT_TRUE(TemplateLayerMap::Parse("").empty());
    // Trimming comes before dropping the byte-order mark, so a space after it breaks the line.
    EXPECT_TRUE(TemplateLayerMap::Parse("\xEF\xBB\xBF 3 RM 1 S1").empty());
}

// Accepted is the word, optional white space, then ASCII digits up to the int limit, with white
// space allowed around the whole. Leading zeros are fine, so " 007 " gives 7. Signs are refused
// here, although the table's own numbers may carry a plus.
TEST(TemplateLayerMap, NumberedLayerNames) {
    struct Case {
        const char* name;
        bool ok;
        int number;
    } cases[] = {
        {"图层 7", true, 7},
        {"图层7", true, 7},
        {"图层\xE3\x80\x80"
         "7",
         true, 7}, // ideographic space
        {" 图层 \t 007 ", true, 7},
        {"图层 2147483647", true, 2147483647},
        {"图层 7 副本", false, 0},
        {"Layer 7", false, 0},
        {"图层", false, 0},
        {"图层 ", false, 0},
        {"图层 2147483648", false, 0},
        {"图层 -7", false, 0},
        {"图层 +7", false, 0},
        {"图层 \xEF\xBC\x97", false, 0}, // full-width digit
        {"图层 7a", false, 0},
        {"x图层 7", false, 0},
        {"", false, 0},
    };
    for (const auto& c : cases) {
        // Starts at -1 because a refused name must set the number to 0, not leave it alone.
        int n = -1;
        EXPECT_EQ(TemplateLayerMap::TryParseLayerNumber(c.name, n), c.ok) << c.name;
        EXPECT_EQ(n, c.number) << c.name;
    }
}

// Guards edits to the shipped table: numbers without gaps, known codes, well-formed parts, and
// eyes for each companion layer.
TEST(TemplateLayerMap, ShippedMapCoversTheTemplate) {
    auto map = TemplateLayerMap::Parse(ShippedMapText());
    ASSERT_GE(map.size(), std::size_t(TemplateLayerMap::SuccessMatchedLayers));
    // Every code is a layer of the template's catalog, or the eyes' companion layer.
    std::set<std::string> codes = {"YJT"};
    std::ifstream catalogFile(VELMORA_SOURCE_DIR "/assets/Resources/Velmora/Catalogs/BodyPanel.json");
    // Without this stop an unreadable catalog would surface as a JSON parse exception instead of a
    // clear failure.
    ASSERT_TRUE(catalogFile);
    const nlohmann::json catalog = nlohmann::json::parse(catalogFile);
    for (const auto& tag : catalog.at("tags"))
        for (const auto& layer : tag.at("layers"))
            codes.insert(layer.get<std::string>());
    // "C", or "S"/"B" followed by digits.
    auto isPart = [](const std::string& s) {
        if (s == "C") return true;
        // The size test comes first so that a bare "S" or "B" fails; the digit search starts at
        // index 1 and would find nothing wrong in it.
        return s.size() >= 2 && (s[0] == 'S' || s[0] == 'B') &&
               s.find_first_not_of("0123456789", 1) == std::string::npos;
    };
    // Holds each layer code with its item index, companions left out, for the pass below.
    std::set<std::pair<std::string, int>> items;
    // Compared with each key in turn, so the check relies on the map being walked in ascending
    // order; a gap after 5 shows up as 7 against 6.
    int expected = 1;
    for (const auto& [number, p] : map) {
        EXPECT_EQ(number, expected++) << "numbers run from 1 without gaps";
        EXPECT_TRUE(codes.count(p.LayerName)) << number << " " << p.LayerName;
        EXPECT_TRUE(isPart(p.Part)) << number << " " << p.Part;
        EXPECT_GE(p.ItemIndex, 1);
        if (p.LayerName == "YJT") {
            EXPECT_EQ(p.Part, "C") << "the eyes' companion holds one picture";
        } else {
            items.insert({p.LayerName, p.ItemIndex});
        }
    }
    // A second pass is needed because a companion may have a lower number than the eyes it belongs
    // to, and the set is complete only after the first.
    for (const auto& [number, p] : map) {
        if (p.LayerName == "YJT") {
            EXPECT_TRUE(items.count({"YJ", p.ItemIndex})) << "companion without eyes";
        }
    }

    // A file drawn on the template reaches the map route.
    auto doc =
        PsdDocument::OpenBytes(PsdWriter::NumberedTemplate(TemplateLayerMap::SuccessMatchedLayers).Write())
            .Value();
    int known = 0;
    for (const PsdLayerInfo& layer : doc->Layers()) {
        // Left unset because the name parser writes it before the lookup on the right of && reads
        // it.
        int n;
        if (TemplateLayerMap::TryParseLayerNumber(layer.Name, n) && map.count(n)) ++known;
    }
    EXPECT_EQ(known, TemplateLayerMap::SuccessMatchedLayers);
}

TEST(TemplateLayerMap, LoadsOnceAndKeepsTheResult) {
    using Velmora::Platform::LogLevel;
    using Velmora::Platform::Resources;
    // Kept so that the real root can be restored after the switch to an empty one below.
    const std::filesystem::path root = Resources::Root();
    // Another test in the same process may already have loaded the table, which would hide what
    // the first load does.
    TemplateLayerMap::ResetCache();
    {
        Velmora::Platform::LogCapture log;
        const TemplateLayerMap::Map& first = TemplateLayerMap::Load();
        // The same address means that the second call returned the kept map and did not build
        // another.
        EXPECT_EQ(&first, &TemplateLayerMap::Load());
        EXPECT_EQ(first, TemplateLayerMap::Parse(ShippedMapText()));
        EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    }

    // Missing: logged once, and the empty map stays for the run.
    const std::filesystem::path empty = std::filesystem::temp_directory_path() / "velmora-no-assets";
    // The resource folder exists but holds no table, so the load fails on the missing file itself.
    std::filesystem::create_directories(empty / "Resources");
    Resources::SetRoot(empty);
    // The root is switched and the cache cleared before loading; with the old cache in place, the
    // good map would be returned and the missing file never noticed.
    TemplateLayerMap::ResetCache();
    {
        Velmora::Platform::LogCapture log;
        EXPECT_TRUE(TemplateLayerMap::Load().empty());
        // The good root is back before the second load, so a retry would succeed. Getting an empty
        // map again, with one error in total, proves that the failure is kept as well.
        Resources::SetRoot(root);
        EXPECT_TRUE(TemplateLayerMap::Load().empty());
        EXPECT_EQ(log.Count(LogLevel::Error), 1u);
        EXPECT_TRUE(log.Has(LogLevel::Error, "[Import] 找不到模板图层表 Velmora/BodyPanelTemplateMap"));
    }
    // Drops the empty map, which would otherwise be served to later tests although the root is
    // right again.
    TemplateLayerMap::ResetCache();
}
