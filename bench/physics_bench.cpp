// Physics steps: Bullet's own step against the bookkeeping around it (changes pushed, touching
// pairs compared, events raised, bodies written back), and our heap allocations in a steady step
// (Bullet allocates through its own allocator, which is not counted here).
//
//   build/release/physics_bench

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/engine/engine.h"
#include "platform/physics/physics_body.h"
#include "platform/physics/physics_collision_box.h"
#include "platform/physics/physics_collision_capsule.h"
#include "platform/physics/physics_collision_sphere.h"
#include "platform/physics/physics_system.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"

namespace {

// Counts calls to the replaced operator new below, from any thread. It also counts what start-up,
// scene building and warm-up allocate, so the benchmarks compare two readings and never use the
// total.
std::atomic<size_t> ourAllocations{0};

}  // namespace

// Out of line, so that the compiler does not pair the new expressions it inlines with free().
[[gnu::noinline]] void* operator new(size_t size) {
    ++ourAllocations;
    // malloc(0) may return null, which would look like a failure here, so an empty request asks
    // for one byte. The standard array form of new forwards to this one and is counted too.
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
// The operator new above takes its memory from malloc, so delete, with or without a size, must
// hand it back to free. Neither form lowers the count, which tells allocations made and not blocks
// still held.
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace legion {
namespace {

constexpr float kStep = 0.02f;
constexpr int kActorLayer = 9;
constexpr int kZoneLayer = 10;

// Counts what a zone hears, as the game's trigger relays do.
class ZoneCounter : public Component {
public:
    int entries = 0;
    int exits = 0;

protected:
    void OnTriggerEntered(Collider&) override { ++entries; }
    void OnTriggerExited(Collider&) override { ++exits; }
};

// Sums over the measured steps, with times in seconds; Report turns them into averages per step.
struct Totals {
    double push = 0, simulate = 0, pairs = 0, events = 0, pull = 0;
    double touching = 0, changes = 0;
    size_t allocations = 0;

    // Call it once for each measured step, since Report divides by the number of iterations.
    void Add(const PhysicsSystem::StepTimings& t) {
        push += t.syncSeconds;
        simulate += t.simulateSeconds;
        pairs += t.pairSeconds;
        events += t.eventSeconds;
        pull += t.pullSeconds;
        touching += static_cast<double>(t.touchingPairs);
        changes += static_cast<double>(t.entered + t.exited);
    }

    void Report(benchmark::State& state) const {
        const double steps = static_cast<double>(state.iterations());
        // Everything but Bullet's own step. The two shares below are relative to the simulate time
        // and not to the whole step, so they can pass 100: 2 s of pairs and events against 8 s of
        // simulation gives 25.
        const double ours = push + pairs + events + pull;
        state.counters["bullet_us"] = simulate / steps * 1e6;
        state.counters["sync_us"] = push / steps * 1e6;
        state.counters["pairs_us"] = pairs / steps * 1e6;
        state.counters["events_us"] = events / steps * 1e6;
        state.counters["pull_us"] = pull / steps * 1e6;
        state.counters["pairs_events_share_%"] = (pairs + events) / simulate * 100.0;
        state.counters["all_bookkeeping_share_%"] = ours / simulate * 100.0;
        state.counters["touching_pairs"] = touching / steps;
        state.counters["entries_exits"] = changes / steps;
        state.counters["allocs_per_step"] = static_cast<double>(allocations) / steps;
    }
};

// Drives the physics alone, without an engine tick, so the rest of the engine's frame adds nothing
// to the figures.
void Step(PhysicsSystem& world) {
    world.BeforePhysicsStep(kStep);
    world.PhysicsStep(kStep);
}

void SetUpLayers(PhysicsSystem& world) {
    PhysicsLayers& layers = world.Layers();
    layers.SetLayerName(kActorLayer, "Actor");
    layers.SetLayerName(kZoneLayer, "Zone");
    // Zones are kept from pairing with each other and with layer 0, which leaves them the actors.
    // Otherwise the overlapping zones would add pairs among themselves and swell the pair counts.
    layers.SetCollision(kZoneLayer, kZoneLayer, false);
    layers.SetCollision(kZoneLayer, 0, false);
}

// 1,000 dynamic bodies of three shapes jostling on a ground, with 500 trigger zones among them.
void BM_BodiesAndZones(benchmark::State& state) {
    const int bodyCount = static_cast<int>(state.range(0));
    const int zoneCount = static_cast<int>(state.range(1));
    Engine engine;
    Scene& scene = engine.CreateScene("Bench");
    PhysicsSystem& world = engine.Physics();
    SetUpLayers(world);
    Random random(7);

    SceneObject& ground = scene.CreateObject("ground");
    ground.GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
    // One unit thick and centred at y = -0.5, so its top face lies at y = 0.
    ground.AddComponent<CollisionBox>().SetSize({400.0f, 1.0f, 400.0f});

    const int columns = 40;
    const float spacing = 2.0f;
    std::vector<PhysicsBody*> bodies;
    for (int i = 0; i < bodyCount; ++i) {
        SceneObject& o = scene.CreateObject("body");
        o.SetLayer(kActorLayer);
        // Rows of 40, two units apart: body 41 is column 1 of row 1, at x = 2 - 40 = -38 and z = 2
        // - 25 = -23.
        const float x = static_cast<float>(i % columns) * spacing - columns * spacing * 0.5f;
        const float z = static_cast<float>(i / columns) * spacing - 25.0f;
        o.GetTransform().SetPosition({x, 1.0f, z});
        switch (i % 3) {
            case 0: o.AddComponent<CollisionSphere>().SetRadius(0.4f); break;
            case 1: o.AddComponent<CollisionBox>().SetSize(glm::vec3(0.7f)); break;
            case 2: {
                auto& capsule = o.AddComponent<CollisionCapsule>();
                capsule.SetRadius(0.3f);
                capsule.SetHeight(1.4f);
                break;
            }
        }
        auto& body = o.AddComponent<PhysicsBody>();
        body.SetMass(70.0f);
        body.SetLinearDamping(0.3f);
        bodies.push_back(&body);
    }
    for (int i = 0; i < zoneCount; ++i) {
        SceneObject& o = scene.CreateObject("zone");
        o.SetLayer(kZoneLayer);
        // Scattered over nearly the same area that 1,000 bodies fill, x from -40 to 38 and z from
        // -25 to 23.
        o.GetTransform().SetPosition({random.Range(-40.0f, 40.0f), 0.5f, random.Range(-25.0f, 25.0f)});
        auto& sphere = o.AddComponent<CollisionSphere>();
        sphere.SetRadius(1.5f);
        sphere.SetTrigger(true);
        o.AddComponent<ZoneCounter>();
    }

    // Shoves keep the crowd awake, as fighters pushing each other do.
    auto shove = [&bodies, &random](int count) {
        for (int i = 0; i < count; ++i) {
            // bodies.size() is one past the last index, so this needs Range to leave out its upper
            // bound. The same body can be drawn more than once in a call.
            PhysicsBody& b = *bodies[static_cast<size_t>(random.Range(0, static_cast<int>(bodies.size())))];
            b.AddForce({random.Range(-3.0f, 3.0f), 0.0f, random.Range(-3.0f, 3.0f)}, ForceKind::VelocityChange);
        }
    };
    // 200 steps of 0.02 s give the bodies 4 simulated seconds to fall and spread before measuring
    // starts.
    for (int i = 0; i < 200; ++i) {
        // One shove for every 20 bodies, so 50 for 1,000. Fewer than 20 bodies get none, which
        // also keeps the draw off an empty list.
        shove(bodyCount / 20);
        Step(world);
    }

    Totals totals;
    for (auto _ : state) {
        shove(bodyCount / 20);
        // Read after the shoves, so that only allocations made during Step are counted. The shoves
        // still fall within the benchmark's own loop time, though not within the counters of
        // Totals.
        const size_t before = ourAllocations.load();
        Step(world);
        totals.allocations += ourAllocations.load() - before;
        totals.Add(world.LastStepTimings());
    }
    totals.Report(state);
}
BENCHMARK(BM_BodiesAndZones)->Args({1000, 500})->Unit(benchmark::kMicrosecond);

// The final battle's trap: every fighter watches a detection sphere of radius 25, so touching
// trigger pairs grow with the square of the army. Fighters are kinematic and walk forward.
void BM_FinalBattle(benchmark::State& state) {
    const int perSide = static_cast<int>(state.range(0));
    Engine engine;
    Scene& scene = engine.CreateScene("Bench");
    PhysicsSystem& world = engine.Physics();
    SetUpLayers(world);

    std::vector<Transform*> walkers;
    for (int side = 0; side < 2; ++side) {
        for (int i = 0; i < perSide; ++i) {
            SceneObject& fighter = scene.CreateObject("fighter");
            fighter.SetLayer(kActorLayer);
            const float x = static_cast<float>(i % 10) * 1.5f - 7.5f;
            // Ten to a row, 1.5 apart, in two blocks that face each other. Fighter 23 of side 0
            // stands at x = 3 * 1.5 - 7.5 = -3 and z = 2 * 1.5 - 20 = -17.
            const float z = static_cast<float>(i / 10) * 1.5f + (side == 0 ? -20.0f : 5.0f);
            fighter.GetTransform().SetPosition({x, 1.0f, z});
            auto& capsule = fighter.AddComponent<CollisionCapsule>();
            capsule.SetRadius(0.4f);
            capsule.SetHeight(1.8f);
            fighter.AddComponent<PhysicsBody>().SetKinematic(true);
            // The sphere sits on a child, so it has a layer of its own and still moves with the
            // fighter.
            SceneObject& detect = fighter.CreateChild("detect");
            detect.SetLayer(kZoneLayer);
            auto& zone = detect.AddComponent<CollisionSphere>();
            zone.SetRadius(25.0f);
            zone.SetTrigger(true);
            detect.AddComponent<ZoneCounter>();
            walkers.push_back(&fighter.GetTransform());
        }
    }
    float direction = 1.0f;
    // Counts the warm-up too, so measuring begins 50 steps into the first leg.
    int stepsTaken = 0;
    auto walk = [&] {
        // Back and forth across the field, so pairs keep beginning and ending at the edges.
        if (++stepsTaken % 200 == 0) direction = -direction;
        for (size_t i = 0; i < walkers.size(); ++i) {
            // Side 0 was added first and fills the first half of the list, so the halves walk
            // towards each other and then apart.
            const float sign = i < walkers.size() / 2 ? direction : -direction;
            // 0.03 a step is 1.5 units a second. The turn on call 200 comes before that call's
            // move, so side 0 goes 199 * 0.03 = 5.97 forward, then 200 moves back to 0.03 behind
            // its start.
            walkers[i]->Translate({0.0f, 0.0f, sign * 0.03f});
        }
    };
    for (int i = 0; i < 50; ++i) {
        walk();
        Step(world);
    }

    Totals totals;
    for (auto _ : state) {
        walk();
        const size_t before = ourAllocations.load();
        Step(world);
        totals.allocations += ourAllocations.load() - before;
        totals.Add(world.LastStepTimings());
    }
    totals.Report(state);
}
// The argument is the strength of one side, so the runs have 50, 100 and 200 fighters and as many
// zones.
BENCHMARK(BM_FinalBattle)->Arg(25)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace legion

BENCHMARK_MAIN();
