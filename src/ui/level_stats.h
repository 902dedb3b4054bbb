#pragma once

#include <cstdint>

namespace legion {

// What a level's play came to, for the end screen: counted as it happens, closed at the outcome.
struct LevelStats {
    bool won = false;
    int32_t footmenLeft = 0;
    int32_t hostagesFreed = 0;
    int32_t perfectReleases = 0;
    int32_t archersFelled = 0;
    int32_t armyFelled = 0;

    // Footmen that set out: the third star asks that as many come home.
    static constexpr int32_t fullLegion = 15;

    // 0 for a loss; a win earns one, one more for a perfect release, one more for finishing with
    // at least as many footmen as set out.
    int32_t Stars() const;
    // A loss scores nothing, so a retry is never worth less than the attempt before it.
    int32_t Score() const;
};

}  // namespace legion
