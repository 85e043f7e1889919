#pragma once

namespace Velmora::Motion {

// The damped spring behind every UI motion: stepped at a fixed 60 Hz from unscaled frame time,
// so motions run at the same speed at any frame rate. Stiffness and damping are per-step factors
// that the owner passes on every advance.
struct VelmoraSpring {
    static constexpr float ReferenceFps = 60.0f;

    float Value = 0;
    float Velocity = 0; // per step, not per second
    float Target = 0;

    VelmoraSpring() = default;
    explicit VelmoraSpring(float value) : Value(value), Target(value) {}

    void UpdateFixed60(float unscaledDeltaTime, float stiffness, float damping, int maxSteps);
    void Update(float stiffness, float damping);
    void Reset(float value);
    bool IsSettled(float posEpsilon, float velEpsilon) const;
    bool IsSettledTight() const { return IsSettled(0.002f, 0.002f); }

  private:
    float accumulator = 0;
};

} // namespace Velmora::Motion
