/*
 * Tests the seeded random generator: a seed fixes its sequence, and draws stay within their bounds
 * and spread evenly. Each test starts from a fixed seed, so the statistical checks see the same
 * numbers on every run of a given build instead of failing by chance. Every draw moves the state
 * on, so in the sequence tests the order of calls is part of what is checked.
 */
#include "platform/core/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <climits>
#include <glm/geometric.hpp>

namespace legion {
namespace {

TEST(RandomTest, SameSeedGivesSameSequence) {
    Random first(77);
    Random second(77);
    Random other(78);
    int differences = 0;
    for (int i = 0; i < 100; ++i) {
        const int a = first.Range(0, 1 << 30);
        EXPECT_EQ(a, second.Range(0, 1 << 30));
        differences += a != other.Range(0, 1 << 30) ? 1 : 0;
        EXPECT_EQ(first.Value(), second.Value());
        EXPECT_EQ(first.InsideUnitSphere(), second.InsideUnitSphere());
        // Called only to move the state on, so that other goes through the same calls as the first
        // two.
        other.Value();
        other.InsideUnitSphere();
    }
    // Two draws out of 2^30 values hardly ever agree, so 90 leaves ample room for chance matches.
    EXPECT_GT(differences, 90);
}

// Pinned so that a change to the generator, which would alter every seeded level and replay, is noticed.
TEST(RandomTest, SequenceForSeedNeverChanges) {
    // One generator serves the integers, the floats and the point in turn, so a draw added or
    // moved here changes all the expected values after it.
    Random random(2024);
    const std::array<int, 6> expectedInts = {576, 315, 901, 879, 707, 116};
    for (int expected : expectedInts) {
        EXPECT_EQ(random.Range(0, 1000), expected);
    }
    const std::array<float, 3> expectedValues = {0.327357799F, 0.883655429F, 0.57154876F};
    for (float expected : expectedValues) {
        // Exact equality on purpose: a tolerance would let a small change in the conversion to
        // float slip through.
        EXPECT_EQ(random.Value(), expected);
    }
    // Three draws a try, each landing in one known axis, whatever order a compiler evaluates in.
    const glm::vec3 expectedPoint = {0.200573325F, -0.221050203F, -0.843315005F};
    EXPECT_EQ(random.InsideUnitSphere(), expectedPoint);
    Random wide(0);
    const std::array<int, 3> expectedWide = {813587, -43006, 78046};
    for (int expected : expectedWide) {
        EXPECT_EQ(wide.Range(-1000000, 1000000), expected);
    }
}

TEST(RandomTest, ReseedingRestartsTheSequence) {
    Random random(5);
    const int firstDraw = random.Range(0, 1000000);
    // Moves the state further on, so only a real restart can give firstDraw again.
    random.Range(0, 1000000);
    random.Seed(5);
    EXPECT_EQ(random.Seed(), 5U);
    EXPECT_EQ(random.Range(0, 1000000), firstDraw);
}

TEST(RandomTest, SharedInstanceFollowsItsSeed) {
    // The shared instance keeps this seed and its position after the test ends.
    Random::Shared().Seed(99);
    EXPECT_EQ(Random::Shared().Seed(), 99U);
    Random reference(99);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(Random::Shared().Range(0, 1000), reference.Range(0, 1000));
    }
}

TEST(RandomTest, IntRangeStaysInsideHalfOpenBounds) {
    struct Case {
        int min;
        int max;
    };
    const Case cases[] = {
        {0, 1}, {-5, 5}, {10, 13}, {INT_MIN, INT_MAX}, {INT_MIN, INT_MIN + 3}, {INT_MAX - 3, INT_MAX}, {-1, 1 << 30},
    };
    Random random(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max);
        int lowest = INT_MAX;
        int highest = INT_MIN;
        for (int i = 0; i < 2000; ++i) {
            const int value = random.Range(c.min, c.max);
            ASSERT_GE(value, c.min);
            ASSERT_LT(value, c.max);
            lowest = std::min(lowest, value);
            highest = std::max(highest, value);
        }
        // The width is taken in long long because INT_MAX - INT_MIN overflows an int. Only narrow
        // ranges are sure to show both ends: at width 10, missing one in 2000 draws has a chance
        // of 0.9^2000.
        if (static_cast<long long>(c.max) - c.min <= 10) {
            EXPECT_EQ(lowest, c.min);
            EXPECT_EQ(highest, c.max - 1);
        }
    }
}

