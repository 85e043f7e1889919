/*
 * A thin set over OrderedMap: keys are stored as the map's keys with an empty struct as the value,
 * so order, lookup and the handling of duplicates all come from the map. The set's own part is a
 * read-only iterator that hides the pair and shows just the key.
 */
#pragma once
#include <cstddef>
#include <iterator>
#include <string>

#include "platform/io/OrderedMap.h"

namespace Velmora::Platform {

// A set that iterates in insertion order (see OrderedMap).
template <class K, class Hash = std::hash<K>, class Eq = std::equal_to<K>> class OrderedSet {
    struct Nothing {};
    using Map = OrderedMap<K, Nothing, Hash, Eq>;

  public:
    class const_iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = K;
        using difference_type = std::ptrdiff_t;
        using pointer = const K*;
        using reference = const K&;
        // Forward iterators must be default constructible; such an iterator points into no set
        // until it is assigned.
        const_iterator() = default;
        explicit const_iterator(typename Map::const_iterator it) : it_(it) {}
        // Keys are handed out as const, because changing one in place would leave it filed under
        // its old hash.
        const K& operator*() const { return it_->first; }
        const K* operator->() const { return &it_->first; }
        const_iterator& operator++() {
            ++it_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator old = *this;
            ++it_;
            return old;
        }
        // From C++20 the compiler derives != from this, which a range-based for over the set
        // relies on.
        bool operator==(const const_iterator& o) const { return it_ == o.it_; }

      private:
        typename Map::const_iterator it_;
    };

    const_iterator begin() const { return const_iterator(map_.begin()); }
    const_iterator end() const { return const_iterator(map_.end()); }
    std::size_t Size() const { return map_.Size(); }
    bool Empty() const { return map_.Empty(); }
    void Clear() { map_.Clear(); }
    bool Contains(const K& key) const { return map_.Contains(key); }
    // False when already present.
    bool Add(K key) { return map_.TryAdd(std::move(key), Nothing{}); }
    bool Erase(const K& key) { return map_.Erase(key); }

  private:
    Map map_;
};

using OrderedSetIgnoreCase = OrderedSet<std::string, IgnoreAsciiCaseHash, IgnoreAsciiCaseEqual>;

} // namespace Velmora::Platform
