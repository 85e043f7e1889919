/*
 * Reads a JSON text in one forward pass into a flat array of nodes and looks up object members in
 * that array. Parse resets the state, then Value, Object and Array call one another down the text;
 * each container adds its node first and gets its count and span once its contents are read. All
 * of them move the one cursor, at_, and a false from any step goes straight up and becomes a null
 * root. String nodes point into the caller's text or into unescaped_, so a result holds only while
 * that text lives and until the next Parse or Release.
 */
#include "platform/core/JsonTape.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace Velmora::Platform {

namespace {

// Deeper documents go to the tree's parser, which has no limit of its own.
constexpr int MaxDepth = 256;

// Bytes a string holds as they are: printable ASCII other than the quote and the backslash.
constexpr bool Plain(unsigned char c) {
    return c >= 0x20 && c < 0x80 && c != '"' && c != '\\';
}
// Built at compile time and indexed by byte value. Callers cast to unsigned char first, since a
// char of 0x80 or above may be negative and would index before the array.
struct PlainTable {
    bool plain[256];
    constexpr PlainTable() : plain() {
        for (int c = 0; c < 256; ++c)
            plain[c] = Plain(static_cast<unsigned char>(c));
    }
};
constexpr PlainTable Table;

bool Digit(char c) {
    return c >= '0' && c <= '9';
}

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A well-formed UTF-8 sequence that starts with a byte of 0x80 or above: its length, or 0.
std::size_t Utf8(const unsigned char* p, const unsigned char* end) {
    // Checks the bound before it reads, so a sequence cut off by the end of the text is refused.
    // The narrower ranges passed below are for the second byte only.
    auto cont = [&](std::size_t i, unsigned lo = 0x80, unsigned hi = 0xBF) {
        return p + i < end && p[i] >= lo && p[i] <= hi;
    };
    unsigned char c = p[0];
    if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
    // After E0 and F0 the raised lower bound refuses overlong forms; after ED the lowered upper
    // bound refuses surrogates, and after F4 anything past U+10FFFF. Stray continuation bytes, C0,
    // C1 and F5 upward fall through to 0.
    if (c == 0xE0) return cont(1, 0xA0) && cont(2) ? 3 : 0;
    if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) return cont(1) && cont(2) ? 3 : 0;
    if (c == 0xED) return cont(1, 0x80, 0x9F) && cont(2) ? 3 : 0;
    if (c == 0xF0) return cont(1, 0x90) && cont(2) && cont(3) ? 4 : 0;
    if (c >= 0xF1 && c <= 0xF3) return cont(1) && cont(2) && cont(3) ? 4 : 0;
    if (c == 0xF4) return cont(1, 0x80, 0x8F) && cont(2) && cont(3) ? 4 : 0;
    return 0;
}

// A key's length and end bytes mixed: keys whose signs differ differ. Fixed-size loads only,
// which the compiler makes plain moves.
std::uint64_t Sign(std::string_view key) {
    const char* p = key.data();
    std::size_t n = key.size();
    std::uint64_t head = 0, tail = 0;
    // The two loads overlap for 8 to 15 bytes, so up to 16 bytes each byte takes part. Longer keys
    // that differ only in the middle get equal signs, which can mark a repeat that is not there
    // but cannot miss one.
    if (n >= 8) {
        std::memcpy(&head, p, 8);
        std::memcpy(&tail, p + n - 8, 8);
    } else if (n >= 4) {
        std::uint32_t a, b;
        std::memcpy(&a, p, 4);
        std::memcpy(&b, p + n - 4, 4);
        head = a | (std::uint64_t{b} << 32);
    } else if (n > 0) {
        // First, middle and last byte cover all of a key of one to three bytes; for two bytes the
        // middle and the last are the same.
        head = static_cast<unsigned char>(p[0]) | (static_cast<unsigned char>(p[n / 2]) << 8) |
               (static_cast<unsigned char>(p[n - 1]) << 16);
    }
    std::uint64_t h = (head ^ (tail * 0x9E3779B97F4A7C15ull)) + n;
    return h ^ (h >> 29);
}

// "-12.375" and the like, as the writer puts most floats: at most seven digits and no exponent.
// Both the digits and the power of ten are exact in a float, so one division rounds correctly.
bool ShortDecimal(const char* p, const char* end, float& out) {
    // The index is the count of fraction digits, which the limit of seven digits keeps within the
    // table.
    static constexpr float Tens[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f};
    bool negative = *p == '-';
    if (negative) ++p;
    std::uint32_t m = 0;
    int digits = 0, fraction = -1;
    for (; p != end; ++p) {
        if (*p == '.') {
            fraction = 0;
            continue;
        }
        // An exponent's letter ends up here too, so "1.5e3" is left to from_chars. Leading zeros
        // count as digits: "0.1234567" has eight and is also left to it.
        if (!Digit(*p) || ++digits > 7) return false;
        m = m * 10 + static_cast<std::uint32_t>(*p - '0');
        if (fraction >= 0) ++fraction;
    }
    if (fraction < 0) return false;
    // For "-12.375" m is 12375 and fraction is 3, so 12375 / 1000 gives 12.375. Seven digits reach
    // 9999999, below the 2^24 up to which a float holds each integer. The sign comes last, so
    // "-0.0" keeps its negative zero.
    float f = static_cast<float>(m) / Tens[fraction];
    out = negative ? -f : f;
    return true;
}

