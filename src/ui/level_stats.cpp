/*
 * Turns a level's counts into stars and a score.
 */
#include "ui/level_stats.h"

namespace legion {

int32_t LevelStats::Stars() const {
    if (!won) return 0;
    return 1 + (perfectReleases > 0 ? 1 : 0) + (footmenLeft >= fullLegion ? 1 : 0);
}

int32_t LevelStats::Score() const {
    if (!won) return 0;
    // With only 15 footmen and one perfect release: 1500 + 150 = 1650.
    return footmenLeft * 100 + hostagesFreed * 50 + perfectReleases * 150 + archersFelled * 20 + armyFelled * 30;
}

}  // namespace legion
