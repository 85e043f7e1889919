#include "platform/io/JsonRecord.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace Velmora::Platform {

namespace {

// The lexer of this type reads every number without overflow for any float input; the value
// that lands in the tree is converted from the number's own text, never through a wider type.
using WideJson = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool, std::int64_t,
                                      std::uint64_t, long double>;

float ParseFloat(long double wide, const std::string& token) {
    char small[64]; // most numbers fit, so no copy is allocated for them
    std::string large;
    char* text = small;
    if (token.size() > sizeof small) {
        large = token;
        text = large.data();
    } else {
        std::copy(token.begin(), token.end(), small);
    }
    for (std::size_t i = 0; i < token.size(); ++i) { // the lexer writes the locale's decimal point
        char& c = text[i];
        if (!((c >= '0' && c <= '9') || c == '-' || c == '+' || c == 'e' || c == 'E')) c = '.';
    }
    float f = 0;
    auto [end, ec] = std::from_chars(text, text + token.size(), f);
    (void)end;
    if (ec == std::errc::result_out_of_range) {
        bool huge = std::fabs(wide) > 1.0L;
        f = huge ? std::numeric_limits<float>::infinity() : 0.0f;
        if (std::signbit(wide)) f = -f;
    } else if (ec != std::errc()) {
        f = static_cast<float>(wide);
    }
    return f;
}

// Builds the float tree from parse events; only the innermost open container ever grows, so the
// pointers kept to the open ones stay valid.
class TreeBuilder {
  public:
    using number_integer_t = WideJson::number_integer_t;
    using number_unsigned_t = WideJson::number_unsigned_t;
    using number_float_t = WideJson::number_float_t;
    using string_t = WideJson::string_t;
    using binary_t = WideJson::binary_t;

    explicit TreeBuilder(Json& root) : root_(root) {}

    bool null() { return Put(nullptr); }
    bool boolean(bool v) { return Put(v); }
    bool number_integer(number_integer_t v) { return Put(v); }
    bool number_unsigned(number_unsigned_t v) { return Put(v); }
    bool number_float(number_float_t v, const string_t& s) { return Put(ParseFloat(v, s)); }
    bool string(string_t& v) { return Put(std::move(v)); }
    bool binary(binary_t&) { return Put(nullptr); }
    bool start_object(std::size_t) { return Open(Json::object()); }
    bool key(string_t& k) {
        // A repeated key keeps its first place and takes the later value, as operator[] would.
        slot_ = &open_.back()->get_ref<Json::object_t&>().emplace(std::move(k), nullptr).first->second;
        return true;
    }
    bool end_object() { return Close(); }
    bool start_array(std::size_t) { return Open(Json::array()); }
    bool end_array() { return Close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        error_ = e.what();
        return false;
    }

    const std::string& Error() const { return error_; }

  private:
    Json* Slot() {
        if (open_.empty()) return &root_;
        Json& top = *open_.back();
        if (top.is_array()) {
            top.push_back(nullptr);
            return &top.back();
        }
        return slot_;
    }
    bool Put(Json v) {
        *Slot() = std::move(v);
        return true;
    }
    bool Open(Json empty) {
        Json* s = Slot();
        *s = std::move(empty);
        open_.push_back(s);
        return true;
    }
    bool Close() {
        open_.pop_back();
        return true;
    }

    Json& root_;
    std::vector<Json*> open_;
    Json* slot_ = nullptr;
    std::string error_;
};

} // namespace

namespace {
thread_local JsonTape ThreadTape;
thread_local bool ThreadTapeBusy = false;
// A thread keeps the nodes of a document up to this size (a large store's manifest) for its next read.
constexpr std::size_t KeptTapeBytes = 8u << 20;
} // namespace

JsonRecord::TapeLease::TapeLease() : tape_(&ThreadTape), own_(ThreadTapeBusy) {
    if (own_)
        tape_ = new JsonTape;
    else
        ThreadTapeBusy = true;
}

JsonRecord::TapeLease::~TapeLease() {
    if (own_) {
        delete tape_;
        return;
    }
    if (tape_->HeldBytes() > KeptTapeBytes) tape_->Release();
    ThreadTapeBusy = false;
}

Result<Json> JsonRecord::ParseObject(std::string_view text) {
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return Json();
    Json doc;
    TreeBuilder builder(doc);
    bool ok = false;
    try {
        ok = WideJson::sax_parse(text.begin(), text.end(), &builder);
    } catch (const std::exception& e) { // allocation failure; parse errors come back as events
        return Fail(e.what());
    }
    if (!ok) return Fail(builder.Error().empty() ? "unparsable JSON" : builder.Error());
    if (!doc.is_null() && !doc.is_object()) return Fail(NotAnObject);
    return doc;
}

std::string JsonRecord::Dump(const Json& j, Style style) {
    return j.dump(style == Style::Indented ? 4 : -1, ' ', false, nlohmann::detail::error_handler_t::replace);
}

} // namespace Velmora::Platform
