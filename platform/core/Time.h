#pragma once
#include <cstdint>

namespace Velmora::Platform {

// Where a running game takes its time from; tests and scripted runs inject their own.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual double NowSeconds() = 0;
};

class SteadyClock final : public Clock {
  public:
    double NowSeconds() override;
};

// The frame clocks of the current scene. All UI motion uses unscaled time.
class Time {
  public:
    static float UnscaledDeltaTime();
    static float DeltaTime(); // scaled by TimeScale
    static double RealTime(); // seconds of real time since the scene started
    static std::uint64_t FrameCount();
    static float TimeScale();
    static void SetTimeScale(float s);
};

} // namespace Velmora::Platform
