#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Velmora::Platform {

// One value of a JsonTape. A container's elements follow it on the tape (an object's as key,
// value, key, value...), so a whole document is one array and reading it allocates nothing per
// value. The queries are named as the tree's are, so one field reader serves both.
class JsonTapeNode {
  public:
    enum class Kind : std::uint8_t { Null, Boolean, Integer, Unsigned, Float, String, Array, Object };

    bool is_null() const { return kind_ == Kind::Null; }
    bool is_boolean() const { return kind_ == Kind::Boolean; }
    bool is_number() const {
        return kind_ == Kind::Integer || kind_ == Kind::Unsigned || kind_ == Kind::Float;
    }
    // Signed or unsigned, as the tree counts them.
    bool is_number_integer() const { return kind_ == Kind::Integer || kind_ == Kind::Unsigned; }
    bool is_number_unsigned() const { return kind_ == Kind::Unsigned; }
    bool is_number_float() const { return kind_ == Kind::Float; }
    bool is_string() const { return kind_ == Kind::String; }
    bool is_array() const { return kind_ == Kind::Array; }
    bool is_object() const { return kind_ == Kind::Object; }

    // The tree's conversions: an integer asked for as the other signedness is cast, not checked.
    template <class T> T get() const {
        if constexpr (std::is_same_v<T, bool>)
            return u_ != 0;
        else if constexpr (std::is_same_v<T, std::int64_t>)
            return static_cast<std::int64_t>(u_);
        else if constexpr (std::is_same_v<T, std::uint64_t>)
            return u_;
        else if constexpr (std::is_same_v<T, float>)
            return f_;
        else if constexpr (std::is_same_v<T, std::string>)
            return std::string(text_, size_);
        else
            static_assert(sizeof(T) == 0, "no such value on a tape");
    }
    std::string_view Text() const { return {text_, size_}; }

    // Elements of an array, members of an object.
    std::size_t size() const { return size_; }
    class Iterator {
      public:
        explicit Iterator(const JsonTapeNode* at) : at_(at) {}
        const JsonTapeNode& operator*() const { return *at_; }
        Iterator& operator++() {
            at_ += at_->span_;
            return *this;
        }
        bool operator!=(const Iterator& o) const { return at_ != o.at_; }

      private:
        const JsonTapeNode* at_;
    };
    // An array's elements (an object's keys and values alternate).
    Iterator begin() const { return Iterator(this + 1); }
    Iterator end() const { return Iterator(this + span_); }

    // The value of an object's member, the last one where a key repeats (as the tree keeps it).
    // `hint` is where the member after the last one found starts; records are written in field
    // order, so that is tried first.
    const JsonTapeNode* Member(std::string_view key, std::size_t& hint) const;
    const JsonTapeNode* Member(std::string_view key) const {
        std::size_t hint = 0;
        return Member(key, hint);
    }
    // Each member's key, in text order.
    template <class F> void ForEachKey(F&& f) const {
        for (const JsonTapeNode* k = this + 1; k < this + span_; k += 1 + k[1].span_)
            f(k->Text());
    }

  private:
    friend class JsonTape;
    union {
        std::uint64_t u_ = 0; // an integer's bits, a boolean; for an object, whether a key may repeat
        const char* text_;    // a string's bytes, in the document or the tape's own buffer
        float f_;
    };
    std::uint32_t size_ = 0; // a string's length, a container's element or member count
    std::uint32_t span_ = 1; // nodes in this value, itself included: the next value follows them
    Kind kind_ = Kind::Null;
};

// A JSON document read into nodes. Parse reads documents whose root is an object; it gives no
// root for anything else, and for what it does not read the way the tree's parser does (broken
// text, numbers a float cannot hold, very deep nesting...), so the caller can hand those to that
// parser, whose answer, value or error text, stands.
class JsonTape {
  public:
    const JsonTapeNode* Parse(std::string_view text);
    // What the tape keeps between parses, and letting it go.
    std::size_t HeldBytes() const { return nodes_.capacity() * sizeof(JsonTapeNode) + unescaped_.capacity(); }
    void Release() {
        std::vector<JsonTapeNode>().swap(nodes_);
        used_ = 0;
        std::string().swap(unescaped_);
    }

  private:
    bool Value(int depth);
    bool Object(int depth);
    bool Array(int depth);
    // A container's elements up to its closing bracket, each read by `element`, counted.
    template <class F> bool Elements(char close, std::uint32_t& count, F&& element);
    void Close(std::size_t self, JsonTapeNode::Kind kind, std::uint32_t count);
    bool String(JsonTapeNode& node);
    bool Number(JsonTapeNode& node);
    bool Escaped(JsonTapeNode& node, const char* start);
    bool Literal(std::string_view word);
    void SkipSpace();
    std::size_t Add() {
        if (used_ == nodes_.size()) Grow();
        nodes_[used_] = JsonTapeNode();
        return used_++;
    }
    void Grow();

    std::vector<JsonTapeNode> nodes_; // grown, never shrunk between parses: only the used ones count
    std::size_t used_ = 0;
    std::string unescaped_; // strings with escapes, reserved whole so their pointers stay put
    const char* at_ = nullptr;
    const char* end_ = nullptr;
};

} // namespace Velmora::Platform
