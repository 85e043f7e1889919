#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

#include "platform/core/Parallel.h"

using namespace Velmora::Platform;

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
