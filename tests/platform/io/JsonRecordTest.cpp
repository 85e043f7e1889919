/*
 * Checks that records listing their fields through VisitFields turn into JSON text and back with a
 * fixed key order, exact floats and predictable handling of bad input. One template function per
 * record serves both directions, as the visitor gets each key with a reference to its field. A
 * read ends in one of three ways: an error for refused text, a value without a record for an empty
 * document, or a record plus a list of field problems. The later tests send one text through
 * FromTree and FromRecordReader and compare the two Outcomes, while JsonTape::Parse shows which
 * texts the tape reads itself.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/io/JsonRecord.h"

using namespace Velmora::Platform;

namespace {

// The order of the calls in VisitFields is the order of the keys in the written text, so swapping
// two of them changes the output that the tests compare literally.
struct Slot {
    std::string layerName;
    std::string itemId;
    template <class V> void VisitFields(V& v) {
        v("layerName", layerName);
        v("itemId", itemId);
    }
};

// The defaults r = 1 and tintable = true differ from zero and false, so a test can tell a field
// that kept its default from one that was cleared.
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

// Compares the bytes because == would call -0.0f and 0.0f equal and so miss a lost sign.
bool SameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

TEST(JsonRecord, KeysFollowFieldOrderInBothStyles) {
    Snapshot s;
    s.characterId = "Default";
    s.slots = {{"RM", "body1"}};
    s.layerColors = {{"YJ", 0.5f, 0.25f, 1, false}};
    // 0.5 and 0.25 are exact in binary, so their text here does not depend on how floats are
    // rounded.
    EXPECT_EQ(JsonRecord::Write(s),
              R"({"characterId":"Default","slots":[{"layerName":"RM","itemId":"body1"}],)"
              R"("layerColors":[{"layerName":"YJ","r":0.5,"lift":0.25,"hasEnd":1,"tintable":false}],)"
              R"("sprite":{"layerName":"","itemId":""}})");
    // Only the opening of the indented text is compared literally; the rest is covered by reading
    // it back and writing it again in the compact style.
    std::string pretty = JsonRecord::Write(s, JsonRecord::Style::Indented);
    EXPECT_NE(pretty.find("{\n    \"characterId\": \"Default\",\n    \"slots\": [\n"), std::string::npos)
        << pretty;
    JsonRead<Snapshot> back = JsonRecord::Read<Snapshot>(pretty).Value();
    // An ASSERT, since the next line dereferences the record and must not run without one.
    ASSERT_TRUE(back.record);
    EXPECT_EQ(JsonRecord::Write(*back.record), JsonRecord::Write(s));
}

TEST(JsonRecord, FloatsReadBackBitExact) {
    // The list includes the ends of the float range: the largest float, the smallest normal one, a
    // denormal and negative zero. 16777217 is 2^24 + 1, which no float can hold, so the array
    // already stores 16777216.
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
    // 0.10000000149011612 is 0.1f printed with the digits of a double, and it has to narrow to the
    // same float again.
    EXPECT_TRUE(SameBits(e.record->r, 0.1f));
    EXPECT_TRUE(SameBits(e.record->lift, 0.001f));
}

TEST(JsonRecord, MissingWrongAndUnknownKeysKeepDefaults) {
    // Holds a text, the values that three of the fields must have afterwards, and how many
    // problems the read must report.
    struct Case {
        const char* text;
        float r;
        int hasEnd;
        bool tintable;
        std::size_t problems;
    };
    // A field problem never fails the read. In the third row "red", 1.5 and "yes" each have the
    // wrong type, which gives three problems and leaves 1, 0 and true in place. The two ends of
    // the float range differ: 1e50 is a problem and r stays 1, but 1e-50 is accepted and r becomes
    // 0. A null counts as a wrong type, and of two equal keys the later one wins without a
    // problem.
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
    // The second element has two bad fields yet still takes its place in the list, so the indexes
    // in the problem texts match the input.
    ASSERT_EQ(s.record->layerColors.size(), 2u);
    EXPECT_EQ(s.record->layerColors[0].r, 0.5f);
    EXPECT_FALSE(s.record->layerColors[0].tintable);
    EXPECT_EQ(s.record->layerColors[1].layerName, "B");
    // Problems come in VisitFields order, not text order. The text has sprite first and slots
    // last, but slots is reported first and sprite last; inside layerColors[1], r comes before
    // hasEnd although the text has them the other way round.
    EXPECT_EQ(s.problems,
              (std::vector<std::string>{"slots: expected a list", "layerColors[1].r: not a finite number",
                                        "layerColors[1].hasEnd: expected an integer",
                                        "sprite.layerName: expected a string"}));
}

TEST(JsonRecord, NonFiniteNumbersAreNeverWritten) {
    // JSON has no form for NaN or infinity, so the writer leaves those keys out. Reading the text
    // back then gives the defaults, r = 1 and lift = 0, rather than the values that were set.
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
    // Unlike 1e50, which is only a problem of one field, 1e99999 is too large even for a double
    // and refuses the whole document. Roots other than an object and text after the closing brace
    // are refused as well.
    for (const char* bad :
         {"{", R"({"r": })", "[1, 2]", "5", R"("text")", "{}{", R"({"r": 1e99999})", "\xff"}) {
        Result<JsonRead<Entry>> e = JsonRecord::Read<Entry>(bad);
        ASSERT_FALSE(e) << bad;
        EXPECT_FALSE(e.Error().empty()) << bad;
    }
    EXPECT_EQ(JsonRecord::Read<Entry>("[1]").Error(), JsonRecord::NotAnObject);
    // An empty document is no error: the result holds a value, but its record is unset, so callers
    // must test both before using the record.
    for (const char* empty : {"", "  \r\n", "null"}) {
        Result<JsonRead<Entry>> e = JsonRecord::Read<Entry>(empty);
        ASSERT_TRUE(e) << empty;
        EXPECT_FALSE(e.Value().record) << empty;
    }
    // The same object goes through all three calls. It starts with r = 5, which is not the
    // default, so a call that reset the record before reading would show up as r = 1.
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
    // The literal is split because b is a hex digit and "\xffb" would be read as one escape. The
    // expected text below is split after \xBD for the same reason.
    Slot s{"RM", std::string("a\xff") + "b"};
    std::string text = JsonRecord::Write(s);
    JsonRead<Slot> back = JsonRecord::Read<Slot>(text).Value();
    ASSERT_TRUE(back.record);
    // EF BF BD is U+FFFD in UTF-8, so the one invalid byte becomes one replacement character and
    // its neighbours stay.
    EXPECT_EQ(back.record->itemId, "a\xEF\xBF\xBD"
                                   "b");
    JsonRead<Slot> cjk = JsonRecord::Read<Slot>(R"({"itemId": "衣\u670d"})").Value();
    EXPECT_EQ(cjk.record->itemId, "衣服");
}

namespace {

struct Picture {
    std::string file;
    int framed = 0;
    float w = 0;
    template <class V> void VisitFields(V& v) {
        v("file", file);
        v("framed", framed);
        v("w", w);
    }
};

// Mixes signed and unsigned integers of several widths with a colour, a nested record, and lists
// of records, numbers and lists, so that one text can cross many field types with many JSON
// values.
struct Every {
    std::string name;
    int count = 0;
    std::int64_t wide = 0;
    std::uint64_t serial = 0;
    std::uint8_t small = 0;
    float f = 1;
    bool flag = true;
    Color tint{1, 1, 1, 1};
    Picture sprite;
    std::vector<Picture> extras;
    std::vector<float> weights;
    std::vector<std::vector<int>> grid;
    template <class V> void VisitFields(V& v) {
        v("name", name);
        v("count", count);
        v("wide", wide);
        v("serial", serial);
        v("small", small);
        v("f", f);
        v("flag", flag);
        v("tint", tint);
        v("sprite", sprite);
        v("extras", extras);
        v("weights", weights);
        v("grid", grid);
    }
};

// What a reader makes of a text: the error, or the record (as written back) and its problems.
struct Outcome {
    // With all three members empty the outcome stands for a document that held nothing.
    std::string error;
    std::string record;
    std::vector<std::string> problems;
    // The comparison includes the order of the problems, not just which ones there are.
    bool operator==(const Outcome&) const = default;
};

// The reference route: parses into a Json tree and runs FieldReader over a default Every. The
// record is kept as written text, so two outcomes can be compared, and a failure printed, without
// an equality for Every.
Outcome FromTree(std::string_view text) {
    Result<Json> doc = JsonRecord::ParseObject(text);
    if (!doc) return {doc.Error(), {}, {}};
    // A null tree gives the empty outcome; writing a default Every here instead would disagree
    // with FromRecordReader, which leaves the record text empty too.
    if (doc.Value().is_null()) return {};
    Every e;
    Outcome out;
    FieldReader r(doc.Value(), out.problems);
    e.VisitFields(r);
    out.record = JsonRecord::Write(e);
    return out;
}

// The same three results taken through JsonRecord::Read, put in the same form as FromTree.
Outcome FromRecordReader(std::string_view text) {
    Result<JsonRead<Every>> read = JsonRecord::Read<Every>(text);
    if (!read) return {read.Error(), {}, {}};
    Outcome out;
    if (read.Value().record) out.record = JsonRecord::Write(*read.Value().record);
    out.problems = read.Value().problems;
    return out;
}

} // namespace

// Records are read from the text's nodes without a tree; every text must come out as the tree
// route makes it: the same record and problems, or the same error text. What the tape does not
// read itself (refused text above all) it hands to the tree.
TEST(JsonRecord, TheTapeReadsEveryTextAsTheTreeDoes) {
    // 300 nested lists under a key that Every does not have. The tape leaves this text to the
    // tree, yet both routes must still agree.
    std::string deep = R"({"count": 3, "zzz": )" + std::string(300, '[') + std::string(300, ']') + "}";
    // Puts 40 unknown keys between two values of count, of which the last, 2, has to win. The two
    // long keys have equal length and share their first eight and last eight characters, so only
    // the ninth tells them apart.
    std::string many = R"({"count": 1)";
    for (int i = 0; i < 40; ++i)
        many += ", \"key" + std::to_string(i) + "\": " + std::to_string(i);
    many += R"(, "count": 2, "aaaaaaaaXbbbbbbbb": 1, "aaaaaaaaYbbbbbbbb": 2})";
    struct Case {
        // A std::string and not a C string, because two rows contain a NUL byte and give their
        // length explicitly; a plain pointer would end at that byte.
        std::string text;
        bool tape; // read by the tape itself
    };
    // A row states only whether the tape reads the text; the expected record or error is whatever
    // FromTree produces. A false does not mean refused, as the rows with "null" and -1e-50 show.
    // Among the numbers, -9007199254740993 is one past what a double holds exactly, and 2147483648
    // is one past the largest 32-bit int.
    const Case cases[] = {
        // Numbers: integers of both signs and every width, exponents, floats, types crossed.
        {R"({})", true},
        {R"({"count": 7, "wide": -9007199254740993, "serial": 1234567890123456789, "small": 255, "f": -0.0})",
         true},
        {R"({"count": -0, "small": 256, "serial": -1, "wide": 1e3, "f": 0})", true},
        {R"({"f": 1e-3, "count": 1E2, "wide": 2.5e+1, "serial": 0.5, "small": 1.0})", true},
        {R"({"f": 3.4028235e38, "weights": [1.5, -2, 0, 0.1, 123456.789, 16777217, 1e-45, -1.17549435e-38]})",
         true},
        {R"({"count": 2147483648, "wide": 999999999999999999, "f": -999999999999999999})", true},
        {R"({"serial": 9999999999999999999, "wide": -999999999999999999})", true},
        {R"({"serial": 18446744073709551615, "wide": -9223372036854775808})", false},
        {R"({"serial": 18446744073709551616, "count": 99999999999999999999})", false},
        {R"({"f": 1e39, "count": 2})", false}, // beyond a float: an infinity the reader refuses
        {R"({"f": -1e-50})", false},           // below a float: zero
        {R"({"f": 1e4000})", false},
        // Strings: every escape, surrogate pairs, raw UTF-8, escaped keys.
        {R"({"name": "a\"b\\c\/d\b\f\n\r\t\u00e9\u4E2D\ud83d\ude00\u0000z"})", true},
        {R"({"na\u006de": "x", "sprite": {"fi\u006ce": "\u002e\u002e"}})", true},
        {R"({"name": "衣服 😀 \u8863\u670d", "sprite": {"file": "\u007f\u0080\u07ff\u0800\uffff"}})", true},
        {"{\"name\": "
         "\"\x7f\xc2\x80\xdf\xbf\xe0\xa0\x80\xed\x9f\xbf\xee\x80\x80\xf0\x90\x80\x80\xf4\x8f\xbf\xbf\"}",
         true},
        // Nesting, empty containers, unknown keys of every kind, deep nesting.
        {R"({"sprite": {"file": "p.png", "framed": 1, "w": 256}, "extras": [{"file": "a"}, {}, {"w": "x"}],)"
         R"( "grid": [[1, 2], [], [3, -4]]})",
         true},
        {R"({"extras": [], "sprite": {}, "weights": [], "grid": [[]], "name": ""})", true},
        {R"({"zzz": [null, true, false, 1.5, -3, "s", {}, [], {"a": [{"b": {}}]}], "count": 3})", true},
        {deep, false},
        {" \t\r\n{ \"count\" : 1 , \"name\" :\"x\" ,\"grid\":[ [ 1 ] ] } \n\t", true},
        // Repeated keys: the last value wins, whole, wherever the key first stood.
        {R"({"count": 1, "name": "a", "count": 2})", true},
        {R"({"sprite": {"w": 1, "framed": 3}, "count": 4, "sprite": {"file": "b"}})", true},
        {R"({"tint": {"r": 0.5, "g": 0.1, "r": 0.25}, "f": "bad", "f": 2})", true},
        {R"({"weights": [1], "grid": [[1]], "weights": [2], "f": 1, "f": 3, "extras": [{}], "extras": [{"w": 2}]})",
         true},
        {many, true},
        // Wrong types and the other forms of a colour.
        {R"({"name": 5, "flag": 2, "tint": [1, 2], "extras": {}, "sprite": [], "weights": [true, null, 1]})",
         true},
        {R"({"tint": [0.1, 0.2, 0.3], "flag": 0, "count": "1", "grid": [1, [true]]})", true},
        {R"({"tint": [0.1, 0.2, 0.3, 0.4, 0.5], "flag": 1, "name": null, "sprite": null, "small": -1})",
         true},
        {R"({"tint": {"r": "x", "a": 1e-2}, "flag": false, "serial": true, "small": 2.5})", true},
        // Empty documents hold nothing.
        {"", false},
        {" \n", false},
        {"null", false},
        {"\xEF\xBB\xBF{\"count\": 1}", false}, // a byte-order mark
        // Refused: truncations, trailing text, bad literals, numbers, escapes and UTF-8, other roots.
        {"{", false},
        {R"({"count": })", false},
        {R"({"count": 1,})", false},
        {R"({"count": 1}})", false},
        {R"({"count": 1} x)", false},
        {R"({}{)", false},
        {R"({"a" 1})", false},
        {R"({a: 1})", false},
        {R"({"a": tru})", false},
        {R"({"a": nul})", false},
        {R"({"a": falsey})", false},
        {R"({"a": 01})", false},
        {R"({"a": 1.})", false},
        {R"({"a": .5})", false},
        {R"({"a": -})", false},
        {R"({"a": 1e})", false},
        {R"({"a": +1})", false},
        {R"({"a": 1e99999})", false},
        {R"({"a": "\x"})", false},
        {R"({"a": "\u12"})", false},
        {R"({"a": "\u12G4"})", false},
        {R"({"a": "\ud800"})", false},
        {R"({"a": "\ud800\u0041"})", false},
        {R"({"a": "\udc00\ud800"})", false},
        {"{\"a\": \"tab\there\"}", false},
        {"{\"a\": \"\xff\"}", false},
        {"{\"a\": \"\xc3\"}", false},
        {"{\"a\": \"\xc0\xaf\"}", false},
        {"{\"a\": \"\xe0\x80\x80\"}", false},
        {"{\"a\": \"\xed\xa0\x80\"}", false},
        {"{\"a\": \"\xf4\x90\x80\x80\"}", false},
        {"{\"a\": \"\xf0\x9f\x98\"}", false},
        {"{\"a\": \"abc", false},
        {"{\"a\": [1, 2}", false},
        {"{\"a\": {\"b\": 1]}", false},
        {"{/* note */}", false},
        {"{\"a\":\x01 1}", false},
        {std::string("{\"a\": 1}\0", 9), false},
        {std::string("{\"a\": \0}", 8), false},
        {"[1, 2]", false},
        {"5", false},
        {R"("text")", false},
        {"\xff", false},
    };
    for (const Case& c : cases) {
        JsonTape tape;
        // Parse gives null for a text the tape does not take. Checking this separately matters
        // because the comparison below would also pass if the tape gave up on everything and left
        // it to the tree.
        EXPECT_EQ(tape.Parse(c.text) != nullptr, c.tape) << c.text;
        Outcome tree = FromTree(c.text), read = FromRecordReader(c.text);
        EXPECT_EQ(read, tree) << c.text << "\n tree: " << tree.error << tree.record
                              << "\n read: " << read.error << read.record;
    }
}