// Expects a code point up to 0x10FFFF that is no surrogate, which Escaped has checked. U+20AC, for
// example, takes the third branch and becomes E2 82 AC.
void PutUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

} // namespace

const JsonTapeNode* JsonTapeNode::Member(std::string_view key, std::size_t& hint) const {
    if (kind_ != Kind::Object) return nullptr;
    const JsonTapeNode* stop = this + span_;
    // A key is one node and its value follows directly, so the next key lies past the value's
    // span. In {"a":1,"b":[2,3]} the keys are nodes 1 and 3, and the array at node 4 spans 3,
    // which leads to 7, the object's end.
    auto next = [](const JsonTapeNode* k) { return k + 1 + k[1].span_; };
    const JsonTapeNode* hit = nullptr;
    // The hint must be 0 or come from an earlier call on this same object; another index might
    // land on a value instead of a key. When it misses, the scan starts again from the first key.
    if (hint > 0 && this + hint < stop && this[hint].Text() == key) hit = this + hint;
    for (const JsonTapeNode* k = this + 1; !hit && k < stop; k = next(k))
        if (k->Text() == key) hit = k;
    // A missing key leaves the hint as it was, so an absent optional field does not lose the
    // place.
    if (!hit) return nullptr;
    const JsonTapeNode* after = next(hit);
    hint = static_cast<std::size_t>(after - this);
    if (u_ != 0) // some key may repeat
        for (const JsonTapeNode* k = after; k < stop; k = next(k))
            if (k->Text() == key) hit = k;
    return hit + 1;
}

const JsonTapeNode* JsonTape::Parse(std::string_view text) {
    // Only the count goes back to 0; the nodes and the buffer keep their memory for the next
    // document. The buffer must be empty here, because Escaped reserves for the new text only
    // then.
    used_ = 0;
    unescaped_.clear();
    at_ = text.data();
    end_ = text.data() + text.size();
    // Node sizes and spans are 32-bit; a document near that size is the tree's.
    if (text.size() >= 0x7FFFFFFF) return nullptr;
    SkipSpace();
    if (at_ == end_ || *at_ != '{' || !Object(0)) return nullptr;
    SkipSpace();
    // Anything but white space after the root's closing brace refuses the whole document.
    if (at_ != end_) return nullptr;
    // Object adds its own node first, so the root is node 0. The address is taken only now because
    // Grow may move the nodes during the parse.
    return nodes_.data();
}

// Moves the nodes, so no reference or pointer to one may be kept across an Add; containers keep
// their index instead. String and Number may take a reference because they add no nodes.
void JsonTape::Grow() {
    nodes_.resize(std::max<std::size_t>(256, nodes_.size() * 2));
}

void JsonTape::SkipSpace() {
    while (at_ != end_ && (*at_ == ' ' || *at_ == '\n' || *at_ == '\r' || *at_ == '\t'))
        ++at_;
}

// Expects the cursor on the value's first character, with white space already skipped. A failure
// may leave half-filled nodes behind, which the next Parse overwrites.
bool JsonTape::Value(int depth) {
    if (at_ == end_) return false;
    switch (*at_) {
    case '{':
        return Object(depth + 1);
    case '[':
        return Array(depth + 1);
    case '"': {
        std::size_t i = Add();
        return String(nodes_[i]);
    }
    case 't':
    case 'f': {
        bool yes = *at_ == 't';
        if (!Literal(yes ? "true" : "false")) return false;
        JsonTapeNode& n = nodes_[Add()];
        n.kind_ = JsonTapeNode::Kind::Boolean;
        n.u_ = yes ? 1 : 0;
        return true;
    }
    case 'n':
        if (!Literal("null")) return false;
        // A fresh node is already of kind Null.
        Add();
        return true;
    default: {
        std::size_t i = Add();
        return Number(nodes_[i]);
    }
    }
}

// Does not look at what follows the word: "truex" passes here and is refused in Elements, which
// then finds neither a comma nor the closing bracket.
bool JsonTape::Literal(std::string_view word) {
    if (static_cast<std::size_t>(end_ - at_) < word.size() || std::memcmp(at_, word.data(), word.size()) != 0)
        return false;
    at_ += word.size();
    return true;
}