TEST(RandomTest, IntRangeIsEven) {
    Random random(3);
    std::array<int, 10> counts{};
    constexpr int draws = 100000;
    for (int i = 0; i < draws; ++i) {
        ++counts[static_cast<size_t>(random.Range(0, 10))];
    }
    for (int count : counts) {
        // Each count should be near 10000, give or take 1000. The standard deviation is about 95,
        // so only a real bias falls outside.
        EXPECT_NEAR(count, draws / 10, draws / 100);
    }
}

TEST(RandomTest, EmptyIntRangeGivesMin) {
    struct Case {
        int min;
        int max;
    };
    // A reversed range counts as empty and gives its first argument, not the smaller one: {-2, -7}
    // gives -2.
    const Case cases[] = {{5, 5}, {5, 3}, {INT_MAX, INT_MIN}, {-2, -7}};
    Random random(4);
    for (const Case& c : cases) {
        EXPECT_EQ(random.Range(c.min, c.max), c.min) << c.min << ".." << c.max;
    }
}

TEST(RandomTest, FloatRangeStaysBetweenBoundsInEitherOrder) {
    struct Case {
        float a;
        float b;
    };
    const Case cases[] = {
        {2.0F, 5.0F}, {5.0F, 2.0F}, {-1.0F, -1.0F}, {-0.5F, 0.25F}, {-FLT_MAX, FLT_MAX}, {1e-30F, 1e30F},
    };
    Random random(6);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << ".." << c.b);
        const float low = std::min(c.a, c.b);
        const float high = std::max(c.a, c.b);
        // Each starts at the opposite bound, so the first value drawn can replace it.
        float lowest = high;
        float highest = low;
        for (int i = 0; i < 5000; ++i) {
            const float value = random.Range(c.a, c.b);
            ASSERT_GE(value, low);
            // The upper bound itself is allowed here, unlike in the integer range.
            ASSERT_LE(value, high);
            lowest = std::min(lowest, value);
            highest = std::max(highest, value);
        }
        // Both ends get reached closely; in double since the widest case would overflow a float.
        const double spread = static_cast<double>(high) - low;
        // For 2 to 5 the spread is 3, so the lowest draw may be at most 2.03. For equal bounds the
        // spread is 0 and the draw must match exactly.
        EXPECT_LE(static_cast<double>(lowest) - low, spread / 100);
        EXPECT_LE(static_cast<double>(high) - highest, spread / 100);
    }
}

TEST(RandomTest, ValueCoversZeroToOne) {
    Random random(8);
    double sum = 0;
    float lowest = 1;
    float highest = 0;
    constexpr int draws = 100000;
    for (int i = 0; i < draws; ++i) {
        const float value = random.Value();
        ASSERT_GE(value, 0.0F);
        ASSERT_LE(value, 1.0F);
        sum += value;
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
    }
    // The mean of 100000 even draws strays by about 0.001, so 0.01 is a wide margin.
    EXPECT_NEAR(sum / draws, 0.5, 0.01);
    // About a hundred draws should fall below 0.001, and as many above 0.999.
    EXPECT_LT(lowest, 0.001F);
    EXPECT_GT(highest, 0.999F);
}

TEST(RandomTest, SpherePointsFillTheBallEvenly) {
    Random random(9);
    constexpr int draws = 80000;
    int innerHalf = 0;
    float farthest = 0;
    std::array<int, 8> octants{};
    for (int i = 0; i < draws; ++i) {
        const glm::vec3 point = random.InsideUnitSphere();
        const float length = glm::length(point);
        // The slack takes up rounding in the length of a point close to the surface.
        ASSERT_LE(length, 1.0F + 1e-6F);
        farthest = std::max(farthest, length);
        // Half the radius holds 0.5^3 = 1/8 of the volume, so about 10000 of the 80000 points.
        // Choosing the radius evenly would put half of them there.
        innerHalf += length < 0.5F ? 1 : 0;
        // The signs form a three-bit index: negative x adds 1, y adds 2 and z adds 4, so (-, +, -)
        // lands in slot 5.
        ++octants[(point.x < 0 ? 1U : 0U) | (point.y < 0 ? 2U : 0U) | (point.z < 0 ? 4U : 0U)];
    }
    // A uniform ball keeps an eighth of its points within half its radius, and an eighth in each octant.
    EXPECT_NEAR(innerHalf, draws / 8, draws / 100);
    for (int count : octants) {
        EXPECT_NEAR(count, draws / 8, draws / 100);
    }
    EXPECT_GT(farthest, 0.99F);
}

}  // namespace
}  // namespace legion
