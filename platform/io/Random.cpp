/*
 * Expands a 64-bit seed into four 32-bit state words, then steps that state once per draw. The
 * integer and float ranges are both built on NextUInt(), so each draw moves the one sequence on,
 * and the same seed with the same calls gives the same numbers.
 */
#include "platform/io/Random.h"

#include <random>

#include "platform/core/Engine.h"

namespace Velmora::Platform {

namespace {
// Advances x in place, so two calls in a row on the same variable give different words.
std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}
// k must be 1 to 31: with 0 the right shift would be by 32, which is undefined.
std::uint32_t Rotl(std::uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}
} // namespace

Random::Random() {
    std::random_device device;
    Seed((static_cast<std::uint64_t>(device()) << 32) | device());
}

void Random::Seed(std::uint64_t seed) {
    // SplitMix never yields an all-zero state from any seed in practice; guard anyway.
    std::uint64_t a = SplitMix(seed), b = SplitMix(seed);
    s_[0] = static_cast<std::uint32_t>(a);
    s_[1] = static_cast<std::uint32_t>(a >> 32);
    s_[2] = static_cast<std::uint32_t>(b);
    s_[3] = static_cast<std::uint32_t>(b >> 32);
    // An all-zero state would stay zero and return 0 forever.
    if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

std::uint32_t Random::NextUInt() {
    // The result comes from the state before it is stepped, and t must be saved before s_[1]
    // changes below.
    std::uint32_t result = Rotl(s_[1] * 5, 7) * 9;
    std::uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 11);
    return result;
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // Lemire's multiply-and-reject: unbiased for any span up to 2^32.
    std::uint32_t span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
    // The high half of the product is the offset: with span 10, a draw of 3000000000 gives
    // 30000000000, whose high half is 6, so min 5 returns 11.
    std::uint64_t m = static_cast<std::uint64_t>(NextUInt()) * span;
    std::uint32_t low = static_cast<std::uint32_t>(m);
    if (low < span) {
        // This is 2^32 mod span, 6 for a span of 10; redrawing when low is 0 to 5 leaves each
        // offset equally many draws. It is below span, so the division is needed only when low is
        // too.
        std::uint32_t threshold = (0u - span) % span;
        while (low < threshold) {
            m = static_cast<std::uint64_t>(NextUInt()) * span;
            low = static_cast<std::uint32_t>(m);
        }
    }
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(m >> 32));
}

float Random::Value() {
    // 24 bits onto [0, 1] with both ends reachable.
    return static_cast<float>(NextUInt() >> 8) / 16777215.0f;
}

float Random::Range(float min, float max) {
    // No order is required here: with min above max the result simply runs downwards from min.
    float t = Value();
    return min + (max - min) * t;
}

namespace {
struct SharedRandom {
    Random random;
};
} // namespace

Random& Random::Shared() {
    return Engine::Get().State<SharedRandom>().random;
}

} // namespace Velmora::Platform