template <class F> bool JsonTape::Elements(char close, std::uint32_t& count, F&& element) {
    ++at_; // the opening bracket
    SkipSpace();
    if (at_ != end_ && *at_ == close) {
        ++at_;
        return true;
    }
    for (;;) {
        // After a comma an element must follow, so "[1,]" fails here: the bracket is not the start
        // of a value.
        if (!element()) return false;
        // Counted after the element is read, so while Object reads a member its count is that of
        // the members before it.
        ++count;
        SkipSpace();
        if (at_ == end_) return false;
        if (*at_ == close) {
            ++at_;
            return true;
        }
        if (*at_ != ',') return false;
        ++at_;
        SkipSpace();
    }
}

// Called once all contents are on the tape, when the distance from the container to the end is its
// span. For [1,[2,3]] the inner array gets size 2 and span 3, the outer one size 2 and span 5.
void JsonTape::Close(std::size_t self, JsonTapeNode::Kind kind, std::uint32_t count) {
    JsonTapeNode& n = nodes_[self];
    n.kind_ = kind;
    n.size_ = count;
    n.span_ = static_cast<std::uint32_t>(used_ - self);
}

bool JsonTape::Object(int depth) {
    // The root has depth 0, so 257 containers may nest and the next one is refused.
    if (depth > MaxDepth) return false;
    std::size_t self = Add();
    std::uint32_t members = 0;
    // Whether a key may repeat: only then does a lookup look past the key it finds. Keys of equal
    // signs may still differ, and an object of very many keys is only taken to maybe repeat one.
    constexpr std::uint32_t Seen = 32;
    std::uint64_t signs[Seen];
    std::uint64_t bloom = 0;
    bool repeats = false;
    bool read = Elements('}', members, [&] {
        if (at_ == end_ || *at_ != '"') return false;
        std::size_t key = Add();
        if (!String(nodes_[key])) return false;
        if (!repeats) {
            std::uint64_t k = Sign(nodes_[key].Text());
            // The sign's top six bits pick one of 64 bits. A clear bit proves that no earlier key
            // had this sign, and the stored signs are compared only when it is set.
            std::uint64_t bit = std::uint64_t{1} << (k >> 58);
            // The 33rd key sets the flag without a comparison, which also keeps the loop and the
            // store below within the array.
            if (members >= Seen) repeats = true;
            if (bloom & bit)
                for (std::uint32_t i = 0; !repeats && i < members; ++i)
                    repeats = signs[i] == k;
            bloom |= bit;
            if (members < Seen) signs[members] = k;
        }
        SkipSpace();
        if (at_ == end_ || *at_ != ':') return false;
        ++at_;
        SkipSpace();
        return Value(depth);
    });
    if (!read) return false;
    Close(self, JsonTapeNode::Kind::Object, members);
    nodes_[self].u_ = repeats ? 1 : 0;
    return true;
}

bool JsonTape::Array(int depth) {
    if (depth > MaxDepth) return false;
    std::size_t self = Add();
    std::uint32_t elements = 0;
    if (!Elements(']', elements, [&] { return Value(depth); })) return false;
    Close(self, JsonTapeNode::Kind::Array, elements);
    return true;
}

bool JsonTape::String(JsonTapeNode& node) {
    const char* start = ++at_; // past the quote
    for (;;) {
        while (at_ != end_ && Table.plain[static_cast<unsigned char>(*at_)])
            ++at_;
        if (at_ == end_) return false;
        unsigned char c = static_cast<unsigned char>(*at_);
        if (c == '"') break;
        // The plain part already passed is handed over through start, and Escaped copies it before
        // going on.
        if (c == '\\') return Escaped(node, start);
        if (c < 0x80) return false; // a control character
        std::size_t n =
            Utf8(reinterpret_cast<const unsigned char*>(at_), reinterpret_cast<const unsigned char*>(end_));
        if (n == 0) return false;
        at_ += n;
    }
    // Without escapes the node points at the document's own bytes and nothing is copied.
    node.kind_ = JsonTapeNode::Kind::String;
    node.text_ = start;
    node.size_ = static_cast<std::uint32_t>(at_ - start);
    ++at_; // the closing quote
    return true;
}

