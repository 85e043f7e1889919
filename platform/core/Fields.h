#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Asset.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace Velmora::Platform {

class Object;
class Component;

// The JSON value type of scenes and records: objects keep insertion order (records write their
// keys in field order) and numbers are single-precision floats, so every float field reads back
// bit-exact.
using Json = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool, std::int64_t,
                                  std::uint64_t, float>;

// The one field-description mechanism. A record or component lists its fields in declaration
// order:
//     template <class V> void VisitFields(V& v) { v("layerName", layerName); v("r", r); }
// FieldWriter and FieldReader are the two visitors; scenes, clones and JSON records all use them.

class FieldWriter;
class JsonTapeNode;
template <class Node> class BasicFieldReader;
// Reads a tree; JSON records read their parsed text's nodes (JsonTape) through the same rules.
using FieldReader = BasicFieldReader<Json>;

// A component type's registered name (scene files use it), else the compiler's name for it.
std::string ComponentTypeName(std::type_index type);
template <class T>
concept FieldRecord = requires(T& t, FieldWriter& w, FieldReader& r) {
    t.VisitFields(w);
    t.VisitFields(r);
};

template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T> struct IsHandle : std::false_type {};
template <class T> struct IsHandle<Handle<T>> : std::true_type {};

// How object and component references are written (scene clones write ids).
class RefWriter {
  public:
    virtual ~RefWriter() = default;
    virtual Json WriteRef(const Tracked* target) = 0;
};

// How they are read: resolution is deferred until every object exists.
class RefResolver {
  public:
    virtual ~RefResolver() = default;
    // assign(object, error) binds the field; it returns false (with error set) when the object
    // does not fit the field.
    virtual void Defer(const Json& ref, std::string place,
                       std::function<bool(Object*, std::string&)> assign) = 0;
    // Clones hand references over as ids of live things (remapped into the copy); scene files
    // and records never do, so a number there is refused like any other wrong value.
    virtual bool TakesIds() const { return false; }
    virtual Tracked* ResolveId(std::uint64_t id) { return Tracked::Resolve(id); }
};

class FieldWriter {
  public:
    explicit FieldWriter(Json& out, RefWriter* refs = nullptr) : out_(out), refs_(refs) {
        if (!out_.is_object()) out_ = Json::object();
    }

    template <class T> void operator()(std::string_view key, const T& value) {
        Json j;
        if (Write(j, value)) out_[std::string(key)] = std::move(j);
    }

    template <class T> bool Write(Json& j, const T& v) {
        if constexpr (std::is_same_v<T, bool>) {
            j = v;
        } else if constexpr (std::is_enum_v<T>) {
            j = static_cast<std::int64_t>(v);
        } else if constexpr (std::is_integral_v<T>) {
            if constexpr (std::is_signed_v<T>)
                j = static_cast<std::int64_t>(v);
            else
                j = static_cast<std::uint64_t>(v);
        } else if constexpr (std::is_floating_point_v<T>) {
            if (!std::isfinite(v)) return false; // never written: the reader keeps its default
            j = static_cast<float>(v);
        } else if constexpr (std::is_same_v<T, std::string>) {
            j = v;
        } else if constexpr (std::is_same_v<T, Vector2>) {
            if (!std::isfinite(v.x) || !std::isfinite(v.y)) return false;
            j = Json{{"x", v.x}, {"y", v.y}};
        } else if constexpr (std::is_same_v<T, Color>) {
            if (!std::isfinite(v.r) || !std::isfinite(v.g) || !std::isfinite(v.b) || !std::isfinite(v.a))
                return false;
            j = Json{{"r", v.r}, {"g", v.g}, {"b", v.b}, {"a", v.a}};
        } else if constexpr (std::is_same_v<T, Rect>) {
            j = Json{{"x", v.x}, {"y", v.y}, {"width", v.width}, {"height", v.height}};
        } else if constexpr (IsVector<T>::value) {
            j = Json::array();
            for (const auto& e : v) {
                Json je;
                if (Write(je, e)) j.push_back(std::move(je));
            }
        } else if constexpr (IsHandle<T>::value) {
            using U = std::remove_cvref_t<decltype(*v.Get())>;
            const Tracked* t = v.Get();
            if (!t) {
                j = nullptr;
            } else if constexpr (std::is_base_of_v<Asset, U>) {
                const Asset* a = v.Get();
                if (refs_)
                    j = refs_->WriteRef(a);
                else if (!a->ResourcePath().empty())
                    j = a->ResourcePath();
                else
                    return false;
            } else {
                if (!refs_) return false;
                j = refs_->WriteRef(t);
            }
        } else {
            static_assert(FieldRecord<T>, "field type has no JSON form");
            FieldWriter w(j, refs_);
            const_cast<T&>(v).VisitFields(w);
        }
        return true;
    }

