/*
 * Compares, trims, decodes, parses, formats and splits text. NextCodePoint is the UTF-8 decoder
 * that trimming, validation, counting and DecodeUtf8 all step through text with, and AppendUtf8 is
 * the matching encoder. The public number parsers are thin wrappers over templates that trim the
 * text, check its grammar and range and give nullopt on failure. Trimming and splitting return
 * views into the caller's text, so that text must outlive them.
 */
#include "platform/io/Strings.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/core/Ascii.h"

namespace Velmora::Platform::Strings {

namespace {

char FoldAscii(char c) {
    return AsciiLower(c);
}

bool IsNumberSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string_view TrimNumberSpace(std::string_view s) {
    while (!s.empty() && IsNumberSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsNumberSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

// Decodes the code point ending at text[end - 1]; returns its start, or end - 1 with U+FFFD.
std::size_t PreviousCodePointStart(std::string_view text, std::size_t end, char32_t& c) {
    std::size_t start = end - 1;
    int back = 0;
    while (start > 0 && back < 3 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
        --start;
        ++back;
    }
    std::size_t pos = start;
    c = NextCodePoint(text, pos);
    // The forward decode must finish exactly at end; otherwise the last byte stands alone as bad.
    // For "a" followed by a stray 0x80 the walk back reaches "a", whose decode stops one byte
    // short, so only the 0x80 is given back.
    if (pos != end) {
        c = ReplacementChar;
        return end - 1;
    }
    return start;
}

template <class Int> std::optional<Int> ParseSigned(std::string_view text) {
    std::string_view s = TrimNumberSpace(text);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return std::nullopt;
    using U = std::make_unsigned_t<Int>;
    // The magnitude is built unsigned because the negative side reaches one further: for 32 bits
    // the limit is 2147483647, or 2147483648 after a minus sign.
    const U limit = negative ? U(std::numeric_limits<Int>::max()) + 1 : U(std::numeric_limits<Int>::max());
    U value = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        U digit = U(c - '0');
        // Tests before multiplying, so value never wraps. With limit 2147483647, value 214748364
        // and digit 8, (limit - 8) / 10 is 214748363 and the digit is refused; with the negative
        // limit it is 214748364 and the digit fits.
        if (value > (limit - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    // Negates value - 1 and then subtracts 1, since 2147483648 itself does not fit a 32-bit Int;
    // this way it becomes -2147483648 without overflow. Zero is handled apart because value - 1
    // would wrap.
    if (negative) return value == 0 ? Int(0) : Int(-Int(value - 1) - 1);
    return Int(value);
}

template <class U> std::optional<U> ParseHex(std::string_view text) {
    std::string_view s = TrimNumberSpace(text);
    if (s.empty()) return std::nullopt;
    U value = 0;
    for (char c : s) {
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = unsigned(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = unsigned(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = unsigned(c - 'A' + 10);
        else
            return std::nullopt;
        // A value with any of its top four bits set would lose them in the shift. Leading zeros
        // cost nothing, so the number of digits is not limited.
        if (value > (std::numeric_limits<U>::max() >> 4)) return std::nullopt;
        value = U(value << 4) | digit;
    }
    return value;
}

// Checks the invariant decimal grammar; from_chars alone would also take "inf", "nan" and hex.
// Returns the decimal exponent of the first non-zero digit (or INT64_MIN for zero) through lead.
bool ValidDecimal(std::string_view s, std::int64_t& lead) {
    std::size_t i = 0;
    bool digits = false, nonZero = false;
    std::int64_t position = 0; // exponent of the next digit before the point, counted down after
    std::int64_t intDigits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        if (s[i] != '0' && !nonZero) {
            nonZero = true;
            position = intDigits;
        }
        ++intDigits;
        ++i;
        digits = true;
    }
    std::int64_t firstExp = 0;
    // Counts the integer digits after the first non-zero one: "1200" gives 3 and "007" gives 0.
    if (nonZero) firstExp = intDigits - 1 - position;
    if (i < s.size() && s[i] == '.') {
        ++i;
        std::int64_t frac = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            ++frac;
            if (s[i] != '0' && !nonZero) {
                nonZero = true;
                // The third place after the point is worth 10^-3, so "0.0012" gives -3.
                firstExp = -frac;
            }
            ++i;
            digits = true;
        }
    }
    if (!digits) return false;
    std::int64_t exponent = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool neg = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
        if (i >= s.size()) return false;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            // Stops growing at nine digits, so a very long exponent cannot overflow; its remaining
            // digits are still consumed, or the size check below would refuse the text.
            if (exponent < 100000000) exponent = exponent * 10 + (s[i] - '0');
            ++i;
        }
        if (neg) exponent = -exponent;
    }
    if (i != s.size()) return false;
    // Zero gets the lowest possible exponent, so that it never looks too large to ParseFloating.
    lead = nonZero ? firstExp + exponent : std::numeric_limits<std::int64_t>::min();
    return true;
}

template <class F> std::optional<F> ParseFloating(std::string_view text) {
    std::string_view s = TrimNumberSpace(text);
    bool negative = false;
    // The sign is taken off here because from_chars accepts no plus; a second sign is then refused
    // by ValidDecimal.
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    std::int64_t lead = 0;
    if (!ValidDecimal(s, lead)) return std::nullopt;
    F value{};
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    // from_chars reports overflow and underflow with the same error and leaves value alone, so
    // lead tells them apart: "1e400" has lead 400 and fails, "1e-400" has lead -400 and becomes
    // zero.
    if (ec == std::errc::result_out_of_range) {
        if (lead >= 0) return std::nullopt; // too large
        value = F(0);                       // too small: rounds to zero
    } else if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    // Negating last keeps the sign of a zero, so "-0" and "-1e-400" both give -0.0.
    return negative ? -value : value;
}

template <class F> std::string FormatFloating(F value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    (void)ec;
    return std::string(buffer, end);
}

} // namespace

int CompareOrdinal(std::string_view a, std::string_view b) {
    int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int CompareIgnoreCase(std::string_view a, std::string_view b) {
    std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Compared as unsigned, so bytes from 0x80 up sort after ASCII even where char is signed.
        auto x = static_cast<unsigned char>(FoldAscii(a[i]));
        auto y = static_cast<unsigned char>(FoldAscii(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CompareIgnoreCase(a, b) == 0;
}

bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

bool EndsWithIgnoreCase(std::string_view text, std::string_view suffix) {
    // The size test comes first because the subtraction would wrap for a suffix longer than the
    // text, and substr would throw.
    return text.size() >= suffix.size() && EqualsIgnoreCase(text.substr(text.size() - suffix.size()), suffix);
}

bool ContainsIgnoreCase(std::string_view text, std::string_view part) {
    if (part.size() > text.size()) return false;
    // An empty part matches at position 0, even in an empty text. Each position is compared
    // afresh, so the cost can grow with the product of both sizes.
    for (std::size_t i = 0; i + part.size() <= text.size(); ++i)
        if (EqualsIgnoreCase(text.substr(i, part.size()), part)) return true;
    return false;
}

std::string ToLowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = FoldAscii(c);
    return out;
}

std::string ToUpperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

bool IsWhiteSpace(char32_t c) {
    if (c <= 0x20) return c == 0x20 || (c >= 0x09 && c <= 0x0D);
    if (c < 0x85) return false;
    return c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 ||
           c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

std::string_view TrimStart(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t next = pos;
        if (!IsWhiteSpace(NextCodePoint(text, next))) break;
        pos = next;
    }
    return text.substr(pos);
}

std::string_view TrimEnd(std::string_view text) {
    std::size_t end = text.size();
    while (end > 0) {
        char32_t c;
        std::size_t start = PreviousCodePointStart(text, end, c);
        // A bad byte decodes to U+FFFD, which is not white space, so trimming stops there and
        // keeps it.
        if (!IsWhiteSpace(c)) break;
        end = start;
    }
    return text.substr(0, end);
}

std::string_view Trim(std::string_view text) {
    return TrimEnd(TrimStart(text));
}

std::string_view StripBom(std::string_view text) {
    while (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    return text;
}

char32_t NextCodePoint(std::string_view text, std::size_t& pos) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char b0 = byte(pos);
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    int length;
    char32_t c;
    unsigned char lo = 0x80, hi = 0xBF; // allowed range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
        c = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        c = b0 & 0x0F;
        // A smaller second byte after E0 would encode a value below U+0800, which has a shorter
        // form; the limit after F0 does the same for values below U+10000.
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F; // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        c = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        // Reached by stray continuation bytes, by C0 and C1, which could only start overlong
        // forms, and by F5 and up, which would pass U+10FFFF.
        ++pos;
        return ReplacementChar;
    }
    std::size_t i = pos + 1;
    for (int k = 1; k < length; ++k, ++i) {
        if (i >= text.size()) {
            pos = i;
            return ReplacementChar;
        }
        unsigned char b = byte(i);
        unsigned char low = k == 1 ? lo : 0x80, high = k == 1 ? hi : 0xBF;
        if (b < low || b > high) {
            pos = i; // the maximal valid prefix is one replacement; b starts afresh
            return ReplacementChar;
        }
        // Each byte adds six bits: for E3 80 80, c goes from 0x3 to 0xC0 to 0x3000.
        c = (c << 6) | (b & 0x3F);
    }
    pos = i;
    return c;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = ReplacementChar;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool IsValidUtf8(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t start = pos;
        // A U+FFFD properly written in the text is valid, so the bytes consumed are compared with
        // its encoding to tell it from a decoding error.
        if (NextCodePoint(text, pos) == ReplacementChar && text.substr(start, pos - start) != "\xEF\xBF\xBD")
            return false;
    }
    return true;
}

std::size_t CodePointCount(std::string_view text) {
    std::size_t n = 0;
    for (std::size_t pos = 0; pos < text.size(); ++n)
        NextCodePoint(text, pos);
    return n;
}

std::string DecodeAscii(std::span<const std::uint8_t> bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::uint8_t b : bytes) {
        if (b < 0x80)
            out += static_cast<char>(b);
        else
            AppendUtf8(out, ReplacementChar);
    }
    return out;
}

std::string DecodeUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t start = pos;
        char32_t c = NextCodePoint(bytes, pos);
        // Good sequences are copied as they are. U+FFFD is written out anew, since the bytes read
        // may be a bad sequence; one bad byte thus grows to three.
        if (c == ReplacementChar)
            AppendUtf8(out, c);
        else
            out.append(bytes.substr(start, pos - start));
    }
    return out;
}

std::string DecodeUtf8(std::span<const std::uint8_t> bytes) {
    return DecodeUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string DecodeUtf16BE(std::span<const std::uint8_t> bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    std::size_t units = bytes.size() / 2;
    for (std::size_t i = 0; i < units; ++i) {
        char32_t u = char32_t(bytes[2 * i]) << 8 | bytes[2 * i + 1];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
            char32_t v = char32_t(bytes[2 * i + 2]) << 8 | bytes[2 * i + 3];
            if (v >= 0xDC00 && v <= 0xDFFF) {
                // Joins the two ten-bit halves: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
                // U+1F600. The extra step of i then passes over the low half.
                AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00));
                ++i;
                continue;
            }
        }
        AppendUtf8(out, u); // a lone surrogate becomes U+FFFD here
    }
    if (bytes.size() % 2) AppendUtf8(out, ReplacementChar);
    return out;
}

