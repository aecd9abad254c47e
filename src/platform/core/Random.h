#pragma once
// The one shared random generator of a world. Seedable; every draw is counted
// so that callers (and tests) can see exactly how many draws an operation used.

#include <cstdint>
#include <random>

namespace engine {

class RandomGenerator {
public:
    explicit RandomGenerator(uint32_t seed = 1) { Seed(seed); }

    void Seed(uint32_t seed);
    /// Uniform integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    /// Uniform float in [minInclusive, maxInclusive].
    float Range(float minInclusive, float maxInclusive);
    /// Uniform float in [0, 1].
    float Value() { return Range(0.0f, 1.0f); }
    /// Uniform index in [0, count) in one draw, for counts up to 2^32 (larger ones count as 2^32); 0 when
    /// `count` is 0. For a count that fits an int it is what Range(0, count) gives for the same draw.
    uint64_t Index(uint64_t count);

    uint32_t seed() const { return seed_; }
    /// Number of draws since the last Seed.
    uint64_t drawCount() const { return draws_; }

private:
    uint32_t Next();
    std::mt19937 engine_;
    uint32_t seed_ = 1;
    uint64_t draws_ = 0;
};

/// Facade over the current world's generator.
namespace Random {
void Seed(uint32_t seed);
int Range(int minInclusive, int maxExclusive);
float Range(float minInclusive, float maxInclusive);
float Value();
uint64_t Index(uint64_t count);
uint64_t DrawCount();
}  // namespace Random

}  // namespace engine
