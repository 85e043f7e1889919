#pragma once
#include <list>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/Object.h"

namespace Velmora::Data {

// A small map from layer code to V that keeps insertion order and stable addresses (an avatar has
// a few dozen layers, so a linear search is the fast choice). Codes compare exactly or ignoring
// ASCII case, chosen per map.
template <class V> class LayerMap {
  public:
    using Entry = std::pair<std::string, V>;

    explicit LayerMap(bool ignoreCase = false) : ignoreCase_(ignoreCase) {}

    V* Find(std::string_view key) {
        for (auto& e : entries_)
            if (Same(e.first, key)) return &e.second;
        return nullptr;
    }
    const V* Find(std::string_view key) const { return const_cast<LayerMap*>(this)->Find(key); }
    bool Contains(std::string_view key) const { return Find(key) != nullptr; }

    // The entry under key, replaced by value; new keys go last.
    V& Set(std::string_view key, V value) {
        if (V* v = Find(key)) {
            *v = std::move(value);
            return *v;
        }
        entries_.emplace_back(std::string(key), std::move(value));
        return entries_.back().second;
    }
    bool Remove(std::string_view key) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (Same(it->first, key)) {
                entries_.erase(it);
                return true;
            }
        return false;
    }
    void Clear() { entries_.clear(); }
    std::size_t Size() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }

    auto begin() { return entries_.begin(); }
    auto end() { return entries_.end(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

  private:
    bool Same(std::string_view a, std::string_view b) const {
        return ignoreCase_ ? Platform::NamesEqual(a, b, Platform::NameMatch::IgnoreAsciiCase) : a == b;
    }
    std::list<Entry> entries_;
    bool ignoreCase_;
};

} // namespace Velmora::Data
