#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Parallel.h"

using namespace Velmora::Platform;

namespace {
// While armed, allocations on this thread fail from the failFrom-th on: memory running out at a
// chosen point. Other threads, and every other test, allocate as usual.
thread_local int failFrom = -1;
thread_local int allocations = 0;
} // namespace

void* operator new(std::size_t size) {
    if (failFrom >= 0 && allocations++ >= failFrom) throw std::bad_alloc();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Kept out of line: inlined beside a `new`, the compiler sees free() meet new and warns.
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

TEST(Parallel, PartsCoverTheItemsOnceInOrder) {
    struct Case {
        std::size_t items;
        int parts;
    };
    for (Case c : {Case{0, 1}, Case{7, 3}, Case{1920, 8}, Case{5, 8}, Case{100, 1}}) {
        std::size_t expected = 0;
        for (int p = 0; p < c.parts; ++p) {
            std::size_t b = Parallel::Begin(c.items, c.parts, p),
                        e = Parallel::Begin(c.items, c.parts, p + 1);
            EXPECT_EQ(b, expected);
            EXPECT_LE(e - b, c.items / c.parts + 1);
            expected = e;
        }
        EXPECT_EQ(expected, c.items);
    }
    EXPECT_EQ(Parallel::Parts(10, 96), 1);
    EXPECT_EQ(Parallel::Parts(0, 0), 1);
    EXPECT_LE(Parallel::Parts(1'000'000, 1), Parallel::MaxParts);
}

TEST(Parallel, EveryPartRunsAndAnErrorComesBackAfterAllEnd) {
    std::vector<std::atomic<int>> ran(6);
    Parallel::Run(6, [&](int part) { ++ran[part]; });
    for (auto& r : ran)
        EXPECT_EQ(r.load(), 1);

    std::atomic<int> ended{0};
    EXPECT_THROW(Parallel::Run(4,
                               [&](int part) {
                                   ++ended;
                                   if (part == 2) throw std::runtime_error("part 2");
                               }),
                 std::runtime_error);
    EXPECT_EQ(ended.load(), 4);
}

TEST(Parallel, MemoryRunningOutAnywhereInARunNeverEndsTheProgram) {
    // Each of the run's own allocations fails in turn, a thread's start among them: the run either
    // throws bad_alloc before any part has run or runs every part once.
    for (int n = 0; n < 16; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n) + " fails");
        std::vector<std::atomic<int>> ran(4);
        bool threw = false;
        failFrom = n;
        allocations = 0;
        try {
            Parallel::Run(4, [&](int part) { ++ran[part]; });
        } catch (const std::bad_alloc&) {
            threw = true;
        }
        failFrom = -1;
        for (auto& r : ran)
            EXPECT_EQ(r.load(), threw ? 0 : 1);
    }
}
