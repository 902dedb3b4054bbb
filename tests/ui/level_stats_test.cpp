/*
 * Checks the stars and the score worked out from a level's stats, the stars through a table of
 * named cases.
 */
#include <gtest/gtest.h>

#include "ui/level_stats.h"

namespace legion::test {
namespace {

struct StarsCase {
    const char* name;
    LevelStats stats;
    int stars;
};

TEST(LevelStats, StarsComeFromTheWinAPerfectReleaseAndAWholeLegion) {
    const StarsCase cases[] = {
        {"a loss, however good", {false, 20, 5, 3, 12, 10}, 0},
        {"a bare win", {true, 3, 0, 0, 0, 8}, 1},
        {"a win with a perfect release", {true, 3, 0, 1, 4, 8}, 2},
        {"a win with the whole legion home", {true, 15, 2, 0, 0, 8}, 2},
        {"everything", {true, 18, 3, 2, 8, 10}, 3},
    };
    for (const StarsCase& c : cases) {
        EXPECT_EQ(c.stats.Stars(), c.stars) << c.name;
        // A loss scores nothing, whatever else was achieved.
        if (!c.stats.won) {
            EXPECT_EQ(c.stats.Score(), 0) << c.name;
        }
    }
    // The parts are 1000, 100, 150, 80 and 240, which make 1570.
    const LevelStats win{true, 10, 2, 1, 4, 8};
    EXPECT_EQ(win.Score(), 10 * 100 + 2 * 50 + 150 + 4 * 20 + 8 * 30);
}

}  // namespace
}  // namespace legion::test
