/*
 * Checks that a handle to a destroyed object reads as none, and goes on doing so when a new object
 * may sit at the same address.
 */
#include <gtest/gtest.h>

#include "platform/core/Handle.h"

using namespace Velmora::Platform;

namespace {
struct Thing : Tracked {};
} // namespace

TEST(Handle, DestroyedReadsAsNoneAndIdsAreNeverReused) {
    auto* a = new Thing;
    Handle<Thing> ha(a);
    EXPECT_EQ(ha.Get(), a);
    std::uint64_t oldId = a->Id();
    delete a;
    EXPECT_FALSE(ha);
    auto* b = new Thing; // likely takes the same slot
    EXPECT_NE(b->Id(), oldId);
    EXPECT_FALSE(ha);
    EXPECT_EQ(Handle<Thing>(b).Get(), b);
    delete b;
    EXPECT_FALSE(Handle<Thing>());
    // An id that belongs to no live object gives an empty handle.
    EXPECT_FALSE(Handle<Thing>::FromId(0xdeadbeefcafeULL));
}
