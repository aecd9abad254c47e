/*
 * Maps 32-bit Mersenne Twister outputs to integers, indexes and floats. Each result takes exactly
 * one counted draw through Next.
 */
#include "platform/core/Random.h"

#include <algorithm>

namespace engine {

void RandomGenerator::Seed(uint32_t seed) {
    seed_ = seed;
    engine_.seed(seed);
    draws_ = 0;
}

uint32_t RandomGenerator::Next() {
    ++draws_;
    return static_cast<uint32_t>(engine_());
}

int RandomGenerator::Range(int minInclusive, int maxExclusive) {
    // Drawn before the empty-range test, so an empty range advances the sequence too.
    uint32_t u = Next();
    if (maxExclusive <= minInclusive) {
        return minInclusive;
    }
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Scales the draw by the span and keeps the high half: for Range(0, 10), u = 2^31 gives 5.
    return static_cast<int>(minInclusive + static_cast<int64_t>((static_cast<uint64_t>(u) * span) >> 32));
}

uint64_t RandomGenerator::Index(uint64_t count) {
    uint64_t u = Next();
    count = std::min<uint64_t>(count, uint64_t{1} << 32);
    return (u * count) >> 32;  // at most (2^32 - 1) * 2^32: no overflow
}

float RandomGenerator::Range(float minInclusive, float maxInclusive) {
    double t = static_cast<double>(Next()) / 4294967295.0;
    return static_cast<float>(minInclusive + (maxInclusive - minInclusive) * t);
}

}  // namespace engine
