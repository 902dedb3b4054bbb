/*
 * Checks how a tracker turns the touching pairs of one step into those that began, those that
 * ended and those that are there now. Pairs are pushed into the buffer that BeginStep hands out,
 * EndStep asks a callback whether a collider slot is gone, and Entered, Exited and Current then
 * hold the outcome against the step before. Each test therefore runs two steps on one tracker.
 */
#include <algorithm>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "platform/physics/physics_pair_tracker.h"
#include "platform/core/random.h"

namespace legion {
namespace {

std::set<uint64_t> Keys(const std::vector<PairChange>& changes) {
    std::set<uint64_t> keys;
    for (const PairChange& c : changes) keys.insert(c.key);
    return keys;
}

// Fills a step with the given pairs, shuffled and each given twice, as several manifolds may.
void Feed(PairTracker& tracker, const std::set<uint64_t>& pairs, Random& random, PairKind kind = PairKind::Trigger) {
    std::vector<TouchingPair>& buffer = tracker.BeginStep();
    for (uint64_t key : pairs) {
        buffer.push_back({key, 0, kind, false});
        buffer.push_back({key, 1, kind, false});
    }
    // Fisher-Yates from the end: entry i - 1 is swapped with one drawn from 0 to i - 1. Range must
    // leave out its upper bound here, as i starts at the size and buffer[i] would lie past the
    // end.
    for (size_t i = buffer.size(); i > 1; --i) {
        std::swap(buffer[i - 1], buffer[static_cast<size_t>(random.Range(0, static_cast<int>(i)))]);
    }
    tracker.EndStep([](uint32_t) { return false; });
}

TEST(PairTracker, FindsWhatBeganAndEndedAmongManyPairs) {
    // Enough pairs, over enough slots, to take the radix sort through several passes.
    Random random(11);
    auto someKeys = [&random](int count) {
        std::set<uint64_t> keys;
        // Counts distinct keys, since a repeated draw adds nothing to the set.
        while (static_cast<int>(keys.size()) < count) {
            const auto a = static_cast<uint32_t>(random.Range(0, 70000));
            const auto b = static_cast<uint32_t>(random.Range(0, 70000));
            if (a != b) keys.insert(PairKey(a, b));
        }
        return keys;
    };
    const std::set<uint64_t> first = someKeys(3000);
    PairTracker tracker;
    Feed(tracker, first, random);
    EXPECT_EQ(Keys(tracker.Entered()), first);
    EXPECT_TRUE(tracker.Exited().empty());
    // Keys folds repeats into a set and would hide a pair listed twice; the size shows that the
    // 6000 entries fed came down to 3000.
    ASSERT_EQ(tracker.Current().size(), first.size());
    EXPECT_TRUE(std::is_sorted(tracker.Current().begin(), tracker.Current().end(),
                               [](const TouchingPair& a, const TouchingPair& b) { return a.key < b.key; }));

    std::set<uint64_t> second;
    std::set<uint64_t> gone;
    for (uint64_t key : first) (random.Range(0, 4) == 0 ? gone : second).insert(key);
    const std::set<uint64_t> fresh = someKeys(500);
    std::set<uint64_t> arrived;
    for (uint64_t key : fresh) {
        // A fresh draw may repeat a key of the first step, which is no arrival and may be one
        // meant to be gone.
        if (!first.contains(key)) arrived.insert(key);
    }
    second.insert(arrived.begin(), arrived.end());
    Feed(tracker, second, random);
    EXPECT_EQ(Keys(tracker.Entered()), arrived);
    EXPECT_EQ(Keys(tracker.Exited()), gone);
    for (const PairChange& e : tracker.Entered()) EXPECT_EQ(tracker.Current()[e.index].key, e.key);
}

TEST(PairTracker, APairThatChangesKindEndsAndBeginsAgain) {
    Random random(3);
    PairTracker tracker;
    const std::set<uint64_t> one{PairKey(4, 9)};
    Feed(tracker, one, random, PairKind::Trigger);
    Feed(tracker, one, random, PairKind::Contact);
    ASSERT_EQ(tracker.Exited().size(), 1u);
    EXPECT_EQ(tracker.Exited()[0].kind, PairKind::Trigger);
    ASSERT_EQ(tracker.Entered().size(), 1u);
    EXPECT_EQ(tracker.Entered()[0].kind, PairKind::Contact);
}

TEST(PairTracker, PairsOfGoneCollidersEndWithoutAnExit) {
    PairTracker tracker;
    tracker.BeginStep().push_back({PairKey(1, 3), 0, PairKind::Trigger, false});
    tracker.EndStep([](uint32_t) { return false; });
    tracker.BeginStep();
    // Slot 3 is one half of the pair, and one gone collider is enough to silence its exit.
    tracker.EndStep([](uint32_t slot) { return slot == 3; });
    EXPECT_TRUE(tracker.Exited().empty());
    EXPECT_TRUE(tracker.Current().empty());
}

TEST(PairTracker, ADroppedEntryIsReportedAgainNextStep) {
    PairTracker tracker;
    for (int step = 0; step < 2; ++step) {
        tracker.BeginStep().push_back({PairKey(1, 2), 0, PairKind::Trigger, false});
        tracker.EndStep([](uint32_t) { return false; });
        if (step == 0) {
            ASSERT_EQ(tracker.Entered().size(), 1u);
            // Without the drop the second step would know the pair already and Entered would stay
            // empty.
            tracker.DropEntered(0);
            tracker.Compact();
            EXPECT_TRUE(tracker.Current().empty());
        }
    }
    EXPECT_EQ(tracker.Entered().size(), 1u);
}

}  // namespace
}  // namespace legion
