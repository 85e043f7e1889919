#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/io/JsonRecord.h"

using namespace Velmora::Platform;

namespace {

struct Slot {
    std::string layerName;
    std::string itemId;
    template <class V> void VisitFields(V& v) {
        v("layerName", layerName);
        v("itemId", itemId);
    }
};

struct Entry {
    std::string layerName;
    float r = 1;
    float lift = 0;
    int hasEnd = 0;
    bool tintable = true;
    template <class V> void VisitFields(V& v) {
        v("layerName", layerName);
        v("r", r);
        v("lift", lift);
        v("hasEnd", hasEnd);
        v("tintable", tintable);
    }
};

struct Snapshot {
    std::string characterId;
    std::vector<Slot> slots;
    std::vector<Entry> layerColors;
    Slot sprite; // nested record: always written, even when empty
    template <class V> void VisitFields(V& v) {
        v("characterId", characterId);
        v("slots", slots);
        v("layerColors", layerColors);
        v("sprite", sprite);
    }
};

bool SameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

TEST(JsonRecord, KeysFollowFieldOrderInBothStyles) {
    Snapshot s;
    s.characterId = "Default";
    s.slots = {{"RM", "body1"}};
    s.layerColors = {{"YJ", 0.5f, 0.25f, 1, false}};
    EXPECT_EQ(JsonRecord::Write(s),
              R"({"characterId":"Default","slots":[{"layerName":"RM","itemId":"body1"}],)"
              R"("layerColors":[{"layerName":"YJ","r":0.5,"lift":0.25,"hasEnd":1,"tintable":false}],)"
              R"("sprite":{"layerName":"","itemId":""}})");
    std::string pretty = JsonRecord::Write(s, JsonRecord::Style::Indented);
    EXPECT_NE(pretty.find("{\n    \"characterId\": \"Default\",\n    \"slots\": [\n"), std::string::npos)
        << pretty;
    JsonRead<Snapshot> back = JsonRecord::Read<Snapshot>(pretty).Value();
    ASSERT_TRUE(back.record);
    EXPECT_EQ(JsonRecord::Write(*back.record), JsonRecord::Write(s));
}

TEST(JsonRecord, FloatsReadBackBitExact) {
    const float values[] = {0.1f,   1.0f / 3.0f, 0.7f,        3.4028235e38f, -1.17549435e-38f,
                            1e-45f, -0.0f,       16777217.0f, 123456.789f,   2.0f / 255.0f};
    Snapshot s;
    for (float f : values)
        s.layerColors.push_back({"L", f, f, 0, true});
    JsonRead<Snapshot> back = JsonRecord::Read<Snapshot>(JsonRecord::Write(s)).Value();
    ASSERT_TRUE(back.record);
    ASSERT_EQ(back.record->layerColors.size(), std::size(values));
    for (std::size_t i = 0; i < std::size(values); ++i)
        EXPECT_TRUE(SameBits(back.record->layerColors[i].r, values[i])) << values[i];
    // Text written by others reads with correct rounding too.
    JsonRead<Entry> e = JsonRecord::Read<Entry>(R"({"r": 0.10000000149011612, "lift": 1e-3})").Value();
    EXPECT_TRUE(SameBits(e.record->r, 0.1f));
    EXPECT_TRUE(SameBits(e.record->lift, 0.001f));
}

TEST(JsonRecord, MissingWrongAndUnknownKeysKeepDefaults) {
    struct Case {
        const char* text;
        float r;
        int hasEnd;
        bool tintable;
        std::size_t problems;
    };
    const Case cases[] = {
        {R"({})", 1, 0, true, 0},
        {R"({"zzz": [1, 2], "hasEnd": 1})", 1, 1, true, 0},
        {R"({"r": "red", "hasEnd": 1.5, "tintable": "yes"})", 1, 0, true, 3},
        {R"({"r": 1e50, "lift": 0.5})", 1, 0, true, 1}, // too large for a float
        {R"({"r": -1e39})", 1, 0, true, 1},
        {R"({"r": 1e-50})", 0, 0, true, 0},                    // underflows to zero, finite
        {R"({"r": 2, "hasEnd": 99999999999})", 2, 0, true, 1}, // integer out of range
        {R"({"r": null, "layerName": 5})", 1, 0, true, 2},
        {R"({"r": 7, "r": 8})", 8, 0, true, 0},
    };
    for (const Case& c : cases) {
        JsonRead<Entry> e = JsonRecord::Read<Entry>(c.text).Value();
        ASSERT_TRUE(e.record) << c.text;
        EXPECT_EQ(e.record->r, c.r) << c.text;
        EXPECT_EQ(e.record->hasEnd, c.hasEnd) << c.text;
        EXPECT_EQ(e.record->tintable, c.tintable) << c.text;
        EXPECT_EQ(e.problems.size(), c.problems) << c.text;
    }
    JsonRead<Entry> huge = JsonRecord::Read<Entry>(R"({"r": 1e50, "lift": 0.5})").Value();
    EXPECT_EQ(huge.record->lift, 0.5f); // the rest of the document still reads
}

// Keys in any order still land in their fields, and each problem names where it sits.
TEST(JsonRecord, KeysInAnyOrderAndProblemsNameTheirPlace) {
    JsonRead<Snapshot> s =
        JsonRecord::Read<Snapshot>(
            R"({"sprite": {"itemId": "a", "layerName": 3}, "layerColors": [{"tintable": false, "r": 0.5},)"
            R"( {"hasEnd": "x", "layerName": "B", "r": 1e50}], "characterId": "C", "slots": 7})")
            .Value();
    ASSERT_TRUE(s.record);
    EXPECT_EQ(s.record->characterId, "C");
    EXPECT_EQ(s.record->sprite.itemId, "a");
    ASSERT_EQ(s.record->layerColors.size(), 2u);
    EXPECT_EQ(s.record->layerColors[0].r, 0.5f);
    EXPECT_FALSE(s.record->layerColors[0].tintable);
    EXPECT_EQ(s.record->layerColors[1].layerName, "B");
    EXPECT_EQ(s.problems,
              (std::vector<std::string>{"slots: expected a list", "layerColors[1].r: not a finite number",
                                        "layerColors[1].hasEnd: expected an integer",
                                        "sprite.layerName: expected a string"}));
}

TEST(JsonRecord, NonFiniteNumbersAreNeverWritten) {
    Entry e;
    e.r = std::numeric_limits<float>::quiet_NaN();
    e.lift = -std::numeric_limits<float>::infinity();
    std::string text = JsonRecord::Write(e);
    EXPECT_EQ(text, R"({"layerName":"","hasEnd":0,"tintable":true})");
    JsonRead<Entry> back = JsonRecord::Read<Entry>(text).Value();
    EXPECT_EQ(back.record->r, 1.0f);
    EXPECT_EQ(back.record->lift, 0.0f);
}

TEST(JsonRecord, BadDocumentsAreErrorsAndEmptyOnesAreNone) {
    for (const char* bad :
         {"{", R"({"r": })", "[1, 2]", "5", R"("text")", "{}{", R"({"r": 1e99999})", "\xff"}) {
        Result<JsonRead<Entry>> e = JsonRecord::Read<Entry>(bad);
        ASSERT_FALSE(e) << bad;
        EXPECT_FALSE(e.Error().empty()) << bad;
    }
    EXPECT_EQ(JsonRecord::Read<Entry>("[1]").Error(), JsonRecord::NotAnObject);
    for (const char* empty : {"", "  \r\n", "null"}) {
        Result<JsonRead<Entry>> e = JsonRecord::Read<Entry>(empty);
        ASSERT_TRUE(e) << empty;
        EXPECT_FALSE(e.Value().record) << empty;
    }
    Entry kept;
    kept.r = 5;
    EXPECT_FALSE(JsonRecord::Overwrite("{oops", kept));
    EXPECT_EQ(kept.r, 5);
    EXPECT_EQ(JsonRecord::Overwrite("null", kept), false); // nothing to read: untouched
    EXPECT_EQ(JsonRecord::Overwrite(R"({"lift": 0.5})", kept), true);
    EXPECT_EQ(kept.r, 5); // Overwrite keeps what the text does not set
    EXPECT_EQ(kept.lift, 0.5f);
}

TEST(JsonRecord, TextThatIsNotUtf8IsWrittenWithReplacements) {
    Slot s{"RM", std::string("a\xff") + "b"};
    std::string text = JsonRecord::Write(s);
    JsonRead<Slot> back = JsonRecord::Read<Slot>(text).Value();
    ASSERT_TRUE(back.record);
    EXPECT_EQ(back.record->itemId, "a\xEF\xBF\xBD"
                                   "b");
    JsonRead<Slot> cjk = JsonRecord::Read<Slot>(R"({"itemId": "衣\u670d"})").Value();
    EXPECT_EQ(cjk.record->itemId, "衣服");
}
