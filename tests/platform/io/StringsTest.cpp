/*
 * Pins down how the Strings helpers compare, trim, decode, parse, format and split text, mostly
 * with literal inputs at the edges of what is accepted. Decoders never fail on bad input but put
 * U+FFFD in its place, while the number parsers give a result that tests false. The cases are
 * independent and share only the two helpers below.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/io/Strings.h"

using namespace Velmora::Platform;

namespace {
// Takes ints so that callers can list bytes such as 0xE4 without a cast on each; values from 0 to
// 255 pass unchanged.
std::vector<std::uint8_t> Bytes(std::initializer_list<int> list) {
    std::vector<std::uint8_t> v;
    for (int b : list)
        v.push_back(static_cast<std::uint8_t>(b));
    return v;
}
// U+FFFD, the replacement character, in UTF-8.
const std::string Fffd = "\xEF\xBF\xBD";
} // namespace

TEST(Strings, CompareOrdinalAndIgnoringAsciiCase) {
    // Order goes by byte value: 'B' is 0x42 and 'a' is 0x61, so upper case sorts first.
    EXPECT_LT(Strings::CompareOrdinal("B", "a"), 0);
    EXPECT_GT(Strings::CompareOrdinal("ab", "a"), 0);
    EXPECT_EQ(Strings::CompareOrdinal("图层", "图层"), 0);
    EXPECT_TRUE(Strings::EqualsIgnoreCase("HFbz", "hfBZ"));
    EXPECT_FALSE(Strings::EqualsIgnoreCase("rm", "rmx"));
    EXPECT_FALSE(Strings::EqualsIgnoreCase("\xC3\x84", "\xC3\xA4")); // only ASCII folds
    EXPECT_GT(Strings::CompareIgnoreCase("b", "A"), 0);
    EXPECT_TRUE(Strings::StartsWithIgnoreCase("WB_back", "wb"));
    EXPECT_TRUE(Strings::EndsWithIgnoreCase("WB_BACK", "_back"));
    // A suffix longer than the text gives false; the length has to be checked before the tail is
    // compared.
    EXPECT_FALSE(Strings::EndsWithIgnoreCase("ck", "_back"));
    EXPECT_TRUE(Strings::ContainsIgnoreCase("layer SE 2", "se"));
    EXPECT_EQ(Strings::ToUpperAscii("lh_1"), "LH_1");
}

TEST(Strings, TrimUnicodeWhiteSpaceButNotBom) {
    // E3 80 80 is the ideographic space U+3000. The plain space inside the text stays.
    EXPECT_EQ(Strings::Trim("\xE3\x80\x80 \t图层 7\xE3\x80\x80\r\n"), "图层 7");
    // The no-break space U+00A0 and the narrow one U+202F count as white space too.
    EXPECT_EQ(Strings::Trim("\xC2\xA0x\xE2\x80\xAF"), "x");
    EXPECT_EQ(Strings::Trim(" \xE3\x80\x80 "), "");
    EXPECT_EQ(Strings::Trim("\xEF\xBB\xBFx "), "\xEF\xBB\xBFx");
    // Repeated byte order marks are all removed, not just the first.
    EXPECT_EQ(Strings::StripBom("\xEF\xBB\xBF\xEF\xBB\xBFx"), "x");
    EXPECT_EQ(Strings::TrimEnd("a\xE3\x80"), "a\xE3\x80"); // a cut sequence is not white space
    EXPECT_TRUE(Strings::IsWhiteSpace(0x3000));
    EXPECT_FALSE(Strings::IsWhiteSpace(0xFEFF));
}

TEST(Strings, DecodingReplacesBadSequences) {
    // The number of replacements matters: a cut but well-begun sequence such as E4 B8 gives one,
    // while bytes that can't form a valid start, as in C0 AF, give one each.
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
        std::string out = Strings::DecodeUtf8(c.in);
        EXPECT_EQ(out, c.utf8);
        EXPECT_TRUE(Strings::IsValidUtf8(out));
    }
    // Bytes above 0x7F are not ASCII, so 0xC8 is replaced instead of being read as Latin-1.
    EXPECT_EQ(Strings::DecodeAscii(Bytes({0x38, 0x42, 0xC8})), "8B" + Fffd);
}

TEST(Strings, Utf16BigEndianWithPairsAndLoneSurrogates) {
    // The pair D83D DE00 joins to 0x10000 + (0x3D << 10) + 0x200 = U+1F600. A lone surrogate gives
    // one replacement and must not swallow the unit after it.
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
        EXPECT_EQ(Strings::DecodeUtf16BE(c.in), c.utf8);
}

TEST(Strings, ParseIntegers) {
    EXPECT_EQ(Strings::ParseInt32(" +12 "), 12);
    EXPECT_EQ(Strings::ParseInt32("\t-7\r\n"), -7);
    EXPECT_EQ(Strings::ParseInt32("2147483647"), 2147483647);
    EXPECT_EQ(Strings::ParseInt32("-2147483648"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(Strings::ParseInt64("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
    // Values out of range are rejected, not clamped or wrapped, and full-width digits do not count
    // as digits.
    for (const char* bad : {"", " ", "+", "-", "2147483648", "-2147483649", "99999999999999999999", "1 2",
                            "1.0", "0x10", "１２", "12a", "--1"})
        EXPECT_FALSE(Strings::ParseInt32(bad)) << bad;
    EXPECT_EQ(Strings::ParseHexUInt32(" 8DC682E0 "), 0x8DC682E0u);
    EXPECT_EQ(Strings::ParseHexUInt32("ffffffff"), 0xFFFFFFFFu);
    // The value sets the limit, not the digit count: nine digits with leading zeros pass, but
    // 100000000 is 2^32 and fails.
    EXPECT_EQ(Strings::ParseHexUInt32("000000001"), 1u);
    for (const char* bad : {"", "100000000", "0x1", "-1", "G", "+1"})
        EXPECT_FALSE(Strings::ParseHexUInt32(bad)) << bad;
}

TEST(Strings, ParseDecimals) {
    EXPECT_EQ(Strings::ParseDouble(" -1.5e3 "), -1500.0);
    EXPECT_EQ(Strings::ParseDouble(".25"), 0.25);
    EXPECT_EQ(Strings::ParseDouble("5."), 5.0);
    EXPECT_EQ(Strings::ParseFloat("0.1"), 0.1f);
    // Too small a number becomes zero and keeps its sign, whereas one that is too large, such as
    // 1e400, is a failure.
    auto tiny = Strings::ParseDouble("-1e-400");
    ASSERT_TRUE(tiny);
    EXPECT_EQ(*tiny, 0.0);
    // Needed besides the comparison above, since -0.0 == 0.0 holds.
    EXPECT_TRUE(std::signbit(*tiny));
    EXPECT_EQ(Strings::ParseDouble("0e999999"), 0.0);
    for (const char* bad :
         {"", ".", "1e", "1e+", "1,5", "NaN", "inf", "Infinity", "1e400", "3.5e38x", "0x1p3"})
        EXPECT_FALSE(Strings::ParseDouble(bad)) << bad;
    // Fits a double but lies above the largest float, about 3.4028235e38.
    EXPECT_FALSE(Strings::ParseFloat("3.5e38"));
}

TEST(Strings, InvariantFormattingRoundTrips) {
    EXPECT_EQ(Strings::FormatInt(-42), "-42");
    EXPECT_EQ(Strings::FormatFloat(0.1f), "0.1");
    EXPECT_EQ(Strings::FormatDouble(1e20), "1e+20");
    EXPECT_EQ(Strings::FormatDouble(std::numeric_limits<double>::infinity()), "Infinity");
    // Includes the largest finite float and the smallest subnormal one, where too few digits would
    // lose the value.
    for (float f : {0.1f, 1.0f / 3.0f, 3.4028235e38f, 1e-45f, -0.0f})
        EXPECT_EQ(Strings::ParseFloat(Strings::FormatFloat(f)), f) << Strings::FormatFloat(f);
    EXPECT_EQ(Strings::FormatHex(0x8DC682E0u, 8), "8DC682E0");
    EXPECT_EQ(Strings::FormatHex(1, 8), "00000001");
    // The width is a minimum: 0xAB keeps both digits at width 1. The last argument picks lower
    // case.
    EXPECT_EQ(Strings::FormatHex(0xAB, 1, false), "ab");
}

TEST(Strings, Splitting) {
    using V = std::vector<std::string_view>;
    // CR LF counts as one break, a blank line is kept, and a final line break adds no empty line.
    EXPECT_EQ(Strings::SplitLines("a\r\nb\rc\n\nd\n"), (V{"a", "b", "c", "", "d"}));
    EXPECT_EQ(Strings::SplitLines(""), V{});
    // Each character of the set separates on its own; the flag drops the empty pieces this leaves
    // between CR and LF.
    EXPECT_EQ(Strings::SplitAny("a\r\n\r\nb\r", "\r\n", true), (V{"a", "b"}));
    EXPECT_EQ(Strings::Split("12  RM 1", ' '), (V{"12", "", "RM", "1"}));
    // Empty text gives one empty piece here, but no lines at all from SplitLines.
    EXPECT_EQ(Strings::Split("", ' '), V{""});
}