std::optional<std::int32_t> ParseInt32(std::string_view text) {
    return ParseSigned<std::int32_t>(text);
}
std::optional<std::int64_t> ParseInt64(std::string_view text) {
    return ParseSigned<std::int64_t>(text);
}
std::optional<std::uint32_t> ParseHexUInt32(std::string_view text) {
    return ParseHex<std::uint32_t>(text);
}
std::optional<std::uint64_t> ParseHexUInt64(std::string_view text) {
    return ParseHex<std::uint64_t>(text);
}
std::optional<double> ParseDouble(std::string_view text) {
    return ParseFloating<double>(text);
}
std::optional<float> ParseFloat(std::string_view text) {
    return ParseFloating<float>(text);
}

std::string FormatInt(std::int64_t value) {
    char buffer[24];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    (void)ec;
    return std::string(buffer, end);
}

std::string FormatDouble(double value) {
    return FormatFloating(value);
}
std::string FormatFloat(float value) {
    return FormatFloating(value);
}

std::string FormatHex(std::uint64_t value, int digits, bool upperCase) {
    const char* set = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string out;
    // Runs at least once, so zero gives "0". Digits come out lowest first and are put in front:
    // 0x1F with digits 4 becomes "1F" and is then padded to "001F".
    do {
        out.insert(out.begin(), set[value & 15]);
        value >>= 4;
    } while (value != 0);
    if (static_cast<int>(out.size()) < digits) out.insert(0, digits - out.size(), '0');
    return out;
}

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0, i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c == '\n' || c == '\r') {
            lines.push_back(text.substr(start, i - start));
            // CR LF is passed over as a pair, or it would leave an extra empty line.
            i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    // After "a\n" start is at the end, so nothing follows "a"; an empty text gives no lines at
    // all.
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

std::vector<std::string_view> SplitAny(std::string_view text, std::string_view separators, bool dropEmpty) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // Runs one past the last byte to close the final piece; the end test must stay first, since
    // text[i] is out of range there. Without dropEmpty, ",a," split at "," gives "", "a" and "",
    // and an empty text gives one empty piece.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || separators.find(text[i]) != std::string_view::npos) {
            if (!dropEmpty || i > start) parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
    // The view of separator is needed only during this call; the returned pieces point into text,
    // not into it.
    return SplitAny(text, std::string_view(&separator, 1), false);
}

} // namespace Velmora::Platform::Strings