// A string with escapes: written out to the tape's buffer from its start on.
bool JsonTape::Escaped(JsonTapeNode& node, const char* start) {
    // What is written never outgrows the text it comes from, so the buffer never moves.
    if (unescaped_.empty()) unescaped_.reserve(static_cast<std::size_t>(end_ - start));
    std::size_t first = unescaped_.size();
    unescaped_.append(start, at_);
    for (;;) {
        if (at_ == end_) return false;
        unsigned char c = static_cast<unsigned char>(*at_);
        if (c == '"') break;
        if (Table.plain[c]) {
            unescaped_ += static_cast<char>(c);
            ++at_;
            continue;
        }
        if (c >= 0x80) {
            std::size_t n = Utf8(reinterpret_cast<const unsigned char*>(at_),
                                 reinterpret_cast<const unsigned char*>(end_));
            if (n == 0) return false;
            unescaped_.append(at_, n);
            at_ += n;
            continue;
        }
        if (c != '\\') return false; // a control character
        if (++at_ == end_) return false;
        char e = *at_++;
        switch (e) {
        case '"':
        case '\\':
        case '/':
            unescaped_ += e;
            break;
        case 'b':
            unescaped_ += '\b';
            break;
        case 'f':
            unescaped_ += '\f';
            break;
        case 'n':
            unescaped_ += '\n';
            break;
        case 'r':
            unescaped_ += '\r';
            break;
        case 't':
            unescaped_ += '\t';
            break;
        case 'u': {
            // Moves the cursor only when all four digits are good; -1 means too few or a bad one.
            auto hex4 = [this]() -> int {
                if (end_ - at_ < 4) return -1;
                int v = 0;
                for (int i = 0; i < 4; ++i) {
                    int h = Hex(at_[i]);
                    if (h < 0) return -1;
                    v = v * 16 + h;
                }
                at_ += 4;
                return v;
            };
            int cp = hex4();
            if (cp < 0 || (cp >= 0xDC00 && cp <= 0xDFFF)) return false;
            if (cp >= 0xD800 && cp <= 0xDBFF) { // a high surrogate takes its low one
                if (end_ - at_ < 2 || at_[0] != '\\' || at_[1] != 'u') return false;
                at_ += 2;
                int low = hex4();
                // The lower bound also catches the -1 of a failed hex4.
                if (low < 0xDC00 || low > 0xDFFF) return false;
                // D83D and DE00, for example, give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            }
            PutUtf8(unescaped_, static_cast<std::uint32_t>(cp));
            break;
        }
        default:
            return false;
        }
    }
    node.kind_ = JsonTapeNode::Kind::String;
    node.text_ = unescaped_.data() + first;
    node.size_ = static_cast<std::uint32_t>(unescaped_.size() - first);
    ++at_; // the closing quote
    return true;
}

// Also gets each character that starts no other value, and refuses it for want of a digit.
bool JsonTape::Number(JsonTapeNode& node) {
    const char* start = at_;
    bool negative = at_ != end_ && *at_ == '-';
    if (negative) ++at_;
    if (at_ == end_ || !Digit(*at_)) return false;
    const char* digits = at_;
    // A leading zero ends the integer part. In "012" the cursor stays on the 1, which the
    // enclosing container then refuses.
    if (*at_ == '0')
        ++at_;
    else
        while (at_ != end_ && Digit(*at_))
            ++at_;
    const char* intEnd = at_;
    bool isFloat = false;
    if (at_ != end_ && *at_ == '.') {
        isFloat = true;
        ++at_;
        if (at_ == end_ || !Digit(*at_)) return false;
        while (at_ != end_ && Digit(*at_))
            ++at_;
    }
    if (at_ != end_ && (*at_ == 'e' || *at_ == 'E')) {
        isFloat = true;
        ++at_;
        if (at_ != end_ && (*at_ == '+' || *at_ == '-')) ++at_;
        if (at_ == end_ || !Digit(*at_)) return false;
        while (at_ != end_ && Digit(*at_))
            ++at_;
    }
    if (isFloat) {
        float f = 0;
        if (ShortDecimal(start, at_, f)) {
            node.kind_ = JsonTapeNode::Kind::Float;
            node.f_ = f;
            return true;
        }
        auto [end, ec] = std::from_chars(start, at_, f);
        // Out of a float's range is kept as an infinity or a zero, or refused, by the tree's rules.
        if (ec != std::errc() || end != at_) return false;
        node.kind_ = JsonTapeNode::Kind::Float;
        node.f_ = f;
        return true;
    }
    // Integers that might not fit 64 bits are the tree's: it reads them as floats.
    std::size_t count = static_cast<std::size_t>(intEnd - digits);
    // Nineteen nines are still below 2^64, but a signed value is sure to fit only up to eighteen
    // digits.
    if (count > (negative ? 18u : 19u)) return false;
    std::uint64_t v = 0;
    for (const char* p = digits; p != intEnd; ++p)
        v = v * 10 + static_cast<std::uint64_t>(*p - '0');
    if (negative) {
        node.kind_ = JsonTapeNode::Kind::Integer;
        // Stored as the signed value's bits, so get as std::int64_t casts them back: -5 is kept as
        // 0xFFFFFFFFFFFFFFFB.
        node.u_ = static_cast<std::uint64_t>(-static_cast<std::int64_t>(v));
    } else {
        node.kind_ = JsonTapeNode::Kind::Unsigned;
        node.u_ = v;
    }
    return true;
}

} // namespace Velmora::Platform
