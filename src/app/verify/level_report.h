#pragma once

#include <cstdint>
#include <string>

namespace legion::app {

// How one level went, counted from what the game shows: its events and its public state.
struct LevelReport {
    int32_t number = 0;       // the stored level number it was played as
    std::string asset;        // the catalogue entry's asset name
    std::string outcome;      // "won", "lost" or "timeout"
    double seconds = 0.0;     // game seconds from the start of play to the outcome
    int32_t footmenLeft = 0;  // legion members alive at the outcome
    int32_t hostagesJoined = 0;
    int32_t perfectReleases = 0;
    int32_t archersFallen = 0;
    int32_t enemiesFallen = 0;  // enemy footmen; archers are counted apart
};

}  // namespace legion::app
