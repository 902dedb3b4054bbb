// The final battle's cost, set up by the final battle controller itself: two armies of footmen
// from the game's templates facing each other, the enemy made fighters when the controller's
// set-up delay runs out, the legion's when the battle starts, exactly as the finish zone starts
// it (dynamic bodies locked on the vertical axis, damping 1, attack range 4, life 3, every blow
// costing the striker a life, the legion's detect spheres of radius 25). "FinalBattle" keeps the
// deaths; "ImmortalBattle" gives every fighter a huge life after the set-up, so that each
// measured frame has the same roster and sizes compare for growth. Counters: the touching pairs
// of the last physics step, the pairs Bullet keeps and tests (and of those, the trigger pairs
// judged on the simulation's own table), the share of footmen that hold a target, the living
// and the dead of the measured frames, and Bullet's own step beside the trigger bookkeeping as
// ratios of the same frames, with the pull of bodies back into transforms and the animation
// phase. `--workers=N` before the benchmark's options shares the work that may be shared out to
// N threads (default 0: one thread). scripts/bench fits the growth of the immortal cost with N and
// plots it. The benchmark fails when no blow was struck in the measured frames, and the battle
// with deaths also when nobody fell.
//
//   build/release/footman_battle_bench
#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "worker_option.h"

#include "level_pieces/final_battle_controller.h"
#include "platform/assets/asset_library.h"
#include "platform/engine/engine.h"
#include "platform/assets/object_template.h"
#include "platform/physics/physics_body.h"
#include "platform/physics/physics_collision_box.h"
#include "platform/physics/physics_system.h"
#include "platform/core/scene.h"
#include "platform/assets/scene_director.h"
#include "platform/core/scene_object.h"
#include "units/unit_footman.h"

namespace legion {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kMeetFrames = 240;  // from the start of the battle until the armies are at grips

struct Battle {
    Engine engine;
    Scene& scene = engine.CreateScene("Battle");
    FinalBattleController* controller = nullptr;
    std::vector<UnitFootman*> legion;
    std::vector<UnitFootman*> enemies;

    Battle(int perSide, bool immortal) {
        engine.Workers().SetWorkers(bench::workers);
        engine.Director().ApplyProjectLayers();
        SceneObject& ground = scene.CreateObject("Ground");
        ground.SetLayer(engine.Physics().Layers().NameToLayer("Ground"));
        auto& box = ground.AddComponent<CollisionBox>();
        box.SetSize({400.0f, 1.0f, 400.0f});
        box.SetCenter({0.0f, -0.5f, 0.0f});
        AssetLibrary& assets = engine.Director().Assets();
        const auto ours = assets.Load<ObjectTemplate>("prefabs/unit_footman.prefab.json");
        const auto theirs = assets.Load<ObjectTemplate>("prefabs/unit_footman_enemy.prefab.json");
        // Square blocks (ranks of five at least), the armies 12 units apart, facing each other.
        const int columns = std::max(5, static_cast<int>(std::lround(std::sqrt(static_cast<double>(perSide)))));
        const float halfWidth = static_cast<float>(columns - 1) * 0.6f;
        for (int i = 0; i < perSide; ++i) {
            const float x = static_cast<float>(i % columns) * 1.2f - halfWidth;
            const float z = static_cast<float>(i / columns) * 1.2f;
            legion.push_back(&Place(ours->CreateCopy(scene), {x, 0.0f, -6.0f - z}, 0.0f));
            enemies.push_back(&Place(theirs->CreateCopy(scene), {x, 0.0f, 6.0f + z}, 180.0f));
        }
        controller = &scene.CreateObject("Final Battle").AddComponent<FinalBattleController>();
        for (UnitFootman* enemy : enemies) controller->unitsEnemy.emplace_back(enemy);
        // The controller makes the enemy fighters once its set-up delay has run out.
        const int setUpFrames = static_cast<int>(std::ceil(FinalBattleController::kEnemySetUpDelay / kFrame)) + 2;
        for (int i = 0; i < setUpFrames; ++i) engine.Tick(kFrame);
        controller->StartBattle(legion);
        if (immortal) {
            for (UnitFootman* f : legion) f->life = 1 << 30;
            for (UnitFootman* f : enemies) f->life = 1 << 30;
        }
    }

    static UnitFootman& Place(SceneObject& soldier, const glm::vec3& position, float yaw) {
        soldier.GetTransform().SetPosition(position);
        soldier.GetTransform().SetEulerAngles({0.0f, yaw, 0.0f});
        return *soldier.GetComponent<UnitFootman>();
    }

    // The controller's own way of telling: its counts of the dead.
    int Dead() const { return controller->playerUnitsDieCount + controller->enemyUnitsDieCount; }

    int64_t LifeLeft() const {
        int64_t sum = 0;
        for (const UnitFootman* f : legion) sum += f->IsDead() ? 0 : f->life;
        for (const UnitFootman* f : enemies) sum += f->IsDead() ? 0 : f->life;
        return sum;
    }

