// The frame while the legion is under fire: the test level with a legion copied from the
// footman template (15, 30 or 500 footmen) and archer groups from theirs (ten, twenty archers, or
// a hundred). Marching, with the finger held down, the groups stand at stations along the
// corridor and the legion marches into the range of one after another, as on a level; standing,
// the halted legion has ten groups just ahead of it. The benchmark fails unless arrows fly in most
// measured frames. Counters: the frame split by phase (the engine's own phase timing), the arrows
// in flight, and the heap allocations of steady frames, counted by the replaced global operator
// new below, and apart from them the blocks the object heap hands out (scene objects, components
// and the physics library's own, which never pass operator new). A frame is steady when no object
// came or went in it (an arrow taken from the pool neither comes nor goes); a frame that both
// spawned and lost an object is not.
//
//   build/release/marching_frame_bench
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "input/input_control.h"
#include "legion/legion_control.h"
#include "platform/assets/asset_library.h"
#include "platform/services/audio.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/core/object_heap.h"
#include "platform/assets/object_template.h"
#include "platform/ui/overlay.h"
#include "platform/physics/physics_collision_box.h"
#include "platform/physics/physics_system.h"
#include "platform/core/scene.h"
#include "platform/assets/scene_director.h"
#include "platform/core/scene_object.h"
#include "platform/input/scripted_input_source.h"
#include "ranged/group_shoot_logic.h"
#include "units/projectile.h"
#include "units/projectile_pool.h"
#include "ranged/unit_archer.h"
#include "units/unit_footman.h"
#include "units/units_collide_handler.h"

namespace {
std::atomic<uint64_t> allocations{0};
}

// GCC sees free() meet the pointer of a replaced operator new; here that is the point.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, std::align_val_t align) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    const auto a = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) { return operator new(size, align); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace legion {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kStations = 10;            // places along the corridor where groups stand
constexpr float kStationSpacing = 6.0f;  // between stations: two or three are in range at once
constexpr float kStationSpread = 3.0f;   // across, between the outer groups of a crowded station
constexpr float kCorridorEnd = 188.0f;   // the test level's ground and walls end at 190
constexpr float kLegionSphere = 2.0f;    // the radius of each footman's sphere on the legion
constexpr int kWarmPasses = 3;           // unmeasured marches through every station first
constexpr int kMaxWarmPasses = 10;       // and more, up to this, until the projectile pool is full
// Standing: ten groups in five rows, two across, 5 to 11 units ahead of the halted legion, inside
// the archers' detection radius of 14.
constexpr float kRowWidth = 5.0f;
constexpr float kRowSpacing = 1.5f;
constexpr float kRowsAhead = 5.0f;

struct UnderFire {
    Engine engine;
    Scene& scene = engine.CreateScene("Bench");
    ScriptedInputSource& script = engine.GetInput().UseSource<ScriptedInputSource>();
    LegionControl* legion = nullptr;
    std::vector<SceneObject*> groups;
    int groupCount = 0;
    float firstStation = 0.0f;
    float lastStation = 0.0f;

    // Marching, the groups stand at stations along the corridor, as a level places them, and the
    // legion marches into one after another; standing, they stand in rows just ahead of it.
    UnderFire(int footmen, int groups_, bool marching) : groupCount(groups_) {
        engine.GetInput().SetMultiTouch(false);
        engine.GetScreen().SetSize(1000, 2000);
        scene.CreateObject("Input").AddComponent<InputControl>();
        // A level is played under the main scene, whose handler settles the clashes of footmen
        // running into archers.
        auto& clashes = scene.CreateObject("Clashes").AddComponent<UnitsCollideHandler>();
        clashes.fxBoomPrefab = engine.Director().Assets().Load<ObjectTemplate>("prefabs/clash_burst.prefab.json");
        engine.Director().LoadNow("legion_test");
        engine.Tick(kFrame);
        legion = LegionControl::Instance;
        if (!legion) return;
        // The level's hostages would stand in the archers' way; joins are not what is measured.
        for (SceneObject* root : engine.ActiveScene().RootObjects()) {
            if (root->Name().rfind("Hostage", 0) == 0) engine.DestroyNow(*root);
        }
        SceneObject& trash = scene.CreateObject("Trash");
        legion->GenerateUnits(footmen, &trash);
        for (const auto& unit : legion->units) unit->life = 1 << 30;  // nobody falls: the roster stays
        legion->EnableLegion();
        for (int i = 0; i < 30; ++i) engine.Tick(kFrame);
        if (marching) {
            PlaceAtStations();
        } else {
            PlaceInRows(groupCount);
        }
        for (int i = 0; i < 30; ++i) engine.Tick(kFrame);
    }

