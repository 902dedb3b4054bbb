// Evaluating the legion's animators: 400 of them, 10 bones each, one frame per iteration.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/animation/animation_system.h"
#include "platform/animation/animator.h"
#include "platform/engine/engine.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"

namespace legion {
namespace {

// Measures one animation pass over a crowd that shares a single controller. Clip builds synthetic
// motion for the bones in kBones, Controller wires two such clips into an idle and a run state,
// and Legion creates the objects, binds them and asks each for the run. The fade length passed
// down from the two benchmarks is the only difference between them, and it decides whether the
// measured frames sample settled runs or unfinished blends.
constexpr int kAnimators = 400;
// The same paths name the clip tracks and build each unit's hierarchy, so a bone changed here
// changes in both places.
const std::vector<std::string> kBones = {"hips",
                                         "hips/spine",
                                         "hips/spine/head",
                                         "hips/spine/arm_l",
                                         "hips/spine/arm_l/hand_l",
                                         "hips/spine/arm_r",
                                         "hips/spine/arm_r/hand_r",
                                         "hips/spine/arm_r/hand_r/sword",
                                         "hips/leg_l",
                                         "hips/leg_r"};

// Every bone turns through five keys and the hips also bob, as the footman's run does.
std::shared_ptr<MotionClip> Clip(const std::string& name, float length, float swing) {
    auto clip = std::make_shared<MotionClip>();
    clip->name = name;
    clip->length = length;
    for (size_t b = 0; b < kBones.size(); ++b) {
        MotionClip::Track track;
        track.path = kBones[b];
        for (int k = 0; k <= 4; ++k) {
            // The sign flips from key to key and the swing grows with the bone's index. For the
            // run (swing 35), the hips turn between 3.5 and -3.5, the last bone between 35 and
            // -35. Keys 0 and 4 are equal, so the clip ends in the pose it began with.
            const float angle = (k % 2 == 0 ? 1.0f : -1.0f) * swing * static_cast<float>(b + 1) / kBones.size();
            track.rotations.push_back({length * k / 4.0f, Transform::FromEuler({angle, 0.0f, angle * 0.2f})});
        }
        if (b == 0) {
            track.positions = {{0.0f, {0, 0.95f, 0}}, {length / 2, {0, 1.0f, 0}}, {length, {0, 0.95f, 0}}};
        }
        clip->tracks.push_back(track);
    }
    return clip;
}

std::shared_ptr<AnimationController> Controller(float fadeSeconds) {
    auto c = std::make_shared<AnimationController>();
    c->parameters.resize(2);
    c->parameters[0].name = "State";
    c->parameters[0].type = ParameterKind::Int;
    c->parameters[1].name = "RunCycleOffset";
    c->parameters[1].type = ParameterKind::Float;
    AnimationController::Layer& base = c->layers.emplace_back();
    base.name = "Base";
    base.states.resize(2);
    base.states[0].name = "Idle";
    base.states[0].clip = Clip("idle", 2.0f, 5.0f);
    base.states[1].name = "Run";
    base.states[1].clip = Clip("run", 0.6f, 35.0f);
    // An index into the parameters above: 1 is RunCycleOffset, which Legion sets to a different
    // random value per unit.
    base.states[1].startPhaseParameter = 1;
    // Each state leads to the other when State equals the other's index: from 0 the destination is
    // 1 and the test is State == 1, from 1 it is 0 and State == 0.
    for (int from = 0; from < 2; ++from) {
        AnimationController::Transition t;
        t.destination = 1 - from;
        t.duration = fadeSeconds;
        t.conditions.push_back({0, ParameterTest::Equals, static_cast<float>(1 - from)});
        base.states[static_cast<size_t>(from)].transitions.push_back(t);
    }
    return c;
}

struct Legion {
    Engine engine;
    std::vector<Animator*> animators;

    explicit Legion(float fadeSeconds) {
        const auto controller = Controller(fadeSeconds);
        // The fixed seed gives every run the same offsets, so results stay comparable.
        Random random(7);
        Scene& scene = engine.CreateScene("Bench");
        for (int i = 0; i < kAnimators; ++i) {
            SceneObject& unit = scene.CreateObject("Footman");
            for (const std::string& path : kBones) {
                Transform* parent = &unit.GetTransform();
                size_t begin = 0;
                // Walks the path one name at a time, reusing children that exist and creating
                // those that don't. "hips/spine/head" finds hips and spine from the earlier
                // entries and adds only head.
                while (begin < path.size()) {
                    size_t end = path.find('/', begin);
                    if (end == std::string::npos) end = path.size();
                    const std::string name = path.substr(begin, end - begin);
                    Transform* next = parent->Find(name);
                    parent = next ? next : &parent->GetSceneObject().CreateChild(name).GetTransform();
                    begin = end + 1;
                }
            }
            Animator& a = unit.AddComponent<Animator>();
            a.controller = controller;
            a.SetFloat("RunCycleOffset", random.Value());
            // Asks for the run, which meets the idle state's transition condition at the first
            // Animate.
            a.SetInteger("State", 1);
            animators.push_back(&a);
        }
        engine.Animation().Animate(1.0f / 60.0f);  // binds, and starts the first cross-fade
    }
};

void Run(benchmark::State& state, float fadeSeconds) {
    // Built before the loop, so creating the units and the first Animate stay out of the timing.
    Legion legion(fadeSeconds);
    for (auto _ : state) legion.engine.Animation().Animate(1.0f / 60.0f);
    // Items are animators, not frames: each iteration counts 400.
    state.SetItemsProcessed(state.iterations() * kAnimators);
}

// The march: every animator plays its run, no cross-fade.
void BM_Animate400Steady(benchmark::State& state) { Run(state, 0.0f); }

// Worst case: every animator in a cross-fade all the time, two clips sampled per bone.
void BM_Animate400CrossFading(benchmark::State& state) { Run(state, 1e9f); }

BENCHMARK(BM_Animate400Steady)->Unit(benchmark::kMicrosecond);
// The time reported is for the whole crowd's frame. A fade of 1e9 seconds can't finish at 1/60
// second per iteration.
BENCHMARK(BM_Animate400CrossFading)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace legion

BENCHMARK_MAIN();