  private:
    Json& out_;
    RefWriter* refs_;
};

// Where a value sits in a document ("items[3].sprite.w"), made into text only for a problem: a
// record of many fields reads without building a name for each.
class FieldPlace {
  public:
    explicit FieldPlace(const std::string& root) : root_(&root) {}
    // A field: its key alone under an empty place.
    FieldPlace Key(std::string_view key) const { return {this, Kind::Key, key, 0}; }
    // A member of a value read as one (a vector's "x"): always after a dot.
    FieldPlace Member(std::string_view key) const { return {this, Kind::Member, key, 0}; }
    FieldPlace Index(std::size_t i) const { return {this, Kind::Index, {}, i}; }
    std::string Text() const;

  private:
    enum class Kind { Root, Key, Member, Index };
    FieldPlace(const FieldPlace* parent, Kind kind, std::string_view key, std::size_t index)
        : parent_(parent), kind_(kind), key_(key), index_(index) {}
    const std::string* root_ = nullptr;
    const FieldPlace* parent_ = nullptr;
    Kind kind_ = Kind::Root;
    std::string_view key_;
    std::size_t index_ = 0;
};

template <class Node> class BasicFieldReader {
    static constexpr bool Tree = std::is_same_v<Node, Json>;

  public:
    // Problems are appended to errors as "place: what"; the field keeps its value.
    BasicFieldReader(const Node& in, std::vector<std::string>& errors, std::string place = {},
                     RefResolver* refs = nullptr)
        : in_(in), errors_(errors), place_(std::move(place)), refs_(refs) {}
    BasicFieldReader(const BasicFieldReader&) = delete;
    BasicFieldReader& operator=(const BasicFieldReader&) = delete;

    template <class T> void operator()(std::string_view key, T& value) {
        if constexpr (Tree) visited_.emplace_back(key);
        const Node* j = Find(key);
        if (!j) return;
        FieldPlace root(place_);
        const FieldPlace& here = parent_ ? *parent_ : root;
        FieldPlace at = here.Key(key);
        Read(*j, value, at);
    }

    // Keys of the object that no field took (scene files treat them as mistakes).
    template <class N = Node>
    std::vector<std::string> UnknownKeys(std::initializer_list<std::string_view> also = {}) const
        requires(std::is_same_v<N, Json>) {
        std::vector<std::string> out;
        if (!in_.is_object()) return out;
        for (auto it = in_.begin(); it != in_.end(); ++it) {
            const std::string& k = it.key();
            bool known = std::find(visited_.begin(), visited_.end(), k) != visited_.end() ||
                         std::find(also.begin(), also.end(), std::string_view(k)) != also.end();
            if (!known) out.push_back(k);
        }
        return out;
    }

    template <class T> void Read(const Node& j, T& v, const FieldPlace& place) {
        if constexpr (std::is_same_v<T, bool>) {
            if (j.is_boolean())
                v = j.template get<bool>();
            else if (j.is_number_integer() &&
                     (j.template get<std::int64_t>() == 0 || j.template get<std::int64_t>() == 1))
                v = j.template get<std::int64_t>() == 1;
            else
                Fail(place, "expected true or false");
        } else if constexpr (std::is_enum_v<T>) {
            std::int64_t i;
            if (ReadInteger(j, i, INT32_MIN, INT32_MAX, place)) v = static_cast<T>(i);
        } else if constexpr (std::is_integral_v<T> && std::is_unsigned_v<T>) {
            std::uint64_t u;
            if (ReadUnsigned(j, u, std::numeric_limits<T>::max(), place)) v = static_cast<T>(u);
        } else if constexpr (std::is_integral_v<T>) {
            std::int64_t i;
            if (ReadInteger(j, i, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), place))
                v = static_cast<T>(i);
        } else if constexpr (std::is_floating_point_v<T>) {
            float f;
            if (ReadFloat(j, f, place)) v = f;
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (j.is_string())
                v = j.template get<std::string>();
            else
                Fail(place, "expected a string");
        } else if constexpr (std::is_same_v<T, Vector2>) {
            ReadFloats(j, place, {"x", "y"}, {&v.x, &v.y}, 2);
        } else if constexpr (std::is_same_v<T, Color>) {
            ReadFloats(j, place, {"r", "g", "b", "a"}, {&v.r, &v.g, &v.b, &v.a}, 3);
        } else if constexpr (std::is_same_v<T, Rect>) {
            ReadFloats(j, place, {"x", "y", "width", "height"}, {&v.x, &v.y, &v.width, &v.height}, 4);
        } else if constexpr (IsVector<T>::value) {
            if (!j.is_array()) {
                Fail(place, "expected a list");
                return;
            }
            T out;
            out.reserve(j.size());
            std::size_t i = 0;
            for (const Node& e : j) {
                out.emplace_back();
                FieldPlace at = place.Index(i++);
                Read(e, out.back(), at);
            }
            v = std::move(out);
        } else if constexpr (IsHandle<T>::value) {
            ReadHandle(j, v, place);
        } else {
            static_assert(FieldRecord<T>, "field type has no JSON form");
            if (!j.is_object()) {
                Fail(place, "expected an object");
                return;
            }
            BasicFieldReader r(j, errors_, place, refs_);
            v.VisitFields(r);
        }
    }

  private:
    // A nested record's reader: its place is its parent's, made into text only for a problem.
    BasicFieldReader(const Node& in, std::vector<std::string>& errors, const FieldPlace& parent,
                     RefResolver* refs)
        : in_(in), errors_(errors), refs_(refs), parent_(&parent) {}

    // Records write their keys in field order, so the key after the last one found is tried first.
    const Node* Find(std::string_view key);
    void Fail(const FieldPlace& place, std::string_view what) {
        errors_.push_back(place.Text() + ": " + std::string(what));
    }
    bool ReadInteger(const Node& j, std::int64_t& out, std::int64_t min, std::int64_t max,
                     const FieldPlace& place);
    bool ReadUnsigned(const Node& j, std::uint64_t& out, std::uint64_t max, const FieldPlace& place);
    bool ReadFloat(const Node& j, float& out, const FieldPlace& place);
    void ReadFloats(const Node& j, const FieldPlace& place, std::initializer_list<const char*> keys,
                    std::initializer_list<float*> fields, std::size_t minArray);

    template <class U> void ReadHandle(const Node& j, Handle<U>& h, const FieldPlace& place) {
        if (j.is_null()) {
            h = Handle<U>();
            return;
        }
        if (j.is_number_unsigned() && refs_ && refs_->TakesIds()) { // a clone's reference
            h = Handle<U>(dynamic_cast<U*>(refs_->ResolveId(j.template get<std::uint64_t>())));
            return;
        }
        if constexpr (std::is_base_of_v<Asset, U>) {
            if (!j.is_string()) {
                Fail(place, "expected a resource path");
                return;
            }
            std::string path = j.template get<std::string>();
            Asset* a = AssetLoaders::Load(std::type_index(typeid(U)), path);
            U* typed = dynamic_cast<U*>(a);
            if (!typed) {
                Fail(place, "missing resource \"" + path + "\"");
                return;
            }
            h = Handle<U>(typed);
        } else if constexpr (!Tree) { // only scenes and clones resolve references
            Fail(place, "object references are not allowed here");
        } else {
            if (!refs_) {
                Fail(place, "object references are not allowed here");
                return;
            }
            Handle<U>* target = &h;
            refs_->Defer(j, place.Text(), [target](Object* o, std::string& err) -> bool {
                if constexpr (std::is_same_v<U, Object>) {
                    *target = Handle<Object>(o);
                    return true;
                } else {
                    U* c = o ? o->template GetComponent<U>() : nullptr;
                    if (o && !c) {
                        err = "object \"" + o->Name() + "\" has no " + ComponentTypeName(typeid(U));
                        return false;
                    }
                    *target = Handle<U>(c);
                    return true;
                }
            });
        }
    }

    const Node& in_;
    std::vector<std::string>& errors_;
    std::string place_;
    RefResolver* refs_;
    const FieldPlace* parent_ = nullptr;
    std::size_t next_ = 0;
    std::vector<std::string> visited_;
};

} // namespace Velmora::Platform
