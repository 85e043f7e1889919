/*
 * Checks a spring that advances in fixed steps of 1/60 s and carries unused frame time over to the
 * next call. UpdateFixed60 takes the frame time, stiffness, damping and a cap on steps, while
 * Update performs one step directly. The tests of carried time use Counter, whose Value shows how
 * many steps have run.
 */
#include <gtest/gtest.h>

#include "motion/VelmoraSpring.h"

using Velmora::Motion::VelmoraSpring;

namespace {

// With stiffness 0 and damping 1 a spring moving at velocity 1 counts its steps in Value.
VelmoraSpring Counter() {
    VelmoraSpring s(0);
    s.Velocity = 1;
    return s;
}

TEST(VelmoraSpring, FixedStepsFromFrameTime) {
    const float h = 1.0f / 60.0f;
    struct Case {
        const char* what;
        std::vector<float> frames;
        int maxSteps;
        float steps;
    } cases[] = {
        {"zero frame", {0}, 5, 0},
        {"exactly one step", {h}, 5, 1},
        {"two half steps", {h / 2, h / 2}, 5, 1},
        {"first half step alone", {h / 2}, 5, 0},
        {"0.1 s: five now, the rest carried", {0.1f, h}, 5, 7},
        {"0.2 s: five, the rest dropped", {0.2f, 0}, 5, 5},
        {"0.2 s then a step", {0.2f, h}, 5, 6},
        {"no steps allowed", {h, h, h}, 0, 0},
        {"negative cap", {h}, -1, 0},
    };
    for (const Case& c : cases) {
        VelmoraSpring s = Counter();
        for (float f : c.frames)
            s.UpdateFixed60(f, 0, 1, c.maxSteps);
        EXPECT_FLOAT_EQ(s.Value, c.steps) << c.what;
    }
}

TEST(VelmoraSpring, BacklogIsZeroedPastTwoSteps) {
    const float h = 1.0f / 60.0f;
    VelmoraSpring s = Counter();
    // A cap of 0 runs nothing and only stores time; the next call adds no time and spends what was
    // kept.
    s.UpdateFixed60(h * 1.5f, 0, 1, 0); // kept: below 2h
    s.UpdateFixed60(0, 0, 1, 5);
    EXPECT_FLOAT_EQ(s.Value, 1);
    VelmoraSpring t = Counter();
    t.UpdateFixed60(h * 2.5f, 0, 1, 0); // above 2h: dropped at once
    t.UpdateFixed60(0, 0, 1, 5);
    EXPECT_FLOAT_EQ(t.Value, 0);
}

// The pull is (1 - 1.2) × 0.16 = -0.032, damped to -0.02496. That new velocity then moves the
// value to 1.17504.
TEST(VelmoraSpring, StepUsesOldValueAndDampsAfterThePull) {
    VelmoraSpring s(1.2f);
    s.Target = 1;
    s.Update(0.16f, 0.78f);
    EXPECT_FLOAT_EQ(s.Velocity, (0 + (1 - 1.2f) * 0.16f) * 0.78f);
    EXPECT_FLOAT_EQ(s.Value, 1.2f + s.Velocity);
}

TEST(VelmoraSpring, SettleAndReset) {
    VelmoraSpring s(0);
    s.Target = 0.5f;
    EXPECT_FALSE(s.IsSettled(0.5f, 1)); // strictly less
    EXPECT_TRUE(s.IsSettled(0.51f, 1));
    s.Target = 0.001f;
    s.Velocity = 0.002f;
    EXPECT_FALSE(s.IsSettledTight());
    s.Velocity = 0.0019f;
    EXPECT_TRUE(s.IsSettledTight());

    // Writing fields keeps the backlog; Reset clears it.
    const float h = 1.0f / 60.0f;
    VelmoraSpring c = Counter();
    c.UpdateFixed60(h / 2, 0, 1, 5);
    c.Value = 10;
    c.UpdateFixed60(h / 2, 0, 1, 5);
    EXPECT_FLOAT_EQ(c.Value, 11);
    c.UpdateFixed60(h / 2, 0, 1, 5);
    c.Reset(3);
    // Set again so that a step run from leftover backlog would show up as 4.
    c.Velocity = 1;
    c.UpdateFixed60(h / 2, 0, 1, 5);
    EXPECT_FLOAT_EQ(c.Value, 3);
    EXPECT_FLOAT_EQ(c.Target, 3);
}

} // namespace
