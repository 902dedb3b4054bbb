/*
 * Counts deaths, joined hostages and tutorial releases between Begin and Finish. Begin notes the
 * starting values and subscribes to OnDie of the living units. Frame then looks for new hostages
 * in the legion and, at intervals, for new units, while deaths arrive through CountDeath. Finish
 * writes the totals and unsubscribes. Each subscription captures this object, so none may outlive
 * it; the destructor sees to that.
 */
#include "app/verify/level_tally.h"

#include "game_flow/game_controller.h"
#include "legion/legion_control.h"
#include "ranged/unit_archer.h"
#include "units/unit.h"
#include "units/unit_footman.h"

namespace legion::app {

namespace {

constexpr int rescanFrames = 30;  // soldiers that appear during play are picked up this often

// Generation in the high half, index in the low: generation 2, index 5 gives 0x0000000200000005.
// The same index under another generation is thus another object.
uint64_t Key(const Object& object) {
    const Handle h = object.GetHandle();
    return (static_cast<uint64_t>(h.generation) << 32) | h.index;
}

}  // namespace

LevelTally::~LevelTally() { Unwatch(); }

void LevelTally::Begin(Engine& engine) {
    Unwatch();
    running = true;
    hostagesJoined = archersFallen = enemiesFallen = 0;
    tutorAtStart = GameController::TutorCount();
    legionGroup = LegionControl::Instance ? LegionControl::Instance->groupID : std::string();
    rosterSeen.clear();
    framesToRescan = 0;
    units.Start(engine);
    WatchNewUnits();
}

void LevelTally::Frame() {
    if (!running) return;
    if (const LegionControl* legion = LegionControl::Instance) {
        for (const Ref<UnitFootman>& member : legion->units) {
            // Hostages keep their flag in the legion; the footmen it was made with have none.
            const UnitFootman* footman = member.Get();
            // insert yields false for a key already seen, so a hostage counts once however many
            // frames it stays listed.
            if (footman && footman->isHostage && rosterSeen.insert(Key(*footman)).second) ++hostagesJoined;
        }
    }
    if (--framesToRescan <= 0) WatchNewUnits();
}

void LevelTally::Finish(LevelReport& report) {
    report.hostagesJoined = hostagesJoined;
    report.archersFallen = archersFallen;
    report.enemiesFallen = enemiesFallen;
    // The stored count runs on across levels, so the level's share is a difference: 12 at the
    // start and 14 now make 2.
    report.perfectReleases = GameController::Instance ? GameController::TutorCount() - tutorAtStart : 0;
    report.footmenLeft = 0;
    if (const LegionControl* legion = LegionControl::Instance) {
        for (const Ref<UnitFootman>& member : legion->units) {
            if (const UnitFootman* footman = member.Get(); footman && !footman->IsDead()) ++report.footmenLeft;
        }
    }
    Unwatch();
    units.Stop();
    running = false;
}

void LevelTally::WatchNewUnits() {
    framesToRescan = rescanFrames;
    // Skipping handles already watched keeps a rescan from subscribing twice, which would count
    // one death twice.
    const auto unwatched = [this](const Unit& unit) { return !unit.IsDead() && !watchedHandles.contains(Key(unit)); };
    for (Unit* unit : units.Select(unwatched)) {
        watchedHandles.insert(Key(*unit));
        EventToken token = unit->OnDie.Add([this](Unit& dead) { CountDeath(dead); });
        watched.push_back({Ref<Unit>(*unit), token});
    }
}

void LevelTally::CountDeath(const Unit& unit) {
    if (dynamic_cast<const UnitArcher*>(&unit)) {
        ++archersFallen;
        return;
    }
    const auto* footman = dynamic_cast<const UnitFootman*>(&unit);
    if (footman && !footman->isHostage && footman->GroupID() != legionGroup) ++enemiesFallen;
}

void LevelTally::Unwatch() {
    for (Watched& w : watched) {
        // A unit that no longer exists has no event left to unsubscribe from.
        if (Unit* unit = w.unit.Get()) unit->OnDie.Remove(w.token);
    }
    watched.clear();
    watchedHandles.clear();
}

}  // namespace legion::app
