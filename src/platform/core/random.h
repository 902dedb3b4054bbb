#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

namespace legion {

// Seeded generator that gives the same numbers for a seed on every platform and standard library,
// so replays and seeded levels come out identical everywhere.
class Random {
public:
    explicit Random(uint64_t seed);

    // Uniform in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // Uniform between the two bounds, both included, in either order.
    float Range(float min, float max);
    // Uniform in [0, 1], both included.
    float Value();
    // Uniform inside the unit ball.
    glm::vec3 InsideUnitSphere();

    // Restarts the sequence as if newly made with this seed.
    void Seed(uint64_t seed);
    uint64_t Seed() const;

    // The game's shared generator; a fixed default seed until Seed() is called on it.
    static Random& Shared();

private:
    uint32_t Next();

    uint64_t seed_ = 0;
    uint64_t state_ = 0;
};

}  // namespace legion
