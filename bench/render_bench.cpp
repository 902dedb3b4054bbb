// Costs of the engine's drawing data each frame: the visibility pass over an army of skinned
// soldiers, the particle simulation, and the renderer's walk over the meshes.
#include <benchmark/benchmark.h>

#include "platform/engine/engine.h"
#include "platform/assets/mesh_builder.h"
#include "platform/render/particle_effect.h"
#include "platform/render/particle_simulation.h"
#include "platform/render/render_world.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/render/virtual_camera.h"
#include "platform/render/visibility_system.h"

namespace legion {
namespace {

constexpr int kBones = 10;

std::shared_ptr<Mesh> SoldierMesh() {
    MeshBuilder builder;
    for (int b = 0; b < kBones; ++b) {
        MeshPart part;
        part.shape = b % 2 == 0 ? PrimitiveShape::Box : PrimitiveShape::Capsule;
        part.size = {0.3f, 0.5f, 0.3f};
        part.bone = b;
        part.segments = 8;
        builder.Add(part);
    }
    return builder.Build("soldier");
}

// Stands for game code that listens to its renderer's visibility.
class Lookout : public Component {};

// A grid of soldiers ahead of a camera; the near rows reach past the edges of its view. A
// watched soldier carries a component beside its renderer, which the visibility pass tests.
struct Army {
    Engine engine;
    Scene& scene = engine.CreateScene("Bench");

    explicit Army(int count, bool watched = false) {
        scene.CreateObject("camera").AddComponent<VirtualCamera>();
        const auto mesh = SoldierMesh();
        for (int i = 0; i < count; ++i) {
            SceneObject& soldier = scene.CreateObject("soldier");
            soldier.GetTransform().SetPosition(
                {static_cast<float>(i % 20) * 1.5f - 15.0f, 0, 5.0f + static_cast<float>(i / 20) * 1.5f});
            auto& skin = soldier.AddComponent<SkinnedMeshRenderer>();
            skin.mesh = mesh;
            for (int b = 0; b < kBones; ++b) {
                SceneObject& bone = soldier.CreateChild("bone" + std::to_string(b));
                bone.GetTransform().SetLocalPosition({0, 0.2f * static_cast<float>(b), 0});
                skin.bones.emplace_back(&bone.GetTransform());
            }
            if (watched) soldier.AddComponent<Lookout>();
        }
        engine.Tick(1.0f / 60.0f);
    }
};

// Second argument: 1 when every soldier is watched, 0 for lone renderers (the game's soldiers).
void BM_VisibilityPass(benchmark::State& state) {
    Army army(static_cast<int>(state.range(0)), state.range(1) != 0);
    for (auto _ : state) army.engine.Visibility().UpdateVisibility();
    state.counters["visible"] = static_cast<double>(army.engine.Visibility().VisibleCount());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_VisibilityPass)->Args({100, 1})->Args({1000, 1})->Args({100, 0})->Args({1000, 0});

void BM_WalkMeshesWithBones(benchmark::State& state) {
    Army army(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        size_t bones = 0;
        army.engine.Render().ForEachMesh([&bones](const RenderWorld::MeshItem& item) { bones += item.bones.size(); });
        benchmark::DoNotOptimize(bones);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WalkMeshesWithBones)->Arg(100)->Arg(1000);

void BM_ParticleStep(benchmark::State& state) {
    Engine engine;
    auto& fx = engine.CreateScene("Bench").CreateObject("confetti").AddComponent<ParticleEffect>();
    fx.seed = 1;
    fx.maxParticles = static_cast<int>(state.range(0));
    fx.rate = static_cast<float>(state.range(0));
    fx.startLifetime = 2.0f;
    fx.spreadAngle = 60.0f;
    fx.gravity = {0, -9.81f, 0};
    for (int i = 0; i < 180; ++i) engine.Particles().Animate(1.0f / 60.0f);  // fill to a steady state
    for (auto _ : state) engine.Particles().Animate(1.0f / 60.0f);
    state.counters["particles"] = static_cast<double>(fx.Particles().size());
}
BENCHMARK(BM_ParticleStep)->Arg(200)->Arg(2000);

}  // namespace
}  // namespace legion

BENCHMARK_MAIN();
