// The final battle's cost: two armies of footmen from the game's templates, every one of them
// autonomous, the legion's with detection spheres of radius 25, fighting without anybody falling
// (life is huge and blows cost the striker nothing), so that every measured frame is a frame of
// melee. Counters: the touching pairs of the last physics step, the pairs Bullet keeps and tests
// (and of those, the trigger pairs judged on the simulation's own table), the share of footmen
// that hold a target, and Bullet's own step beside the trigger bookkeeping (pairs gathered and
// compared, and the hooks), as ratios of the same frames. scripts/bench fits the growth of the
// cost with N and plots it.
//
//   build/release/footman_battle_bench
#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/assets/asset_library.h"
#include "platform/engine/engine.h"
#include "platform/assets/object_template.h"
#include "platform/physics/physics_collision_box.h"
#include "platform/physics/physics_world.h"
#include "platform/core/scene.h"
#include "platform/assets/scene_director.h"
#include "platform/core/scene_object.h"
#include "units/unit_footman.h"

namespace legion {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Battle {
    Engine engine;
    Scene& scene = engine.CreateScene("Battle");
    std::vector<UnitFootman*> footmen;

    explicit Battle(int perSide) {
        engine.Director().ApplyProjectLayers();
        SceneObject& ground = scene.CreateObject("Ground");
        ground.SetLayer(engine.Physics().Layers().NameToLayer("Ground"));
        auto& box = ground.AddComponent<CollisionBox>();
        box.size = {200.0f, 1.0f, 200.0f};
        box.center = {0.0f, -0.5f, 0.0f};
        AssetLibrary& assets = engine.Director().Assets();
        const auto legion = assets.Load<ObjectTemplate>("prefabs/unit_footman.prefab.json");
        const auto enemy = assets.Load<ObjectTemplate>("prefabs/unit_footman_enemy.prefab.json");
        // Square blocks (ranks of five at least), the armies 12 units apart, facing each other.
        const int columns = std::max(5, static_cast<int>(std::lround(std::sqrt(static_cast<double>(perSide)))));
        const float halfWidth = static_cast<float>(columns - 1) * 0.6f;
        for (int i = 0; i < perSide; ++i) {
            const float x = static_cast<float>(i % columns) * 1.2f - halfWidth;
            const float z = static_cast<float>(i / columns) * 1.2f;
            Enlist(legion->CreateCopy(scene), {x, 0.0f, -6.0f - z}, 0.0f, 25.0f);
            Enlist(enemy->CreateCopy(scene), {x, 0.0f, 6.0f + z}, 180.0f, 0.0f);
        }
    }

    void Enlist(SceneObject& soldier, const glm::vec3& position, float yaw, float detectRange) {
        soldier.GetTransform().SetPosition(position);
        soldier.GetTransform().SetEulerAngles({0.0f, yaw, 0.0f});
        UnitFootman& f = *soldier.GetComponent<UnitFootman>();
        f.life = 1 << 30;
        f.AIMode = true;
        f.SwitchTriggers(false, true);
        if (detectRange > 0.0f) f.UpdateDetectRange(detectRange);
        footmen.push_back(&f);
    }
};

void FinalBattle(benchmark::State& state) {
    Battle battle(static_cast<int>(state.range(0)));
    for (int i = 0; i < 240; ++i) battle.engine.Tick(kFrame);  // the armies meet

    double pairs = 0.0;
    double candidates = 0.0;
    double tablePairs = 0.0;
    double frameSeconds = 0.0;
    double simulateSeconds = 0.0;
    double bookkeepingSeconds = 0.0;
    double lastSimulate = -1.0;
    uint64_t frames = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        battle.engine.Tick(kFrame);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        frameSeconds += seconds;
        // A frame without a physics step (they run at 50 a second) still shows the last one's.
        const PhysicsWorld::StepTimings& step = battle.engine.Physics().LastStepTimings();
        if (step.simulateSeconds != lastSimulate) {
            simulateSeconds += step.simulateSeconds;
            bookkeepingSeconds += step.pairSeconds + step.eventSeconds;
            lastSimulate = step.simulateSeconds;
        }
        pairs += static_cast<double>(battle.engine.Physics().TouchingPairCount());
        candidates += static_cast<double>(battle.engine.Physics().CandidatePairCount());
        tablePairs += static_cast<double>(battle.engine.Physics().TablePairCount());
        ++frames;
    }
    int engaged = 0;
    for (const UnitFootman* f : battle.footmen) engaged += f->TargetUnit() ? 1 : 0;
    const double n = static_cast<double>(frames);
    state.counters["touching_pairs"] = pairs / n;
    state.counters["candidate_pairs"] = candidates / n;
    state.counters["table_pairs"] = tablePairs / n;
    state.counters["frame_us"] = frameSeconds / n * 1e6;
    state.counters["engaged_%"] = 100.0 * engaged / static_cast<double>(battle.footmen.size());
    state.counters["bullet_step_%"] = 100.0 * simulateSeconds / frameSeconds;
    state.counters["trigger_bookkeeping_%"] = 100.0 * bookkeepingSeconds / frameSeconds;
    state.counters["bookkeeping_per_bullet_step_%"] = 100.0 * bookkeepingSeconds / simulateSeconds;
}

BENCHMARK(FinalBattle)->Arg(25)->Arg(100)->Arg(400)->Arg(1000)->Iterations(60)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace legion

BENCHMARK_MAIN();
