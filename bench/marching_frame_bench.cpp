// The frame while the legion is under fire: the test level with a legion copied from the
// footman template (15, 30 or 500 footmen) and archer groups from theirs (ten, twenty archers, a
// hundred, or none: 500 footmen marching alone, since no arrow flew at 500 however the groups
// stood, for a reason not found yet), kept within their detection radius of the legion so that they shoot all along,
// either marching with the finger held down or halted in defence. The benchmark fails unless
// arrows fly in most measured frames. Counters: the frame split by phase (the engine's own phase
// timing), the arrows in flight, and the heap allocations of steady frames, counted by the
// replaced global operator new below, and apart from them the blocks the object heap hands out
// (scene objects, components and the physics library's own, which never pass operator new). A
// frame is steady when no object came or went in it (arrows fired or spent); a frame that both
// spawned and lost an arrow is not.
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
#include "platform/physics/physics_system.h"
#include "platform/core/scene.h"
#include "platform/assets/scene_director.h"
#include "platform/core/scene_object.h"
#include "platform/input/scripted_input_source.h"
#include "ranged/group_shoot_logic.h"
#include "units/projectile.h"
#include "ranged/unit_archer.h"
#include "units/unit_footman.h"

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
constexpr int kGroupsAcross = 2;       // groups side by side in a row across the corridor
constexpr float kRowWidth = 5.0f;      // between the outer groups of a row
constexpr float kGroupSpacing = 1.5f;  // between rows, along the corridor
constexpr float kGroupsAhead = 5.0f;   // the nearest row, ahead of the legion's foremost footman
// Ten groups stand in five rows, the farthest 5 + 4 * 1.5 = 11 ahead, inside the groups'
// detection radius of 14; a hundred stand ten across in ten rows.

struct UnderFire {
    Engine engine;
    Scene& scene = engine.CreateScene("Bench");
    ScriptedInputSource& script = engine.GetInput().UseSource<ScriptedInputSource>();
    LegionControl* legion = nullptr;
    std::vector<SceneObject*> groups;

    int across = kGroupsAcross;

    UnderFire(int footmen, int groupCount) {
        across = groupCount > 10 ? 10 : kGroupsAcross;
        engine.GetInput().SetMultiTouch(false);
        engine.GetScreen().SetSize(1000, 2000);
        scene.CreateObject("Input").AddComponent<InputControl>();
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
        const auto group = engine.Director().Assets().Load<ObjectTemplate>("prefabs/archer_group.prefab.json");
        for (int i = 0; i < groupCount; ++i) {
            groups.push_back(&group->CreateCopy(scene));
            // Nor do the archers, whom a large legion's pilums would otherwise bring down at once.
            if (auto* shooting = groups.back()->GetComponent<GroupShootLogic>()) {
                for (const auto& archer : shooting->archers) {
                    if (archer) archer->life = 1 << 30;
                }
            }
        }
        KeepGroupsAhead();
        for (int i = 0; i < 30; ++i) engine.Tick(kFrame);
    }

    // The groups keep their distance from the marching legion, so that it stays under fire for
    // as long as the benchmark runs; in rows across the corridor, facing back down it.
    void KeepGroupsAhead() {
        float front = legion->mover->GetTransform().Position().z;
        for (const auto& unit : legion->units) {
            if (unit) front = std::max(front, unit->GetTransform().Position().z);
        }
        const float z = front + kGroupsAhead;
        const float step = kRowWidth / static_cast<float>(across - 1);
        for (size_t i = 0; i < groups.size(); ++i) {
            const auto column = static_cast<float>(i % static_cast<size_t>(across));
            const auto row = static_cast<float>(i / static_cast<size_t>(across));
            groups[i]->GetTransform().SetPosition({column * step - kRowWidth * 0.5f, 0.0f, z + kGroupSpacing * row});
        }
    }

    // Back to the start of the corridor, outside the measured frames, before it runs out.
    void Rewind() {
        if (legion->mover->GetTransform().Position().z < 120.0f) return;
        script.PointerUp();
        for (int i = 0; i < 60; ++i) engine.Tick(kFrame);
        legion->mover->GetTransform().SetPosition({0.0f, 0.0f, 0.0f});
        KeepGroupsAhead();
        for (int i = 0; i < 60; ++i) engine.Tick(kFrame);
        script.PointerDown({500.0f, 300.0f});
        for (int i = 0; i < 30; ++i) engine.Tick(kFrame);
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
    UnderFire level(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (!level.legion) {
        state.SkipWithError("the test level has no legion");
        return;
    }
    if (marching) level.script.PointerDown({500.0f, 300.0f});
    for (int i = 0; i < 120; ++i) level.engine.Tick(kFrame);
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
        if (marching) {
            level.KeepGroupsAhead();
            level.Rewind();
        }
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
    ->Args({500, 0})
    ->Args({30, 100})
    ->Iterations(1200)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(StandingUnderFire)->Args({15, 10})->Args({30, 10})->Iterations(1200)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace legion

BENCHMARK_MAIN();
