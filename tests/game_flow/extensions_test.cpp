/*
 * Checks the shuffle and the alpha helper of Extensions. The shuffle draws from the shared Random,
 * so the tests seed that generator first to make their results repeatable. They cover lists too
 * short to shuffle, the repeatability of an order and the even spread of orders.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "game_flow/extensions.h"
#include "platform/core/random.h"

namespace legion {
namespace {

constexpr uint64_t kSeed = 1234;

std::vector<int> Numbers(size_t count) {
    std::vector<int> numbers(count);
    std::iota(numbers.begin(), numbers.end(), 0);
    return numbers;
}

class ShortShuffleTest : public ::testing::TestWithParam<size_t> {};

// A second generator with the same seed shows whether the shuffle drew: the next numbers agree if
// the shared one hasn't advanced.
TEST_P(ShortShuffleTest, ChangesNothingAndDrawsNothing) {
    std::vector<int> list = Numbers(GetParam());
    Random::Shared().Seed(kSeed);
    Extensions::Shuffle(list);
    EXPECT_EQ(list, Numbers(GetParam()));
    Random untouched(kSeed);
    EXPECT_EQ(Random::Shared().Range(0, 1 << 30), untouched.Range(0, 1 << 30));
}

INSTANTIATE_TEST_SUITE_P(Sizes, ShortShuffleTest, ::testing::Values(0u, 1u));

TEST(ShuffleTest, ManyEntriesComeOutAsAPermutationThatTheSeedRepeats) {
    std::vector<std::string> first{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"};
    const std::vector<std::string> original = first;
    std::vector<std::string> second = first;
    Random::Shared().Seed(kSeed);
    Extensions::Shuffle(first);
    Random::Shared().Seed(kSeed);
    Extensions::Shuffle(second);

    EXPECT_EQ(first, second);
    EXPECT_NE(first, original);
    // Sorting undoes the shuffle; equality with the sorted original proves that no entry was lost
    // or doubled.
    std::sort(second.begin(), second.end());
    EXPECT_EQ(second, original);
}

// Every order of three entries, equally often: a draw that skips the entry itself, or the last
// one, would leave some orders out.
TEST(ShuffleTest, EveryOrderOfThreeComesOutAboutEquallyOften) {
    Random::Shared().Seed(kSeed);
    std::map<std::vector<int>, int> seen;
    constexpr int kShuffles = 6000;
    for (int i = 0; i < kShuffles; ++i) {
        std::vector<int> list = Numbers(3);
        Extensions::Shuffle(list);
        ++seen[list];
    }
    ASSERT_EQ(seen.size(), 6u);
    // Each of the 6 orders is expected 1000 times; the margin of 150 is about five standard
    // deviations.
    for (const auto& [order, count] : seen) EXPECT_NEAR(count, kShuffles / 6, 150);
}

TEST(WithAlphaTest, ReplacesOnlyTheAlpha) {
    EXPECT_EQ(Extensions::WithAlpha({0.1f, 0.2f, 0.3f, 0.4f}, 0.9f), glm::vec4(0.1f, 0.2f, 0.3f, 0.9f));
}

}  // namespace
}  // namespace legion