    SceneObject& CreateGroup(const glm::vec3& position) {
        const auto group = engine.Director().Assets().Load<ObjectTemplate>("prefabs/archer_group.prefab.json");
        SceneObject& copy = group->CreateCopy(scene);
        copy.GetTransform().SetPosition(position);
        // Nor do the archers fall, whom a large legion's pila would otherwise bring down at once.
        if (auto* shooting = copy.GetComponent<GroupShootLogic>()) {
            for (const auto& archer : shooting->archers) {
                if (archer) archer->life = 1 << 30;
            }
        }
        groups.push_back(&copy);
        return copy;
    }

    float Front() const {
        float front = legion->mover->GetTransform().Position().z;
        for (const auto& unit : legion->units) {
            if (unit) front = std::max(front, unit->GetTransform().Position().z);
        }
        return front;
    }

    // Stations of one group, or of ten across, on the corridor's middle. A group's zone ends its
    // shooting as soon as one of the legion's spheres leaves it, so a zone as narrow as the
    // template's (12) loses a legion wider than the corridor at once, before its first volley:
    // a level sizes its zones to the legion it expects (21 wide on the catalogue's levels), and
    // here each zone covers the legion's width and depth with the spread of the march.
    void PlaceAtStations() {
        float front = Front();
        float back = front;
        float half = 0.0f;
        for (const auto& unit : legion->units) {
            if (!unit) continue;
            const glm::vec3 p = unit->GetTransform().Position();
            back = std::min(back, p.z);
            half = std::max(half, std::abs(p.x));
        }
        const int perStation = std::max(1, groupCount / kStations);
        const float spread = perStation > 1 ? kStationSpread : 0.0f;
        // The template's zone: 12 wide, 30 long, its front edge 5 ahead of the archers.
        const float width = std::max(12.0f, 2.0f * (half + kLegionSphere + 2.0f) + spread);
        const float length = std::max(30.0f, front - back + 2.0f * kLegionSphere + 22.0f);
        // The first zone begins just ahead of the legion's foremost sphere.
        const float first = front + kLegionSphere + 1.0f + length - 5.0f;
        firstStation = first;
        for (int i = 0; i < groupCount; ++i) {
            const int station = i / perStation;
            const int across = i % perStation;
            const float x =
                perStation > 1 ? spread * (static_cast<float>(across) / static_cast<float>(perStation - 1) - 0.5f) : 0.0f;
            lastStation = first + kStationSpacing * static_cast<float>(station);
            SceneObject& group = CreateGroup({x, 0.0f, lastStation});
            if (auto* zone = group.GetComponent<CollisionBox>()) {
                zone->SetSize({width, zone->Size().y, length});
                zone->SetCenter({0.0f, zone->Center().y, 5.0f - length * 0.5f});
            }
        }
    }

    // Where the legion's foremost sphere has left the last station's zone.
    float StationsEnd() const { return lastStation + 5.0f + kLegionSphere + 1.0f; }

    // Once the legion has left the last station's zone, outside the measured frames: the legion
    // goes back to the corridor's start, out of every archer's reach, so that they let their
    // targets go; the spent groups make way for fresh ones where they stood; and the legion
    // marches again.
    void Rewind() {
        if (groups.empty() || Front() < StationsEnd()) return;
        script.PointerUp();
        for (int i = 0; i < 30; ++i) engine.Tick(kFrame);
        legion->mover->GetTransform().SetPosition({0.0f, 0.0f, 0.0f});
        for (int i = 0; i < 120; ++i) engine.Tick(kFrame);
        for (SceneObject* group : groups) engine.DestroyNow(*group);
        groups.clear();
        PlaceAtStations();
        for (int i = 0; i < 30; ++i) engine.Tick(kFrame);
        script.PointerDown({500.0f, 300.0f});
        Approach();
    }

