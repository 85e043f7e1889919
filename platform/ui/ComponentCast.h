#pragma once
#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <unordered_map>

#include "platform/core/Component.h"

namespace Velmora::Platform {

// dynamic_cast for the UI's per-frame walks, which ask the same few questions of every
// component of a large tree each frame. The answer depends only on the component's concrete
// type (where T sits inside it is fixed per type), so it is worked out once per type and then
// read from a table. Works for mixins too. Main thread only.
template <class T> T* ComponentAs(Component* c) {
    if (!c) return nullptr;
    constexpr std::ptrdiff_t NotA = PTRDIFF_MIN;
    static std::unordered_map<const std::type_info*, std::ptrdiff_t> offsets;
    auto [it, added] = offsets.try_emplace(&typeid(*c), NotA);
    if (added)
        if (T* t = dynamic_cast<T*>(c)) it->second = reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c);
    if (it->second == NotA) return nullptr;
    return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + it->second);
}

template <class T> const T* ComponentAs(const Component* c) {
    return ComponentAs<T>(const_cast<Component*>(c));
}

} // namespace Velmora::Platform
