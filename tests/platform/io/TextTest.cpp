/*
 * Exercises the Text helpers for comparing, trimming, decoding, parsing, formatting and splitting,
 * with each expected result written out next to its input. The rules it fixes are that case
 * folding touches only ASCII, that malformed bytes decode to U+FFFD, and that a number parser must
 * consume its whole input apart from outer white space. Numbers are formatted so that parsing the
 * text gives the same value back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/io/Text.h"

using namespace Velmora::Platform;

namespace {
// The cast keeps the low eight bits of each int, so the lists below stay within 0 to 0xFF.
std::vector<std::uint8_t> Bytes(std::initializer_list<int> list) {
    std::vector<std::uint8_t> v;
    for (int b : list)
        v.push_back(static_cast<std::uint8_t>(b));
    return v;
}
// What the decoders are expected to put in place of input they can't read.
const std::string Fffd = "\xEF\xBF\xBD";
} // namespace

TEST(Text, CompareOrdinalAndIgnoringAsciiCase) {
    EXPECT_LT(Text::CompareOrdinal("B", "a"), 0);
    // When one text is a prefix of the other, the longer one sorts after it.
    EXPECT_GT(Text::CompareOrdinal("ab", "a"), 0);
    EXPECT_EQ(Text::CompareOrdinal("图层", "图层"), 0);
    EXPECT_TRUE(Text::EqualsIgnoreCase("HFbz", "hfBZ"));
    EXPECT_FALSE(Text::EqualsIgnoreCase("rm", "rmx"));
    // These are the UTF-8 forms of Ä and ä, which differ only in case and still compare as
    // different.
    EXPECT_FALSE(Text::EqualsIgnoreCase("\xC3\x84", "\xC3\xA4")); // only ASCII folds
    EXPECT_GT(Text::CompareIgnoreCase("b", "A"), 0);
    EXPECT_TRUE(Text::StartsWithIgnoreCase("WB_back", "wb"));
    EXPECT_TRUE(Text::EndsWithIgnoreCase("WB_BACK", "_back"));
    EXPECT_FALSE(Text::EndsWithIgnoreCase("ck", "_back"));
    EXPECT_TRUE(Text::ContainsIgnoreCase("layer SE 2", "se"));
    EXPECT_EQ(Text::ToUpperAscii("lh_1"), "LH_1");
}

TEST(Text, TrimUnicodeWhiteSpaceButNotBom) {
    EXPECT_EQ(Text::Trim("\xE3\x80\x80 \t图层 7\xE3\x80\x80\r\n"), "图层 7");
    EXPECT_EQ(Text::Trim("\xC2\xA0x\xE2\x80\xAF"), "x");
    // Text made up only of white space trims to empty, with ASCII and wide spaces mixed.
    EXPECT_EQ(Text::Trim(" \xE3\x80\x80 "), "");
    // The byte order mark U+FEFF is not white space, so it stays in front while the trailing space
    // goes; StripBom is the call that removes it.
    EXPECT_EQ(Text::Trim("\xEF\xBB\xBFx "), "\xEF\xBB\xBFx");
    EXPECT_EQ(Text::StripBom("\xEF\xBB\xBF\xEF\xBB\xBFx"), "x");
    // E3 80 is the start of U+3000 without its last byte, so trimming from the end must check for
    // a whole sequence.
    EXPECT_EQ(Text::TrimEnd("a\xE3\x80"), "a\xE3\x80"); // a cut sequence is not white space
    EXPECT_TRUE(Text::IsWhiteSpace(0x3000));
    EXPECT_FALSE(Text::IsWhiteSpace(0xFEFF));
}

TEST(Text, DecodingReplacesBadSequences) {
    // E4 B8 41 shows where decoding resumes: the broken start becomes one U+FFFD and the 'A' that
    // cut it short is read again as a character of its own.
    struct Case {
        std::vector<std::uint8_t> in;
        std::string utf8;
    } cases[] = {
        {Bytes({0x41, 0xE4, 0xB8, 0x8A}), "A上"},
        {Bytes({0xF0, 0x9F, 0x98, 0x80}), "\xF0\x9F\x98\x80"},
        {Bytes({0xC0, 0xAF}), Fffd + Fffd},                           // overlong
        {Bytes({0xED, 0xA0, 0x80}), Fffd + Fffd + Fffd},              // encoded surrogate
        {Bytes({0xE4, 0xB8}), Fffd},                                  // cut at the end
        {Bytes({0xE4, 0xB8, 0x41}), Fffd + "A"},                      // cut in the middle
        {Bytes({0xF4, 0x90, 0x80, 0x80}), Fffd + Fffd + Fffd + Fffd}, // above U+10FFFF
        {Bytes({0xFF}), Fffd},
    };
    for (const auto& c : cases) {
        std::string out = Text::DecodeUtf8(c.in);
        EXPECT_EQ(out, c.utf8);
        // Output must be valid UTF-8 even when the input was not, so later code can rely on it.
        EXPECT_TRUE(Text::IsValidUtf8(out));
    }
    EXPECT_EQ(Text::DecodeAscii(Bytes({0x38, 0x42, 0xC8})), "8B" + Fffd);
}

TEST(Text, Utf16BigEndianWithPairsAndLoneSurrogates) {
    // Each unit is two bytes, high byte first: 56 FE is U+56FE. A single byte left over at the end
    // gives one replacement, as in 00 41 00, and a zero unit becomes a real NUL character in the
    // result.
    struct Case {
        std::vector<std::uint8_t> in;
        std::string utf8;
    } cases[] = {
        {Bytes({0x56, 0xFE, 0x5C, 0x42}), "图层"},
        {Bytes({0xD8, 0x3D, 0xDE, 0x00}), "\xF0\x9F\x98\x80"}, // outside the basic plane
        {Bytes({0xD8, 0x3D, 0x00, 0x41}), Fffd + "A"},         // lone high surrogate
        {Bytes({0xDE, 0x00, 0x00, 0x42}), Fffd + "B"},         // lone low surrogate
        {Bytes({0x00, 0x41, 0xD8, 0x3D}), "A" + Fffd},         // high surrogate at the end
        {Bytes({0x00, 0x41, 0x00}), "A" + Fffd},               // odd byte count
        {Bytes({0x00, 0x00}), std::string(1, '\0')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text::DecodeUtf16BE(c.in), c.utf8);
}

TEST(Text, ParseIntegers) {
    // Outer white space and a single leading sign are accepted; a sign alone or a doubled one is
    // not.
    EXPECT_EQ(Text::ParseInt32(" +12 "), 12);
    EXPECT_EQ(Text::ParseInt32("\t-7\r\n"), -7);
    EXPECT_EQ(Text::ParseInt32("2147483647"), 2147483647);
    // The negative range reaches one further than the positive, so negating a parsed 2147483648
    // would overflow before the sign is applied.
    EXPECT_EQ(Text::ParseInt32("-2147483648"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(Text::ParseInt64("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
    for (const char* bad : {"", " ", "+", "-", "2147483648", "-2147483649", "99999999999999999999", "1 2",
                            "1.0", "0x10", "１２", "12a", "--1"})
        EXPECT_FALSE(Text::ParseInt32(bad)) << bad;
    // The upper half of the unsigned range is valid, and both letter cases are read. A sign or a
    // 0x prefix is refused.
    EXPECT_EQ(Text::ParseHexUInt32(" 8DC682E0 "), 0x8DC682E0u);
    EXPECT_EQ(Text::ParseHexUInt32("ffffffff"), 0xFFFFFFFFu);
    EXPECT_EQ(Text::ParseHexUInt32("000000001"), 1u);
    for (const char* bad : {"", "100000000", "0x1", "-1", "G", "+1"})
        EXPECT_FALSE(Text::ParseHexUInt32(bad)) << bad;
}

TEST(Text, ParseDecimals) {
    EXPECT_EQ(Text::ParseDouble(" -1.5e3 "), -1500.0);
    // Digits may be absent on one side of the point, but "." with none at all fails.
    EXPECT_EQ(Text::ParseDouble(".25"), 0.25);
    EXPECT_EQ(Text::ParseDouble("5."), 5.0);
    EXPECT_EQ(Text::ParseFloat("0.1"), 0.1f);
    auto tiny = Text::ParseDouble("-1e-400");
    // Success is separate from the value: the result tests true although the number in it is zero.
    ASSERT_TRUE(tiny);
    EXPECT_EQ(*tiny, 0.0);
    EXPECT_TRUE(std::signbit(*tiny));
    // A zero mantissa stays zero however large the exponent, so this is no overflow like 1e400.
    EXPECT_EQ(Text::ParseDouble("0e999999"), 0.0);
    // Spelled-out infinities are refused although FormatDouble writes "Infinity", so only finite
    // numbers make the round trip.
    for (const char* bad :
         {"", ".", "1e", "1e+", "1,5", "NaN", "inf", "Infinity", "1e400", "3.5e38x", "0x1p3"})
        EXPECT_FALSE(Text::ParseDouble(bad)) << bad;
    EXPECT_FALSE(Text::ParseFloat("3.5e38"));
}

TEST(Text, InvariantFormattingRoundTrips) {
    EXPECT_EQ(Text::FormatInt(-42), "-42");
    // The shortest digits that identify the float are written; widening 0.1f to double first would
    // show its extra digits, 0.10000000149011612.
    EXPECT_EQ(Text::FormatFloat(0.1f), "0.1");
    EXPECT_EQ(Text::FormatDouble(1e20), "1e+20");
    EXPECT_EQ(Text::FormatDouble(std::numeric_limits<double>::infinity()), "Infinity");
    for (float f : {0.1f, 1.0f / 3.0f, 3.4028235e38f, 1e-45f, -0.0f})
        EXPECT_EQ(Text::ParseFloat(Text::FormatFloat(f)), f) << Text::FormatFloat(f);
    EXPECT_EQ(Text::FormatHex(0x8DC682E0u, 8), "8DC682E0");
    // Short values are padded with zeros on the left up to the width.
    EXPECT_EQ(Text::FormatHex(1, 8), "00000001");
    EXPECT_EQ(Text::FormatHex(0xAB, 1, false), "ab");
}

TEST(Text, Splitting) {
    using V = std::vector<std::string_view>;
    // CR LF, a lone CR and a lone LF all end a line. The two LFs after "c" give the empty fourth
    // entry.
    EXPECT_EQ(Text::SplitLines("a\r\nb\rc\n\nd\n"), (V{"a", "b", "c", "", "d"}));
    EXPECT_EQ(Text::SplitLines(""), V{});
    EXPECT_EQ(Text::SplitAny("a\r\n\r\nb\r", "\r\n", true), (V{"a", "b"}));
    // Two spaces in a row enclose an empty piece, which Split keeps, unlike SplitAny with its flag
    // set.
    EXPECT_EQ(Text::Split("12  RM 1", ' '), (V{"12", "", "RM", "1"}));
    EXPECT_EQ(Text::Split("", ' '), V{""});
}