    // Marches, unmeasured, until the first station's archers are about to reach the legion.
    void Approach() {
        constexpr float kReach = 14.0f + 2.0f;  // an archer's detection radius and a little more
        for (int i = 0; i < 3000 && Front() < firstStation - kReach; ++i) engine.Tick(kFrame);
    }

    void PlaceInRows(int groupCount) {
        const float z = Front() + kRowsAhead;
        const float step = kRowWidth;
        for (int i = 0; i < groupCount; ++i) {
            const auto column = static_cast<float>(i % 2);
            const auto row = static_cast<float>(i / 2);
            CreateGroup({column * step - kRowWidth * 0.5f, 0.0f, z + kRowSpacing * row});
        }
    }

    // What changes when an object came or went; counting additions and destructions as well as
    // the living tells a frame that both spawned and lost an arrow, or lost an arrow stuck in a
    // soldier (a child, with no per-frame hook), from a steady one.
    struct Population {
        size_t live = 0;
        size_t roots = 0;
        uint64_t added = 0;
        uint64_t destroyed = 0;
        bool operator==(const Population&) const = default;
    };
    Population Count() {
        return {engine.LiveComponentCount(), scene.RootCount(), engine.ComponentsAddedCount(),
                engine.ComponentsDestroyedCount()};
    }

    // Arrows in the air now, wherever they were spawned.
    int ArrowsFlying() {
        int flying = 0;
        std::vector<Projectile*> found;
        Scene& level = engine.ActiveScene();
        for (Scene* where : {&scene, &level}) {
            if (where == &level && &level == &scene) break;
            for (SceneObject* root : where->RootObjects()) {
                found.clear();
                root->GetComponentsInChildren(found);
                for (const Projectile* p : found) flying += p->IsFlying() ? 1 : 0;
            }
        }
        return flying;
    }
};

