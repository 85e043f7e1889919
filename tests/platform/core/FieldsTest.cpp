/*
 * Checks the visitors that carry a struct's fields to JSON and back. One VisitFields template
 * serves both directions: FieldWriter fills a Json from the fields, while FieldReader sets the
 * fields from a Json and adds a message to the caller's list when it refuses a value. The cases
 * cover exact float round trips, defaults kept on bad input, asset handles and the limits of the
 * integer types.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "platform/core/Fields.h"

using namespace Velmora::Platform;

namespace {
struct Entry {
    std::string layerName;
    // The default is not zero, so a field left alone can be told from one that was cleared.
    float r = 1;
    int hasEnd = 0;
    template <class V> void VisitFields(V& v) {
        v("layerName", layerName);
        v("r", r);
        v("hasEnd", hasEnd);
    }
};
struct Outer {
    std::string id;
    std::vector<Entry> entries;
    Color tint{1, 1, 1, 1};
    bool flag = false;
    template <class V> void VisitFields(V& v) {
        v("id", id);
        v("entries", entries);
        v("tint", tint);
        v("flag", flag);
    }
};
} // namespace

TEST(FieldsTest, KeysInFieldOrderAndFloatsReadBackExactly) {
    Outer o;
    o.id = "a";
    // Includes the largest float, the smallest normal one, the smallest subnormal and negative
    // zero, where a short decimal form or a flush to zero would lose bits.
    const float values[] = {0.1f, 1.0f / 3.0f, 3.4028235e38f, 1.17549435e-38f, 1e-45f, -0.0f, 0.30000001f};
    for (float f : values)
        o.entries.push_back({"L", f, 1});
    Json j;
    FieldWriter w(j);
    o.VisitFields(w);
    std::string text = j.dump();
    // Finding the text at position 0 makes this a test of how the output starts; the digits of the
    // number are left open.
    EXPECT_EQ(text.rfind("{\"id\":\"a\",\"entries\":[{\"layerName\":\"L\",\"r\":", 0), 0u) << text;
    Outer back;
    std::vector<std::string> errors;
    Json parsed = Json::parse(text);
    FieldReader r(parsed, errors);
    back.VisitFields(r);
    EXPECT_TRUE(errors.empty());
    ASSERT_EQ(back.entries.size(), std::size(values));
    // Bits are compared because -0.0f == 0.0f would hide a lost sign.
    for (std::size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(std::memcmp(&back.entries[i].r, &values[i], sizeof(float)), 0) << values[i];
}

TEST(FieldsTest, MissingWrongAndNonFiniteKeepDefaults) {
    Entry e;
    // JSON has no infinity, so the writer leaves the key out.
    e.r = std::numeric_limits<float>::infinity();
    Json j;
    FieldWriter w(j);
    e.VisitFields(w);
    EXPECT_FALSE(j.contains("r")); // never written

    // A number too large for a float is refused by the parser itself.
    EXPECT_THROW(j = Json::parse(R"({"r": 1e50})"), Json::exception);
    // In turn: a wrong type, a fraction for an integer, a missing key and an unknown key.
    const char* inputs[] = {R"({"r": "x"})", R"({"hasEnd": 1.5})", R"({})", R"({"zzz": 3})"};
    for (const char* in : inputs) {
        Entry d;
        std::vector<std::string> errors;
        Json p = Json::parse(in);
        FieldReader r(p, errors);
        d.VisitFields(r);
        EXPECT_EQ(d.r, 1.0f) << in;
        EXPECT_EQ(d.hasEnd, 0) << in;
    }
}

namespace {
struct Swatch : Asset {};
struct Look {
    Handle<Swatch> swatch;
    std::vector<Handle<Swatch>> more;
    template <class V> void VisitFields(V& v) {
        v("swatch", swatch);
        v("more", more);
    }
};
} // namespace

// Only clones hand references over as ids; from a file, a number naming a live asset is refused.
TEST(FieldsTest, AssetIdsFromAFileAreRefused) {
    // The asset is alive, so the refusal can't come from an id that names nothing.
    Swatch live;
    std::string id = std::to_string(live.Id());
    Json j = Json::parse("{\"swatch\": " + id + ", \"more\": [" + id + "]}");
    Look look;
    std::vector<std::string> errors;
    // The third argument is put before the field's path in messages, as in "look.more[0]".
    FieldReader r(j, errors, "look");
    look.VisitFields(r);
    EXPECT_FALSE(look.swatch);
    // A refused element still keeps its place in the list, as an empty handle.
    EXPECT_EQ(look.more, std::vector<Handle<Swatch>>{Handle<Swatch>()});
    EXPECT_EQ(errors, (std::vector<std::string>{"look.swatch: expected a resource path",
                                                "look.more[0]: expected a resource path"}));
}

namespace {
struct Counts {
    int i = 0;
    std::int64_t l = 0;
    std::uint64_t u = 0;
    template <class V> void VisitFields(V& v) {
        v("i", i);
        v("l", l);
        v("u", u);
    }
};
} // namespace

TEST(FieldsTest, IntegersOutsideTheFieldsRangeAreRefused) {
    struct Case {
        const char* json;
        Counts expected;
        const char* error; // empty: none
    };
    // Whole numbers written as 3.0 or 4e9 are accepted. 2147483648 and 9223372036854775808 are
    // each one past the signed maximum, and a cut-down 18446744073709551615 would turn into -1 in
    // an int. A refused or absent field stays 0.
    const Case cases[] = {
        {R"({"i": -3, "l": -9223372036854775808, "u": 18446744073709551615})",
         {-3, INT64_MIN, UINT64_MAX},
         ""},
        {R"({"i": 3.0, "u": 4e9})", {3, 0, 4000000000u}, ""},
        {R"({"i": 18446744073709551615})", {}, "i: integer out of range"},
        {R"({"i": 2147483648})", {}, "i: integer out of range"},
        {R"({"l": 9223372036854775808})", {}, "l: integer out of range"},
        {R"({"l": 1e19})", {}, "l: integer out of range"},
        {R"({"u": -1})", {}, "u: integer out of range"},
        {R"({"u": 1e30})", {}, "u: integer out of range"},
        {R"({"u": 0.5})", {}, "u: expected an integer"},
    };
    for (const Case& c : cases) {
        Counts got;
        std::vector<std::string> errors;
        Json j = Json::parse(c.json);
        FieldReader r(j, errors);
        got.VisitFields(r);
        EXPECT_EQ(got.i, c.expected.i) << c.json;
        EXPECT_EQ(got.l, c.expected.l) << c.json;
        EXPECT_EQ(got.u, c.expected.u) << c.json;
        // An empty error list reads as "", so the rows with an empty message also demand that
        // nothing was reported.
        EXPECT_EQ(errors.empty() ? std::string() : errors.front(), c.error) << c.json;
    }
}
