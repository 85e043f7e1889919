#pragma once
#include <cstddef>
#include <functional>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/core/Ascii.h"

namespace Velmora::Platform {

// String keys compared ignoring ASCII case (other bytes exactly).
struct IgnoreAsciiCaseHash {
    std::size_t operator()(std::string_view s) const {
        std::size_t h = 1469598103934665603ull;
        for (unsigned char c : s) {
            h = (h ^ AsciiLower(c)) * 1099511628211ull;
        }
        return h;
    }
};
struct IgnoreAsciiCaseEqual {
    bool operator()(std::string_view a, std::string_view b) const {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
        }
        return true;
    }
};

// A map that iterates in insertion order; erasing keeps the order of the rest, and replacing a
// value keeps its place. The first spelling of a key is the one kept.
template <class K, class V, class Hash = std::hash<K>, class Eq = std::equal_to<K>> class OrderedMap {
  public:
    using Entry = std::pair<const K, V>;
    using iterator = typename std::list<Entry>::iterator;
    using const_iterator = typename std::list<Entry>::const_iterator;

    OrderedMap() = default;
    OrderedMap(const OrderedMap& o) {
        for (const Entry& e : o)
            TryAdd(e.first, e.second);
    }
    OrderedMap& operator=(const OrderedMap& o) {
        if (this != &o) {
            Clear();
            for (const Entry& e : o)
                TryAdd(e.first, e.second);
        }
        return *this;
    }
    OrderedMap(OrderedMap&&) noexcept = default;
    OrderedMap& operator=(OrderedMap&&) noexcept = default;

    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    std::size_t Size() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }
    void Clear() {
        index_.clear();
        entries_.clear();
    }

    bool Contains(const K& key) const { return index_.count(key) != 0; }
    V* Find(const K& key) {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &it->second->second;
    }
    const V* Find(const K& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &it->second->second;
    }
    // Adds at the end; false (and nothing changes) when the key is present.
    bool TryAdd(K key, V value) {
        if (Contains(key)) return false;
        entries_.emplace_back(key, std::move(value));
        index_.emplace(std::move(key), std::prev(entries_.end()));
        return true;
    }
    // Replaces the value in place, or adds at the end.
    void Set(K key, V value) {
        if (V* v = Find(key))
            *v = std::move(value);
        else
            TryAdd(std::move(key), std::move(value));
    }
    // The value, added with its default at the end when missing.
    V& operator[](const K& key) {
        if (V* v = Find(key)) return *v;
        TryAdd(key, V{});
        return entries_.back().second;
    }
    bool Erase(const K& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return false;
        entries_.erase(it->second);
        index_.erase(it);
        return true;
    }

  private:
    std::list<Entry> entries_;
    std::unordered_map<K, iterator, Hash, Eq> index_;
};

template <class V>
using OrderedMapIgnoreCase = OrderedMap<std::string, V, IgnoreAsciiCaseHash, IgnoreAsciiCaseEqual>;

} // namespace Velmora::Platform