// Decimals of every length and point position, as the writer and other programs put them, read to
// the same bits both ways.
TEST(JsonRecord, TheTapeRoundsDecimalsAsTheTreeDoes) {
    // A xorshift generator with a fixed seed, so each run tests the same numbers. The state must
    // not be zero, since shifts and xors would keep it there.
    std::uint64_t state = 88172645463325252ull;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    std::string text = R"({"weights": [)";
    for (int i = 0; i < 6000; ++i) {
        // Takes one to nine leading digits. The point may then fall anywhere from before the first
        // digit to after the last: 4072 becomes 0.4072, 40.72 or 4072.0. JSON wants a digit on
        // both sides, hence the added zeros.
        std::string digits = std::to_string(next() % 1000000000ull).substr(0, 1 + next() % 9);
        std::size_t point = next() % (digits.size() + 1);
        std::string n = (next() % 3 == 0 ? "-" : "") + digits.substr(0, point);
        if (point == 0) n += "0";
        n += "." + (point == digits.size() ? std::string("0") : digits.substr(point));
        // Exponents run from -25 to 24. With at most nine digits the values stay below 1e33, and
        // those that are not zero stay above 1e-27, well inside the float range; a number outside
        // it would send the whole text to the tree.
        if (next() % 5 == 0) n += "e" + std::to_string(static_cast<int>(next() % 50) - 25);
        text += (i ? "," : "") + n;
    }
    text += "]}";
    JsonTape tape;
    // Without this check the comparison could pass with both routes using the tree.
    EXPECT_NE(tape.Parse(text), nullptr);
    Outcome tree = FromTree(text), read = FromRecordReader(text);
    EXPECT_TRUE(read.problems.empty());
    EXPECT_EQ(read, tree);
}
