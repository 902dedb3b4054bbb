#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "app/bots/component_roster.h"
#include "app/verify/level_report.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"

namespace legion {
class Engine;
class Unit;
}  // namespace legion

namespace legion::app {

// Counts one level's play the way a spectator would: deaths through each unit's OnDie, hostages
// as hostage-born members appearing in the legion's roster, perfect releases through the stored tutorial count.
class LevelTally {
public:
    LevelTally() = default;
    LevelTally(const LevelTally&) = delete;
    LevelTally& operator=(const LevelTally&) = delete;
    ~LevelTally();

    // At the start of play.
    void Begin(Engine& engine);
    // After every frame of play.
    void Frame();
    // At the outcome; fills the counted fields of report.
    void Finish(LevelReport& report);

    bool Running() const { return running; }

private:
    struct Watched {
        Ref<Unit> unit;
        EventToken token;
    };

    void WatchNewUnits();
    void CountDeath(const Unit& unit);
    void Unwatch();

    bool running = false;
    std::string legionGroup;
    int32_t tutorAtStart = 0;
    std::set<uint64_t> watchedHandles;
    std::set<uint64_t> rosterSeen;
    std::vector<Watched> watched;
    ComponentRoster<Unit> units;  // from the level's start
    int32_t hostagesJoined = 0;
    int32_t archersFallen = 0;
    int32_t enemiesFallen = 0;
    int framesToRescan = 0;
};

}  // namespace legion::app
