#pragma once
#include <cstdint>

namespace Velmora::Platform {

// A small, fast, seedable generator (xoshiro128**). Shared() is the process-wide unseeded source
// the game draws from; tests seed it or make their own.
class Random {
  public:
    explicit Random(std::uint64_t seed) { Seed(seed); }
    // Seeded from the operating system's entropy.
    Random();

    void Seed(std::uint64_t seed);
    std::uint32_t NextUInt();
    // Uniform in [min, max); min when max <= min.
    int Range(int min, int max);
    // Uniform in [min, max], both ends included.
    float Range(float min, float max);
    // Uniform in [0, 1], both ends included.
    float Value();

    static Random& Shared();

  private:
    std::uint32_t s_[4];
};

} // namespace Velmora::Platform
