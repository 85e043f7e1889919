#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// String helpers. Every std::string here holds UTF-8; every decoder returns valid UTF-8, with
// U+FFFD standing for each bad sequence. Nothing depends on the process locale.
namespace Velmora::Platform::Strings {

inline constexpr char32_t ReplacementChar = 0xFFFD;

// ---- comparison (ordinal: by bytes, which for UTF-8 is code point order)

int CompareOrdinal(std::string_view a, std::string_view b);
// Only A-Z and a-z fold; every other byte compares exactly.
int CompareIgnoreCase(std::string_view a, std::string_view b);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix);
bool EndsWithIgnoreCase(std::string_view text, std::string_view suffix);
bool ContainsIgnoreCase(std::string_view text, std::string_view part);
std::string ToLowerAscii(std::string_view text);
std::string ToUpperAscii(std::string_view text);

// ---- white space

// Unicode White_Space: TAB..CR, space, U+0085, U+00A0, U+1680, U+2000..U+200A, U+2028, U+2029,
// U+202F, U+205F and the ideographic space U+3000. U+FEFF is not white space.
bool IsWhiteSpace(char32_t c);
std::string_view Trim(std::string_view text);
std::string_view TrimStart(std::string_view text);
std::string_view TrimEnd(std::string_view text);
// Drops every leading U+FEFF (byte-order mark).
std::string_view StripBom(std::string_view text);

// ---- UTF-8 code points

// Decodes the code point at text[pos] and moves pos past it. A bad sequence gives U+FFFD and
// moves past its longest valid prefix (at least one byte). pos must be below text.size().
char32_t NextCodePoint(std::string_view text, std::size_t& pos);
// Code points above U+10FFFF and surrogates are written as U+FFFD.
void AppendUtf8(std::string& out, char32_t c);
bool IsValidUtf8(std::string_view text);
std::size_t CodePointCount(std::string_view text);

// ---- decoding bytes

// Bytes above 0x7F become U+FFFD.
std::string DecodeAscii(std::span<const std::uint8_t> bytes);
std::string DecodeUtf8(std::span<const std::uint8_t> bytes);
std::string DecodeUtf8(std::string_view bytes);
// Lone surrogates and a trailing odd byte become U+FFFD.
std::string DecodeUtf16BE(std::span<const std::uint8_t> bytes);

// ---- parsing (culture-invariant; the whole text must be consumed)

// Decimal integers: optional white space (TAB..CR, space), an optional sign, ASCII digits,
// optional white space. Overflow fails.
std::optional<std::int32_t> ParseInt32(std::string_view text);
std::optional<std::int64_t> ParseInt64(std::string_view text);
// Hexadecimal without sign or prefix, surrounding white space allowed. Overflow fails.
std::optional<std::uint32_t> ParseHexUInt32(std::string_view text);
std::optional<std::uint64_t> ParseHexUInt64(std::string_view text);
// Decimals with "." as the point and an optional exponent; white space and sign as above. No
// thousands separators, no "NaN" or "Infinity". Overflow fails; underflow gives a signed zero.
std::optional<double> ParseDouble(std::string_view text);
std::optional<float> ParseFloat(std::string_view text);

// ---- formatting (culture-invariant)

std::string FormatInt(std::int64_t value);
// Shortest text that reads back to the same value ("0.1", "1e+20", "-0"); "NaN", "Infinity" and
// "-Infinity" for non-finite values.
std::string FormatDouble(double value);
std::string FormatFloat(float value);
// Exactly `digits` hexadecimal digits (more when the value needs them).
std::string FormatHex(std::uint64_t value, int digits, bool upperCase = true);

// ---- splitting

// Lines ended by LF, CR or CR LF; empty lines are kept, but a break at the very end does not
// start another line.
std::vector<std::string_view> SplitLines(std::string_view text);
// Pieces between any of the separator bytes (ASCII separators only); with dropEmpty, empty
// pieces are left out, so "a\r\n\nb" split at "\r\n" gives "a", "b".
std::vector<std::string_view> SplitAny(std::string_view text, std::string_view separators, bool dropEmpty);
// Pieces between every single separator; runs of separators give empty pieces.
std::vector<std::string_view> Split(std::string_view text, char separator);

} // namespace Velmora::Platform::Strings
