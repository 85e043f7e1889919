#include "platform/core/Handle.h"

#include <vector>

namespace Velmora::Platform {

namespace {
struct Slot {
    Tracked* ptr = nullptr;
    std::uint32_t generation = 1;
};
struct Table {
    std::vector<Slot> slots{Slot{}}; // slot 0 is never used, so id 0 is none
    std::vector<std::uint32_t> free;
};
// One for the process, so an id is never handed out twice, not even by a later engine. Every
// engine makes it first (Engine's constructor resolves an id), so it outlives them all.
Table& TheTable() {
    static Table t;
    return t;
}
} // namespace

Tracked::Tracked() {
    Table& t = TheTable();
    std::uint32_t index;
    if (!t.free.empty()) {
        index = t.free.back();
        t.free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(t.slots.size());
        t.slots.push_back({});
    }
    t.slots[index].ptr = this;
    id_ = (static_cast<std::uint64_t>(t.slots[index].generation) << 32) | index;
}

Tracked::~Tracked() {
    Table& t = TheTable();
    auto index = static_cast<std::uint32_t>(id_ & 0xffffffffu);
    Slot& s = t.slots[index];
    s.ptr = nullptr;
    // A slot whose generation would wrap is retired, so no id is ever handed out twice.
    if (++s.generation != 0) t.free.push_back(index);
}

Tracked* Tracked::Resolve(std::uint64_t id) {
    if (id == 0) return nullptr;
    Table& t = TheTable();
    auto index = static_cast<std::uint32_t>(id & 0xffffffffu);
    if (index >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[index];
    return s.generation == static_cast<std::uint32_t>(id >> 32) ? s.ptr : nullptr;
}

} // namespace Velmora::Platform