void Measure(benchmark::State& state, bool marching) {
    UnderFire level(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), marching);
    if (!level.legion) {
        state.SkipWithError("the test level has no legion");
        return;
    }
    if (marching) {
        level.script.PointerDown({500.0f, 300.0f});
        level.Approach();
        // A fight that has gone on a while: the projectile pool has met its limit, so throws
        // take from it, and every list has met the sizes of the march. A large legion draws
        // fewer arrows a pass, so it marches on until the pool is full.
        const auto arrow = level.engine.Director().Assets().Load<ObjectTemplate>("prefabs/arrow.prefab.json");
        auto poolFull = [&] {
            const ProjectilePool* pool = ProjectilePool::Find(level.engine);
            return pool && arrow && pool->AtLimit(*arrow);
        };
        for (int pass = 0; pass < kMaxWarmPasses && (pass < kWarmPasses || !poolFull()); ++pass) {
            while (level.Front() < level.StationsEnd()) level.engine.Tick(kFrame);
            level.Rewind();
        }
        if (!poolFull()) {
            state.SkipWithError(
                "the warm-up marches left the projectile pool short of its limit: arrows would not come from it");
            return;
        }
    }
    for (int i = 0; i < 120 && !marching; ++i) level.engine.Tick(kFrame);
    level.engine.SetPhaseTiming(true);

    Engine::PhaseTimings sum;
    PhysicsSystem::StepTimings steps;
    double lastSimulate = -1.0;
    uint64_t frames = 0;
    uint64_t steadyFrames = 0;
    uint64_t steadyAllocations = 0;
    uint64_t steadyFramesAllocating = 0;  // a buffer grew to a size it never had
    uint64_t steadyHeapBlocks = 0;
    uint64_t allFrameAllocations = 0;
    uint64_t framesWithArrows = 0;
    uint64_t arrowsInFlight = 0;
    for (auto _ : state) {
        const UnderFire::Population before = level.Count();
        const uint64_t allocated = allocations.load(std::memory_order_relaxed);
        const uint64_t blocks = legion::ObjectHeap::BlocksHandedOut();
        const auto start = std::chrono::steady_clock::now();
        level.engine.Tick(kFrame);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        const uint64_t frameAllocations = allocations.load(std::memory_order_relaxed) - allocated;
        // As in a headless run: nobody plays the sounds, and an undrained list grows for ever.
        level.engine.GetAudio().ClearPendingSounds();
        allFrameAllocations += frameAllocations;
        const int flying = level.ArrowsFlying();
        framesWithArrows += flying > 0 ? 1 : 0;
        arrowsInFlight += static_cast<uint64_t>(flying);
        if (level.Count() == before) {
            ++steadyFrames;
            steadyAllocations += frameAllocations;
            steadyFramesAllocating += frameAllocations > 0 ? 1 : 0;
            steadyHeapBlocks += legion::ObjectHeap::BlocksHandedOut() - blocks;
        }
        const Engine::PhaseTimings& t = level.engine.LastPhaseTimings();
        sum.physics += t.physics;
        sum.components += t.components;
        sum.animation += t.animation;
        sum.rest += t.rest;
        // A frame without a physics step (they run at 50 a second) still shows the last one's.
        const PhysicsSystem::StepTimings& p = level.engine.Physics().LastStepTimings();
        if (p.simulateSeconds != lastSimulate) {
            lastSimulate = p.simulateSeconds;
            steps.syncSeconds += p.syncSeconds;
            steps.simulateSeconds += p.simulateSeconds;
            steps.pairSeconds += p.pairSeconds + p.eventSeconds;
            steps.pullSeconds += p.pullSeconds;
        }
        ++frames;
        if (marching) level.Rewind();
    }
    if (marching && level.Front() > kCorridorEnd) {
        state.SkipWithError("the legion ran out of corridor: fewer frames or a longer level");
        return;
    }
    const double n = static_cast<double>(frames);
    if (!level.groups.empty() && 2 * framesWithArrows <= frames) {
        state.SkipWithError(
            ("arrows flew in only " + std::to_string(framesWithArrows) + " of " + std::to_string(frames) + " measured frames")
                .c_str());
        return;
    }
    state.counters["frames_with_arrows_%"] = 100.0 * static_cast<double>(framesWithArrows) / n;
    state.counters["arrows_in_flight"] = static_cast<double>(arrowsInFlight) / n;
    state.counters["physics_us"] = sum.physics / n * 1e6;
    state.counters["components_us"] = sum.components / n * 1e6;
    state.counters["animation_us"] = sum.animation / n * 1e6;
    state.counters["rest_us"] = sum.rest / n * 1e6;
    // Inside physics_us: what the engine hands over, Bullet's own step, the trigger and contact
    // bookkeeping with its hooks, and the bodies written back.
    state.counters["sync_us"] = steps.syncSeconds / n * 1e6;
    state.counters["bullet_step_us"] = steps.simulateSeconds / n * 1e6;
    state.counters["pairs_and_hooks_us"] = steps.pairSeconds / n * 1e6;
    state.counters["pull_us"] = steps.pullSeconds / n * 1e6;
    state.counters["steady_frames"] = static_cast<double>(steadyFrames);
    state.counters["allocs_per_steady_frame"] =
        steadyFrames ? static_cast<double>(steadyAllocations) / static_cast<double>(steadyFrames) : 0.0;
    state.counters["steady_frames_allocating"] = static_cast<double>(steadyFramesAllocating);
    state.counters["heap_blocks_per_steady_frame"] =
        steadyFrames ? static_cast<double>(steadyHeapBlocks) / static_cast<double>(steadyFrames) : 0.0;
    state.counters["allocs_per_frame"] = static_cast<double>(allFrameAllocations) / n;
}

void MarchingUnderFire(benchmark::State& state) { Measure(state, true); }
void StandingUnderFire(benchmark::State& state) { Measure(state, false); }

// Footmen, archer groups.
BENCHMARK(MarchingUnderFire)
    ->Args({15, 10})
    ->Args({30, 10})
    ->Args({500, 10})
    ->Args({30, 100})
    ->Iterations(1200)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(StandingUnderFire)->Args({15, 10})->Args({30, 10})->Iterations(1200)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace legion

BENCHMARK_MAIN();
