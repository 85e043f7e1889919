/*
 * Turns parsed JSON nodes into checked field values, and a value's position into text for problem
 * messages. A record's VisitFields asks the reader for each key; Find locates the node, and the
 * number readers check it before storing. A failed check appends one message through Fail and
 * leaves the output untouched, so reading goes on with the next field. The same code serves the
 * Json tree and the JsonTapeNode form.
 */
#include "platform/core/Fields.h"

#include <algorithm>

#include "platform/core/JsonTape.h"

namespace Velmora::Platform {

// Builds the path by recursing to the root through parent_. The places are linked by raw pointers,
// so each parent must still be alive here. Root "items", then Index(3), Key("sprite") and
// Member("w") give "items[3].sprite.w".
std::string FieldPlace::Text() const {
    switch (kind_) {
    case Kind::Root:
        return *root_;
    case Kind::Key: {
        std::string base = parent_->Text();
        return base.empty() ? std::string(key_) : base + "." + std::string(key_);
    }
    case Kind::Member:
        return parent_->Text() + "." + std::string(key_);
    case Kind::Index:
        return parent_->Text() + "[" + std::to_string(index_) + "]";
    }
    return {};
}

template <class Node> const Node* BasicFieldReader<Node>::Find(std::string_view key) {
    if constexpr (!Tree) {
        return in_.Member(key, next_);
    } else {
        if (!in_.is_object()) return nullptr;
        const Json::object_t& members = in_.template get_ref<const Json::object_t&>();
        auto first = members.begin();
        // The tree's object is a vector of pairs in document order, so the expected entry is one
        // index away. Fields read in document order cost one comparison each.
        if (next_ < members.size() && first[next_].first == key) return &first[next_++].second;
        for (std::size_t i = 0; i < members.size(); ++i) // the parser keeps one entry per key
            if (first[i].first == key) {
                // The hint moves past the entry found, even backwards. A key that is absent leaves
                // it alone, so an optional field missing from the document doesn't spoil the guess
                // for the one after it.
                next_ = i + 1;
                return &first[i].second;
            }
        return nullptr;
    }
}

// Numbers arrive as signed, unsigned or (single-precision) float; each is range-checked before
// any conversion, so no value wraps round or converts out of range.
template <class Node>
bool BasicFieldReader<Node>::ReadInteger(const Node& j, std::int64_t& out, std::int64_t min, std::int64_t max,
                                         const FieldPlace& place) {
    std::int64_t i;
    // Unsigned is tested first because Json's is_number_integer is also true for unsigned values;
    // a value above INT64_MAX would otherwise turn negative in the signed read.
    if (j.is_number_unsigned()) {
        std::uint64_t u = j.template get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(INT64_MAX)) {
            Fail(place, "integer out of range");
            return false;
        }
        i = static_cast<std::int64_t>(u);
    } else if (j.is_number_integer()) {
        i = j.template get<std::int64_t>();
    } else if (j.is_number_float()) {
        double d = j.template get<float>();
        // Whole floats count as integers: 3.0 reads as 3, while 2.5 is refused.
        if (!std::isfinite(d) || d != std::floor(d)) {
            Fail(place, "expected an integer");
            return false;
        }
        // The bounds are -2^63, which fits, and 2^63, which does not, hence < on one side and >=
        // on the other. Both are exact as doubles, whereas INT64_MAX would round up to 2^63.
        if (d < -9223372036854775808.0 || d >= 9223372036854775808.0) {
            Fail(place, "integer out of range");
            return false;
        }
        i = static_cast<std::int64_t>(d);
    } else {
        Fail(place, "expected an integer");
        return false;
    }
    if (i < min || i > max) {
        Fail(place, "integer out of range");
        return false;
    }
    out = i;
    return true;
}

// The unsigned twin of ReadInteger, needed for values above INT64_MAX. The caller passes the field
// type's own maximum, so 256 for an 8-bit field is reported rather than stored as 0.
template <class Node>
bool BasicFieldReader<Node>::ReadUnsigned(const Node& j, std::uint64_t& out, std::uint64_t max,
                                          const FieldPlace& place) {
    std::uint64_t u;
    if (j.is_number_unsigned()) {
        u = j.template get<std::uint64_t>();
    } else if (j.is_number_integer()) {
        std::int64_t i = j.template get<std::int64_t>();
        if (i < 0) {
            Fail(place, "integer out of range");
            return false;
        }
        u = static_cast<std::uint64_t>(i);
    } else if (j.is_number_float()) {
        double d = j.template get<float>();
        if (!std::isfinite(d) || d != std::floor(d)) {
            Fail(place, "expected an integer");
            return false;
        }
        // 2^64 is the first value that does not fit; converting it or a negative whole number
        // would be undefined.
        if (d < 0 || d >= 18446744073709551616.0) {
            Fail(place, "integer out of range");
            return false;
        }
        u = static_cast<std::uint64_t>(d);
    } else {
        Fail(place, "expected an integer");
        return false;
    }
    if (u > max) {
        Fail(place, "integer out of range");
        return false;
    }
    out = u;
    return true;
}

template <class Node>
bool BasicFieldReader<Node>::ReadFloat(const Node& j, float& out, const FieldPlace& place) {
    if (!j.is_number()) {
        Fail(place, "expected a number");
        return false;
    }
    // Integers are accepted for float fields but round to the nearest float: 16777217 becomes
    // 16777216.
    float f = j.is_number_float()      ? j.template get<float>()
              : j.is_number_unsigned() ? static_cast<float>(j.template get<std::uint64_t>())
                                       : static_cast<float>(j.template get<std::int64_t>());
    if (!std::isfinite(f)) {
        Fail(place, "not a finite number");
        return false;
    }
    out = f;
    return true;
}

// Reads a small group of floats from an object by key or from an array by position. keys and
// fields must match in length and order. Each float stands alone: a bad one is reported and keeps
// its value while the others are still set.
template <class Node>
void BasicFieldReader<Node>::ReadFloats(const Node& j, const FieldPlace& place,
                                        std::initializer_list<const char*> keys,
                                        std::initializer_list<float*> fields, std::size_t minArray) {
    auto field = fields.begin();
    if (j.is_object()) {
        for (const char* k : keys) {
            const Node* member = nullptr;
            if constexpr (Tree) {
                auto it = j.find(k);
                if (it != j.end()) member = &*it;
            } else {
                member = j.Member(k);
            }
            if (member) {
                float f;
                FieldPlace at = place.Member(k);
                if (ReadFloat(*member, f, at)) **field = f;
            }
            // Advances for absent keys too, keeping field in step with k; an absent key is no
            // problem and leaves its float as it was.
            ++field;
        }
    } else if (j.is_array() && j.size() >= minArray && j.size() <= fields.size()) {
        std::size_t i = 0;
        for (const Node& e : j) {
            float f;
            FieldPlace at = place.Index(i++);
            if (ReadFloat(e, f, at)) **field = f;
            ++field;
        }
    } else {
        Fail(place, "expected an object with " + std::string(*keys.begin()) + "...");
    }
}

// The member templates above are defined only in this source file, so these instantiations provide
// them to the rest of the program; another node type would need its own line here.
template class BasicFieldReader<Json>;
template class BasicFieldReader<JsonTapeNode>;

} // namespace Velmora::Platform
