#include "platform/core/random.h"

#include <algorithm>

namespace legion {

namespace {

// PCG32 (XSH RR output on a 64-bit LCG), on one fixed stream.
constexpr uint64_t pcgMultiplier = 6364136223846793005ULL;
constexpr uint64_t pcgIncrement = 1442695040888963407ULL;
constexpr uint64_t sharedDefaultSeed = 0x4c6567696f6eULL;

// 24 bits is all a float mantissa holds; more would only round unevenly.
constexpr uint32_t valueBits = 24;
constexpr float valueSteps = static_cast<float>((1U << valueBits) - 1U);

}  // namespace

Random::Random(uint64_t seed) { Seed(seed); }

void Random::Seed(uint64_t seed) {
    seed_ = seed;
    state_ = 0;
    Next();
    state_ += seed;
    Next();
}

uint64_t Random::Seed() const { return seed_; }

uint32_t Random::Next() {
    const uint64_t old = state_;
    state_ = old * pcgMultiplier + pcgIncrement;
    const auto xorShifted = static_cast<uint32_t>(((old >> 18U) ^ old) >> 27U);
    const auto rotation = static_cast<uint32_t>(old >> 59U);
    return (xorShifted >> rotation) | (xorShifted << ((32U - rotation) & 31U));
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) {
        return minInclusive;
    }
    // Lemire's multiply-and-reject: unbiased, and usually no division at all.
    const auto span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    uint64_t product = static_cast<uint64_t>(Next()) * span;
    auto low = static_cast<uint32_t>(product);
    if (low < span) {
        const uint32_t threshold = (0U - span) % span;
        while (low < threshold) {
            product = static_cast<uint64_t>(Next()) * span;
            low = static_cast<uint32_t>(product);
        }
    }
    return static_cast<int>(minInclusive + static_cast<int64_t>(product >> 32U));
}

float Random::Value() {
    // Division, unlike multiplying by a rounded reciprocal, gives exactly 1 for the top step.
    return static_cast<float>(Next() >> (32U - valueBits)) / valueSteps;
}

float Random::Range(float min, float max) {
    const float low = std::min(min, max);
    const float high = std::max(min, max);
    // In double so that far-apart bounds cannot overflow; rounding back to float stays within them.
    const double t = Value();
    const double result = static_cast<double>(low) + (static_cast<double>(high) - low) * t;
    return std::clamp(static_cast<float>(result), low, high);
}

glm::vec3 Random::InsideUnitSphere() {
    // Rejection from the enclosing cube keeps the spread uniform; about half of all tries land inside.
    while (true) {
        // One draw per statement: the order of a call's arguments is the compiler's choice. z comes
        // first, as the replays recorded so far were made with it.
        glm::vec3 point;
        point.z = Range(-1.0F, 1.0F);
        point.y = Range(-1.0F, 1.0F);
        point.x = Range(-1.0F, 1.0F);
        if (point.x * point.x + point.y * point.y + point.z * point.z <= 1.0F) {
            return point;
        }
    }
}

Random& Random::Shared() {
    static Random shared(sharedDefaultSeed);
    return shared;
}

}  // namespace legion
