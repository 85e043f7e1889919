/*
 * Advances the spring in whole 1/60 s steps and carries the remaining time over to the next call.
 */
#include "motion/VelmoraSpring.h"

#include <cmath>

namespace Velmora::Motion {

namespace {
constexpr float StepLength = 1.0f / 60.0f;
constexpr float BacklogCap = 2.0f / 60.0f;
} // namespace

void VelmoraSpring::Update(float stiffness, float damping) {
    Velocity = (Velocity + (Target - Value) * stiffness) * damping;
    Value = Value + Velocity;
}

void VelmoraSpring::UpdateFixed60(float unscaledDeltaTime, float stiffness, float damping, int maxSteps) {
    float a = accumulator + unscaledDeltaTime;
    int steps = 0;
    // A 0.2 s frame with maxSteps 5 runs 5 steps; the 7 or so left exceed the cap of 2 and are
    // dropped.
    while (a >= StepLength && steps < maxSteps) {
        a -= StepLength;
        Update(stiffness, damping);
        ++steps;
    }
    // After a stall the backlog is dropped, never replayed: a motion must not jump.
    if (a > BacklogCap) a = 0;
    accumulator = a;
}

void VelmoraSpring::Reset(float value) {
    Value = value;
    Target = value;
    Velocity = 0;
    accumulator = 0;
}

bool VelmoraSpring::IsSettled(float posEpsilon, float velEpsilon) const {
    // Both tests are needed: an overshooting spring passes its target at speed.
    return std::fabs(Target - Value) < posEpsilon && std::fabs(Velocity) < velEpsilon;
}

} // namespace Velmora::Motion