    // Whether the setup is the battle's: every fighter a dynamic body.
    bool FightersAreSolid() const {
        for (UnitFootman* f : legion) {
            if (!f->RBody() || f->RBody()->IsKinematic()) return false;
        }
        for (UnitFootman* f : enemies) {
            if (!f->RBody() || f->RBody()->IsKinematic()) return false;
        }
        return true;
    }
};

void Measure(benchmark::State& state, bool immortal) {
    const int perSide = static_cast<int>(state.range(0));
    Battle battle(perSide, immortal);
    if (!battle.FightersAreSolid()) {
        state.SkipWithError("the controller did not make every fighter a dynamic body");
        return;
    }
    for (int i = 0; i < kMeetFrames; ++i) battle.engine.Tick(kFrame);

    double pairs = 0.0;
    double candidates = 0.0;
    double tablePairs = 0.0;
    double frameSeconds = 0.0;
    double simulateSeconds = 0.0;
    double bookkeepingSeconds = 0.0;
    double pullSeconds = 0.0;
    double animationSeconds = 0.0;
    double lastSimulate = -1.0;
    uint64_t frames = 0;
    const int deadBefore = battle.Dead();
    const int64_t lifeBefore = battle.LifeLeft();
    battle.engine.SetPhaseTiming(true);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        battle.engine.Tick(kFrame);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        frameSeconds += seconds;
        animationSeconds += battle.engine.LastPhaseTimings().animation;
        // A frame without a physics step (they run at 50 a second) still shows the last one's.
        const PhysicsSystem::StepTimings& step = battle.engine.Physics().LastStepTimings();
        if (step.simulateSeconds != lastSimulate) {
            simulateSeconds += step.simulateSeconds;
            bookkeepingSeconds += step.pairSeconds + step.eventSeconds;
            pullSeconds += step.pullSeconds;
            lastSimulate = step.simulateSeconds;
        }
        pairs += static_cast<double>(battle.engine.Physics().TouchingPairCount());
        candidates += static_cast<double>(battle.engine.Physics().CandidatePairCount());
        tablePairs += static_cast<double>(battle.engine.Physics().TablePairCount());
        ++frames;
    }
    // A blow costs the striker a life: life lost in the measured frames means blows were struck.
    const int64_t lifeLost = lifeBefore - battle.LifeLeft();
    if (lifeLost <= 0) {
        state.SkipWithError("no blow was struck in the measured frames");
        return;
    }
    // With life 3 the first blows kill within the meeting frames: a battle nobody fell in is broken.
    if (!immortal && battle.Dead() == 0) {
        state.SkipWithError("no fighter fell");
        return;
    }
    int engaged = 0;
    for (const UnitFootman* f : battle.legion) engaged += f->TargetUnit() ? 1 : 0;
    for (const UnitFootman* f : battle.enemies) engaged += f->TargetUnit() ? 1 : 0;
    const double n = static_cast<double>(frames);
    state.counters["touching_pairs"] = pairs / n;
    state.counters["candidate_pairs"] = candidates / n;
    state.counters["table_pairs"] = tablePairs / n;
    state.counters["frame_us"] = frameSeconds / n * 1e6;
    state.counters["engaged_%"] = 100.0 * engaged / static_cast<double>(2 * perSide);
    state.counters["dead_before"] = deadBefore;
    state.counters["dead_in_measured"] = battle.Dead() - deadBefore;
    state.counters["alive_at_end"] = 2 * perSide - battle.Dead();
    state.counters["life_lost_per_frame"] = static_cast<double>(lifeLost) / n;
    state.counters["bullet_step_%"] = 100.0 * simulateSeconds / frameSeconds;
    state.counters["trigger_bookkeeping_%"] = 100.0 * bookkeepingSeconds / frameSeconds;
    state.counters["pull_%"] = 100.0 * pullSeconds / frameSeconds;
    state.counters["animation_%"] = 100.0 * animationSeconds / frameSeconds;
    state.counters["bookkeeping_per_bullet_step_%"] = 100.0 * bookkeepingSeconds / simulateSeconds;
}

void FinalBattle(benchmark::State& state) { Measure(state, false); }
void ImmortalBattle(benchmark::State& state) { Measure(state, true); }

// Both battles at the same sizes; 50 and 200 are there for the peer comparison (scripts/bench-peer).
void BattleSizes(benchmark::internal::Benchmark* battle) {
    for (const int perSide : {25, 50, 100, 200, 400, 1000, 5000}) battle->Arg(perSide);
    battle->Iterations(60)->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(FinalBattle)->Apply(BattleSizes);
BENCHMARK(ImmortalBattle)->Apply(BattleSizes);

}  // namespace
}  // namespace legion

LEGION_BENCHMARK_MAIN_WITH_WORKERS()
