// An animation event reaching its object: the named method looked up on each of the object's
// components and called where it is registered, as each footman's swing does at its impact.
#include <benchmark/benchmark.h>

#include "platform/animation/animator.h"
#include "platform/reflect/call_list.h"
#include "platform/engine/engine.h"
#include "platform/physics/physics_collision_capsule.h"
#include "platform/reflect/registration.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/render/skinned_mesh_renderer.h"

namespace legion {
namespace {

class Striker : public Component {
public:
    int hits = 0;
    void OnAttackHit(float) { ++hits; }
};

LEGION_REGISTER_COMPONENT(Striker) { type.Method("OnAttackHit", &Striker::OnAttackHit); }

// A footman's object: its animator, renderer, collider and the one component that answers.
void BM_EventCallByName(benchmark::State& state) {
    Engine engine;
    SceneObject& unit = engine.CreateScene("Bench").CreateObject("Footman");
    unit.AddComponent<Animator>();
    unit.AddComponent<SkinnedMeshRenderer>();
    unit.AddComponent<CollisionCapsule>();
    const Striker& striker = unit.AddComponent<Striker>();
    const CallArgument argument = CallArgument::Float(1.0f);
    for (auto _ : state) benchmark::DoNotOptimize(CallMethodByName(unit, "OnAttackHit", argument));
    if (striker.hits == 0) state.SkipWithError("the event reached nobody");
}
BENCHMARK(BM_EventCallByName);

}  // namespace
}  // namespace legion

BENCHMARK_MAIN();
