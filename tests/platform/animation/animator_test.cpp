/*
 * Drives Animator components through a real engine in fixed frame steps, with controllers and
 * clips built in code instead of read from files. Tests fill in a controller, attach an animator
 * to a two-bone rig, set parameters or call Play, tick, and then read state names, normalised time
 * and the bones' local transforms. They go from the choice of transitions, through cross-fades,
 * layers and bind poses, to playing by name, parameter handling and game time. The controller is
 * shared with the animator and can be edited after attaching; the tests that change its
 * transitions that way call BindAgain before playing on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/animation/animation_system.h"
#include "platform/animation/animator.h"
#include "platform/engine/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "support/animation_builders.h"
#include "support/log_capture.h"

namespace legion {
namespace {

using test::Condition;
using test::Parameter;
using test::PoseClip;
using test::State;
using test::YawOf;
using Controller = AnimationController;
using Check = ParameterTest;
using Type = ParameterKind;

constexpr float kFrame = 1.0f / 60.0f;

// A rig of two bones under the animator's object, and a controller to fill in.
struct AnimatorTest : ::testing::Test {
    // The members below are built from one another in this order: scene from engine, rig from
    // scene, the bones from rig. Reordering them would use a reference before it is set.
    Engine engine;
    Scene& scene = engine.CreateScene("Test");
    SceneObject& rig = scene.CreateObject("Footman");
    SceneObject& hipsObject = rig.CreateChild("hips");
    Transform& hips = hipsObject.GetTransform();
    Transform& spine = hipsObject.CreateChild("spine").GetTransform();
    // Shared, so that several animators can play one controller and a test can still edit it
    // through this pointer after Attach.
    std::shared_ptr<Controller> controller = std::make_shared<Controller>();

    // Adds the layer on first use and returns the same one from then on, so tests can call it
    // again and again while they fill in states and transitions.
    Controller::Layer& Base() {
        if (controller->layers.empty()) controller->layers.emplace_back().name = "Base";
        return controller->layers[0];
    }

    // Adds a component at each call, so a test calls it once. The animator is returned to set
    // parameters before the first frame.
    Animator& Attach() {
        Animator& a = rig.AddComponent<Animator>();
        a.controller = controller;
        return a;
    }

    void Run(float seconds, float frame = kFrame) {
        // Rounds to whole frames, so 0.1 s is 6 frames and 0.5 s is 30. Plain truncation could
        // drop a frame when the quotient comes out just below a whole number.
        const int frames = static_cast<int>(std::lround(seconds / frame));
        for (int i = 0; i < frames; ++i) engine.Tick(frame);
    }
};

// ---------------------------------------------------------------------------------- transitions

struct ConditionRow {
    const char* parameter;
    Check test;
    // Rows that test Set or NotSet leave this out, as they compare with no number.
    float threshold = 0.0f;
};

// One row of the transition table: a single transition to B, what to set before the first frame,
// how long to run, and where the animator should be afterwards.
struct TransitionCase {
    std::string name;
    bool fromAnyState;
    std::vector<ConditionRow> conditions;
    float exitTime;  // below zero: no exit time
    // Called once, after the animator is attached and before the first frame. Null leaves the
    // parameters at their defaults.
    std::function<void(Animator&)> set;
    float seconds;
    std::string expected;
    // What the trigger Go should read at the end. It is checked for every row, including those
    // that do not use Go, where it has to stay false.
    bool goStillSet = false;
};

void PrintTo(const TransitionCase& c, std::ostream* os) { *os << c.name; }

class AnimatorTransitionTest : public AnimatorTest, public ::testing::WithParamInterface<TransitionCase> {};

// A, B and C are one-second loops; the case's transition leads from A (or any state) to B.
TEST_P(AnimatorTransitionTest, EndsInTheExpectedState) {
    const TransitionCase& c = GetParam();
    // All four kinds are declared for every row, so any row can name any of them. They must be in
    // place before the conditions are built below, because Condition is handed the controller
    // along with the parameter's name.
    controller->parameters = {Parameter("Int", Type::Int), Parameter("Float", Type::Float), Parameter("Flag", Type::Bool),
                              Parameter("Go", Type::Trigger)};
    Controller::Layer& layer = Base();
    layer.states = {State("A", PoseClip("a", "hips", 0.0f)), State("B", PoseClip("b", "hips", 30.0f)),
                    State("C", PoseClip("c", "hips", 60.0f))};
    Controller::Transition t;
    // Destinations are indices into the layer's states, so 1 is B.
    t.destination = 1;
    for (const ConditionRow& row : c.conditions) {
        t.conditions.push_back(Condition(*controller, row.parameter, row.test, row.threshold));
    }
    // The table writes -1 for a transition without an exit time, and the sign alone decides
    // whether it waits.
    t.waitsForExitTime = c.exitTime >= 0.0f;
    t.exitTime = c.exitTime;
    if (c.fromAnyState) {
        // Transitions from any state belong to the layer, while the others belong to the state
        // they leave.
        layer.fromAnyState.push_back(t);
    } else {
        layer.states[0].transitions.push_back(t);
    }
    Animator& animator = Attach();
    // Calling an empty std::function would throw, and several rows pass nullptr to test the
    // defaults.
    if (c.set) c.set(animator);
    Run(c.seconds);
    EXPECT_EQ(animator.CurrentStateName(), c.expected);
    EXPECT_EQ(animator.GetBool("Go"), c.goStillSet);
}

// The clips last one second, so seconds and normalised time are the same number. Untimed rows run
// 0.1 s, six frames, which is ample for a transition that is ready at once. Timed rows stop on
// either side of the exit moment: 0.4 and 0.6 around 0.5, and 1.4 and 1.6 around 1.5, which lies
// halfway through the second loop. IntGreaterIsStrict compares 1 with 1 and so stays in A.
// TriggerWaitsForExitTime is the one row that leaves Go set, since a trigger is used up when its
// transition is taken and not when it is first looked at.
INSTANTIATE_TEST_SUITE_P(
    Table, AnimatorTransitionTest,
    ::testing::Values(
        TransitionCase{
            "IntEqualsMet", false, {{"Int", Check::Equals, 2}}, -1, [](Animator& a) { a.SetInteger("Int", 2); }, 0.1f, "B"},
        TransitionCase{
            "IntEqualsUnmet", false, {{"Int", Check::Equals, 2}}, -1, [](Animator& a) { a.SetInteger("Int", 1); }, 0.1f, "A"},
        TransitionCase{
            "IntNotEqual", false, {{"Int", Check::NotEqual, 0}}, -1, [](Animator& a) { a.SetInteger("Int", 3); }, 0.1f, "B"},
        TransitionCase{"IntGreaterIsStrict",
                       false,
                       {{"Int", Check::Greater, 1}},
                       -1,
                       [](Animator& a) { a.SetInteger("Int", 1); },
                       0.1f,
                       "A"},
        TransitionCase{
            "IntLessMet", false, {{"Int", Check::Less, 0}}, -1, [](Animator& a) { a.SetInteger("Int", -1); }, 0.1f, "B"},
        TransitionCase{"FloatGreaterMet",
                       false,
                       {{"Float", Check::Greater, 0.5f}},
                       -1,
                       [](Animator& a) { a.SetFloat("Float", 0.75f); },
                       0.1f,
                       "B"},
        TransitionCase{"FloatLessUnmet",
                       false,
                       {{"Float", Check::Less, 0.5f}},
                       -1,
                       [](Animator& a) { a.SetFloat("Float", 0.75f); },
                       0.1f,
                       "A"},
        TransitionCase{"BoolSet", false, {{"Flag", Check::Set}}, -1, [](Animator& a) { a.SetBool("Flag", true); }, 0.1f, "B"},
        TransitionCase{"BoolNotSetByDefault", false, {{"Flag", Check::NotSet}}, -1, nullptr, 0.1f, "B"},
        TransitionCase{"TriggerTakenAndConsumed",
                       false,
                       {{"Go", Check::Set}},
                       -1,
                       [](Animator& a) { a.SetTrigger("Go"); },
                       0.1f,
                       "B",
                       false},
        TransitionCase{"TriggerNeverSet", false, {{"Go", Check::Set}}, -1, nullptr, 0.1f, "A"},
        TransitionCase{"TriggerResetBeforeUse",
                       false,
                       {{"Go", Check::Set}},
                       -1,
                       [](Animator& a) {
                           // Both calls come before the first frame, so the trigger is withdrawn
                           // before any transition can look at it.
                           a.SetTrigger("Go");
                           a.ResetTrigger("Go");
                       },
                       0.1f,
                       "A"},
        TransitionCase{"EveryConditionMustHold",
                       false,
                       {{"Int", Check::Equals, 1}, {"Flag", Check::Set}},
                       -1,
                       [](Animator& a) { a.SetInteger("Int", 1); },
                       0.1f,
                       "A"},
        TransitionCase{"ExitTimeNotYet", false, {}, 0.5f, nullptr, 0.4f, "A"},
        TransitionCase{"ExitTimeReached", false, {}, 0.5f, nullptr, 0.6f, "B"},
        TransitionCase{"TriggerWaitsForExitTime",
                       false,
                       {{"Go", Check::Set}},
                       0.5f,
                       [](Animator& a) { a.SetTrigger("Go"); },
                       0.3f,
                       "A",
                       true},
        TransitionCase{"TriggerTakenAtExitTime",
                       false,
                       {{"Go", Check::Set}},
                       0.5f,
                       [](Animator& a) { a.SetTrigger("Go"); },
                       0.6f,
                       "B",
                       false},
        TransitionCase{"ExitTimeBeyondOneLoopNotYet", false, {}, 1.5f, nullptr, 1.4f, "A"},
        TransitionCase{"ExitTimeBeyondOneLoop", false, {}, 1.5f, nullptr, 1.6f, "B"},
        TransitionCase{
            "AnyStateMet", true, {{"Int", Check::Equals, 2}}, -1, [](Animator& a) { a.SetInteger("Int", 2); }, 0.1f, "B"},
        TransitionCase{"AnyStateUnmet", true, {{"Int", Check::Equals, 2}}, -1, nullptr, 0.1f, "A"},
        TransitionCase{"AnyStateTriggerConsumed",
                       true,
                       {{"Go", Check::Set}},
                       -1,
                       [](Animator& a) { a.SetTrigger("Go"); },
                       0.1f,
                       "B",
                       false}),
    [](const auto& p) { return p.param.name; });

TEST_F(AnimatorTest, ConditionMetAfterTheExitMomentWaitsForTheNextLoop) {
    controller->parameters = {Parameter("Flag", Type::Bool)};
    Base().states = {State("A", PoseClip("a", "hips", 0.0f)), State("B", PoseClip("b", "hips", 30.0f))};
    Controller::Transition t;
    t.destination = 1;
    t.waitsForExitTime = true;
    // An exit time below one comes round again in each loop, here at 0.5 s, 1.5 s and so on. The
    // transition needs its condition to hold at such a moment; having passed the moment earlier is
    // not enough.
    t.exitTime = 0.5f;
    t.conditions.push_back(Condition(*controller, "Flag", Check::Set));
    Base().states[0].transitions.push_back(t);
    Animator& animator = Attach();
    Run(0.7f);
    // Set at 0.7 s, after the first exit moment has gone by with the flag still false.
    animator.SetBool("Flag", true);
    Run(0.7f);  // 1.4 s: the moment at 0.5 has passed and 1.5 has not come
    EXPECT_EQ(animator.CurrentStateName(), "A");
    // This brings the total to 1.6 s, just past the second exit moment, where flag and time
    // finally agree.
    Run(0.2f);
    EXPECT_EQ(animator.CurrentStateName(), "B");
}

TEST_F(AnimatorTest, AnyStateTransitionsComeBeforeTheStatesOwn) {
    controller->parameters = {Parameter("Flag", Type::Bool)};
    Base().states = {State("A", PoseClip("a", "hips", 0.0f)), State("B", PoseClip("b", "hips", 30.0f)),
                     State("C", PoseClip("c", "hips", 60.0f))};
    Controller::Transition own;
    own.destination = 1;
    own.conditions.push_back(Condition(*controller, "Flag", Check::Set));
    Base().states[0].transitions.push_back(own);
    // A copy with the same condition, so both transitions become ready in the same frame and the
    // order of checking alone decides between B and C.
    Controller::Transition any = own;
    any.destination = 2;
    Base().fromAnyState.push_back(any);
    Animator& animator = Attach();
    animator.SetBool("Flag", true);
    Run(kFrame);
    EXPECT_EQ(animator.CurrentStateName(), "C");
}

TEST_F(AnimatorTest, AnyStateLeavesTheCurrentStateAloneUnlessAllowedToRestartIt) {
    controller->parameters = {Parameter("Go", Type::Trigger)};
    Base().states = {State("A", PoseClip("a", "hips", 0.0f))};
    Controller::Transition toSelf;
    // The layer has a single state, so taking this transition could mean nothing but restarting A.
    toSelf.destination = 0;
    toSelf.conditions.push_back(Condition(*controller, "Go", Check::Set));
    Base().fromAnyState.push_back(toSelf);
    Animator& animator = Attach();
    animator.SetTrigger("Go");
    Run(0.5f);
    // Half a second in, the time has run on undisturbed. A restart in the first frames would also
    // land close to this value, so the trigger check below is what settles that none took place.
    EXPECT_NEAR(animator.NormalizedTime(), 0.5f, 0.02f);
    EXPECT_TRUE(animator.GetBool("Go"));  // never taken, so never consumed

    Base().fromAnyState[0].mayRestartSameState = true;
    // The controller was edited after the animator had bound to it, so the animator is told to
    // take it up afresh.
    animator.BindAgain();
    Run(0.5f);
    animator.SetTrigger("Go");
    Run(kFrame);
    // Time advances before transitions are checked, so the frame that takes the restart ends at
    // exactly zero. Checked the other way round, it would end one frame in, at about 0.017.
    EXPECT_NEAR(animator.NormalizedTime(), 0.0f, 1e-4f);
    EXPECT_FALSE(animator.GetBool("Go"));
}

TEST_F(AnimatorTest, OneTransitionPerLayerPerFrameAndATriggerServesOnlyOne) {
    controller->parameters = {Parameter("Flag", Type::Bool), Parameter("Go", Type::Trigger)};
    Base().states = {State("A", PoseClip("a", "hips", 0.0f)), State("B", PoseClip("b", "hips", 30.0f)),
                     State("C", PoseClip("c", "hips", 60.0f)), State("D", PoseClip("d", "hips", 90.0f))};
    // Appends a transition that fires when the named bool or trigger is set. The calls below build
    // a chain: A to B on Flag, then B to C and C to D, both on Go.
    auto link = [&](int from, int to, const char* parameter) {
        Controller::Transition t;
        t.destination = to;
        t.conditions.push_back(Condition(*controller, parameter, Check::Set));
        Base().states[static_cast<size_t>(from)].transitions.push_back(t);
    };
    link(0, 1, "Flag");
    link(1, 2, "Go");
    link(2, 3, "Go");
    Animator& animator = Attach();
    // Everything the first two links need is set before the first frame, so just the limit of one
    // transition per frame keeps the animator from running through to C at once.
    animator.SetBool("Flag", true);
    animator.SetTrigger("Go");
    Run(kFrame);
    EXPECT_EQ(animator.CurrentStateName(), "B");
    Run(kFrame);
    EXPECT_EQ(animator.CurrentStateName(), "C");
    // C to D waits for the same trigger, which B to C has used up, so twelve more frames change
    // nothing.
    Run(0.2f);
    EXPECT_EQ(animator.CurrentStateName(), "C");
}

// ---------------------------------------------------------------------------------- cross-fades and layers

TEST_F(AnimatorTest, CrossFadeBlendsThePosesByElapsedOverDuration) {
    controller->parameters = {Parameter("Go", Type::Trigger)};
    // Both clips hold a constant pose, so the blended result depends on the fade weight alone: yaw
    // goes from 0 to 90 degrees and height from 0 to 2.
    Base().states = {State("A", PoseClip("a", "hips", 0.0f, {0, 0, 0})), State("B", PoseClip("b", "hips", 90.0f, {0, 2, 0}))};
    Controller::Transition t;
    t.destination = 1;
    // Twelve frames at 60 a second, which is where the 12 in the loop below comes from. After
    // frame 3 the weight is 0.25, so yaw is 22.5 and height 0.5.
    t.duration = 0.2f;
    t.conditions.push_back(Condition(*controller, "Go", Check::Set));
    Base().states[0].transitions.push_back(t);
    Animator& animator = Attach();
    animator.SetTrigger("Go");
    Run(kFrame);  // taken at the end of this frame, still wholly A
    ASSERT_TRUE(animator.IsCrossFading());
    // The destination counts as the current state from the moment the transition is taken, even
    // while its pose has no weight yet.
    EXPECT_EQ(animator.CurrentStateName(), "B");
    EXPECT_EQ(animator.FadingFromStateName(), "A");
    EXPECT_NEAR(YawOf(hips.LocalRotation()), 0.0f, 1e-3f);
    // Stops one frame short of the end, because rounding may put the twelfth frame just before or
    // just after the full duration. The two frames run afterwards are sure to be past it.
    for (int k = 1; k <= 11; ++k) {
        Run(kFrame);
        const float w = k / 12.0f;
        ASSERT_TRUE(animator.IsCrossFading()) << "frame " << k;
        EXPECT_NEAR(animator.CrossFadeProgress(), w, 1e-4f) << "frame " << k;
        EXPECT_NEAR(YawOf(hips.LocalRotation()), 90.0f * w, 0.02f) << "frame " << k;
        EXPECT_NEAR(hips.LocalPosition().y, 2.0f * w, 1e-4f) << "frame " << k;
    }
    Run(2 * kFrame);
    EXPECT_FALSE(animator.IsCrossFading());
    EXPECT_EQ(animator.FadingFromStateName(), "");
    // With no fade running, progress reads as complete rather than zero.
    EXPECT_FLOAT_EQ(animator.CrossFadeProgress(), 1.0f);
    EXPECT_NEAR(YawOf(hips.LocalRotation()), 90.0f, 1e-3f);
}

TEST_F(AnimatorTest, UpperLayerOverridesOnlyWhatItKeysByItsWeight) {
    // Copies the built clip so that a second track can be added. The spine track below is likewise
    // copied out of a temporary clip, whose name does not matter.
    auto both = std::make_shared<MotionClip>(*PoseClip("base", "hips", 20.0f));
    both->tracks.push_back(PoseClip("", "hips/spine", 30.0f)->tracks[0]);
    Base().states = {State("Idle", both)};
    Controller::Layer upper;
    upper.name = "Upper";
    upper.weight = 0.5f;
    upper.states = {State("Wave", PoseClip("wave", "hips/spine", 90.0f))};
    controller->layers.push_back(upper);
    Animator& animator = Attach();
    Run(kFrame);
    // The upper layer has no track for the hips, so its weight of one half leaves them wholly to
    // the base layer.
    EXPECT_NEAR(YawOf(hips.LocalRotation()), 20.0f, 1e-3f);
    // Halfway from the base layer's 30 degrees to the upper layer's 90. Full weight gives 90 and
    // zero weight gives 30 again, as the checks below show.
    EXPECT_NEAR(YawOf(spine.LocalRotation()), 60.0f, 0.02f);
    EXPECT_EQ(animator.FindLayer("Upper"), 1);
    animator.SetWeightOfLayer(1, 1.0f);
    Run(kFrame);
    EXPECT_NEAR(YawOf(spine.LocalRotation()), 90.0f, 1e-3f);
    animator.SetWeightOfLayer(1, 0.0f);
    Run(kFrame);
    EXPECT_NEAR(YawOf(spine.LocalRotation()), 30.0f, 1e-3f);
}

TEST_F(AnimatorTest, BoneTheCurrentStateDoesNotKeyReturnsToItsBindPose) {
    // Set before the animator first runs, so this is the pose it takes as the bind pose: yaw 10
    // and height 1. Both differ from zero, so that a bone reset to identity would not pass as one
    // returned to its bind pose.
    hips.SetLocalRotation(Transform::FromEuler({0, 10, 0}));
    hips.SetLocalPosition({0, 1, 0});
    Base().states = {State("Hips", PoseClip("h", "hips", 50.0f, {0, 3, 0})),
                     State("Spine", PoseClip("s", "hips/spine", 70.0f))};
    Animator& animator = Attach();
    Run(kFrame);
    EXPECT_NEAR(YawOf(hips.LocalRotation()), 50.0f, 1e-3f);
    // The new state has no track for the hips. They must go back to 10 degrees and height 1 and
    // not stay at the 50 degrees and height 3 left by the old state.
    animator.Play("Spine");
    Run(kFrame);
    EXPECT_NEAR(YawOf(hips.LocalRotation()), 10.0f, 1e-3f);
    EXPECT_NEAR(hips.LocalPosition().y, 1.0f, 1e-5f);
    EXPECT_NEAR(YawOf(spine.LocalRotation()), 70.0f, 1e-3f);
}

// Copies of a rig share one binding; a rig placed otherwise has its own, and each returns to its
// own bind pose. A binding nobody uses is let go.
TEST_F(AnimatorTest, RigsBoundAlikeShareABindingAndEachReturnsToItsOwnBindPose) {
    Base().states = {State("Hips", PoseClip("h", "hips", 50.0f)), State("Spine", PoseClip("s", "hips/spine", 70.0f))};
    struct Rig {
        SceneObject* root;
        Transform* hips;
    };
    // The hips are turned before the animator is added and ticked, so that hipsYaw ends up in the
    // rig's bind pose.
    auto rigAt = [&](const std::string& name, float hipsYaw) {
        SceneObject& root = scene.CreateObject(name);
        SceneObject& h = root.CreateChild("hips");
        h.CreateChild("spine");
        h.GetTransform().SetLocalRotation(Transform::FromEuler({0, hipsYaw, 0}));
        root.AddComponent<Animator>().controller = controller;
        return Rig{&root, &h.GetTransform()};
    };
    // A and B are alike in every way but their name, and C differs in its hips' yaw, which is why
    // three rigs are expected to need two bindings.
    const std::vector<Rig> rigs = {rigAt("A", 10.0f), rigAt("B", 10.0f), rigAt("C", 20.0f)};
    Run(kFrame);
    const BoneBindings& bindings = engine.Animation().Bindings();
    EXPECT_EQ(bindings.Count(), 2u);
    // Spine has no track for the hips, so each rig has to fall back on its own bind pose. A
    // binding wrongly shared with C would show up as 10 degrees where 20 is expected.
    for (const Rig& r : rigs) r.root->GetComponent<Animator>()->Play("Spine");
    Run(kFrame);
    EXPECT_NEAR(YawOf(rigs[0].hips->LocalRotation()), 10.0f, 1e-3f);
    EXPECT_NEAR(YawOf(rigs[1].hips->LocalRotation()), 10.0f, 1e-3f);
    EXPECT_NEAR(YawOf(rigs[2].hips->LocalRotation()), 20.0f, 1e-3f);

    // From here on the pointers in rigs[2] are dead and must not be used. If C's binding were
    // kept, adding D would bring the count to 3.
    engine.DestroyNow(*rigs[2].root);
    rigAt("D", 30.0f);
    Run(kFrame);
    EXPECT_EQ(bindings.Count(), 2u);  // A and B's, and D's
}

TEST_F(AnimatorTest, RotationKeysSlerpAndPositionKeysLerp) {
    auto clip = std::make_shared<MotionClip>();
    clip->length = 1.0f;
    // Holding matters for the last part of the test: a looping clip played from 3.0 would wrap
    // round to an earlier pose.
    clip->wrap = ClipWrap::Hold;
    MotionClip::Track track;
    track.path = "hips";
    track.rotations = {{0.0f, Transform::FromEuler({0, 0, 0})}, {1.0f, Transform::FromEuler({0, 120, 0})}};
    // The middle key splits the movement into two legs. At 0.25 the bone is halfway along the
    // first, at x = 2; at 0.75 it is halfway along the second, at y = 1, with x still 4.
    track.positions = {{0.0f, {0, 0, 0}}, {0.5f, {4, 0, 0}}, {1.0f, {4, 2, 0}}};
    clip->tracks.push_back(track);
    Base().states = {State("Turn", clip)};
    Animator& animator = Attach();
    animator.Play("Turn", 0, 0.25f);
    // A step of zero applies the pose without moving time on, so the pose belongs to exactly the
    // moment given to Play.
    engine.Tick(0.0f);
    EXPECT_NEAR(YawOf(hips.LocalRotation()), 30.0f, 0.02f);  // constant angular speed, not a chord
    EXPECT_NEAR(hips.LocalPosition().x, 2.0f, 1e-4f);
    animator.Play("Turn", 0, 0.75f);
    engine.Tick(0.0f);
    EXPECT_NEAR(hips.LocalPosition().y, 1.0f, 1e-4f);
    EXPECT_NEAR(hips.LocalPosition().x, 4.0f, 1e-4f);
    animator.Play("Turn", 0, 3.0f);  // a held clip stays on its last key
    engine.Tick(0.0f);
    EXPECT_NEAR(YawOf(hips.LocalRotation()), 120.0f, 0.02f);
}

TEST(MotionClipTest, RotationsBetweenKeysAreSlerpsBitForBitWhenSampledAgain) {
    const glm::quat turned = Transform::FromEuler({10, 120, 0});
    // The pairs cover the different ways through a slerp. A negated quaternion is the same
    // rotation, but its dot product with the other key changes sign, so one end must be flipped to
    // take the short way round. Two keys that nearly coincide have too small an angle to divide by
    // its sine, so a linear mix is used.
    const struct {
        glm::quat from;
        glm::quat to;
        const char* what;
    } pairs[] = {
        {Transform::FromEuler({0, 0, 0}), turned, "an ordinary arc"},
        {Transform::FromEuler({0, 0, 0}), -turned, "the next key in the other hemisphere"},
        {turned, glm::normalize(turned + glm::quat(0.0f, 1e-5f, 0.0f, 0.0f)), "keys too near for an arc"},
    };
    for (const auto& p : pairs) {
        // The keys lie two seconds apart, so a sampler that mistook seconds for the fraction
        // between keys would fail. Doubling t and dividing by 2 are exact in floating point, so
        // the fraction carries no rounding of its own.
        const std::vector<MotionClip::RotationKey> keys = {{0.0f, p.from}, {2.0f, p.to}};
        for (int pass = 0; pass < 2; ++pass) {  // the second meets the arc kept by the first
            for (const float t : {0.1f, 0.5f, 0.77f}) {
                const glm::quat sampled = MotionClip::Sample(keys, t * 2.0f);
                const glm::quat expected = glm::slerp(p.from, p.to, t);
                // Compared byte for byte instead of within a tolerance, because an arc kept from
                // the first pass has to give the very same result as working it out anew.
                EXPECT_EQ(std::memcmp(&sampled, &expected, sizeof sampled), 0) << p.what << " at " << t;
            }
        }
    }
}

// A pose the bone already has must not count as a move: physics and visibility follow versions.
TEST_F(AnimatorTest, BoneHeldStillIsNotMarkedMovedButIsPutBackWhenMovedElsewhere) {
    Base().states = {State("Hold", PoseClip("hold", "hips", 40.0f, {0, 2, 0}))};
    Attach();
    Run(kFrame);
    const glm::quat held = hips.LocalRotation();
    // Read after the first frame, which does move the hips into the clip's pose. From then on the
    // pose does not change, so the versions should not either.
    const uint64_t hipsVersion = hips.Version();
    const uint64_t spineVersion = spine.Version();
    Run(5 * kFrame);
    EXPECT_EQ(hips.Version(), hipsVersion);
    EXPECT_EQ(spine.Version(), spineVersion);
    // Something other than the animator moves the bone. The clip's pose is still the same as last
    // frame, so skipping the write on that ground alone would leave the bone where it was put.
    hips.SetLocalRotation(Transform::FromEuler({0, -30, 0}));
    hips.SetLocalPosition({1, 0, 0});
    Run(kFrame);
    EXPECT_EQ(hips.LocalRotation(), held);
    EXPECT_EQ(hips.LocalPosition(), glm::vec3(0, 2, 0));
}

// ---------------------------------------------------------------------------------- playing by name

struct PlayTest : AnimatorTest {
    // Set in SetUp and pointing at the component on rig. SetUp has already attached it, so tests
    // that edit the controller afterwards must call BindAgain.
    Animator* animator = nullptr;

    void SetUp() override {
        controller->parameters = {Parameter("Offset", Type::Float)};
        // The clip turns the hips evenly from 0 to 90 degrees, so the yaw tells the time: 45
        // degrees means halfway through.
        auto turn = [](const std::string& name) {
            auto clip = std::make_shared<MotionClip>();
            clip->name = name;
            MotionClip::Track track;
            track.path = "hips";
            track.rotations = {{0.0f, glm::quat(1, 0, 0, 0)}, {1.0f, Transform::FromEuler({0, 90, 0})}};
            clip->tracks.push_back(track);
            return clip;
        };
        Base().states = {State("Idle", turn("idle")), State("Run", turn("run"))};
        // Index 0 is Offset, so Run starts at whatever phase that parameter holds when no time is
        // given.
        Base().states[1].startPhaseParameter = 0;
        Controller::Layer upper;
        upper.name = "Upper";
        // With no weight and no clips this layer cannot affect the pose. It is there so that names
        // and layer numbers have a second layer to refer to.
        upper.weight = 0.0f;
        upper.states = {State("Rest", nullptr), State("Wave", nullptr)};
        controller->layers.push_back(upper);
        animator = &Attach();
    }
};

TEST_F(PlayTest, FromANormalisedTimePosesThatMomentAtOnce) {
    animator->Play("Run", 0, 0.5f);
    // Read before any tick: Play changes the state and the time at once, while the bones follow at
    // the next tick.
    EXPECT_EQ(animator->CurrentStateName(), "Run");
    EXPECT_FLOAT_EQ(animator->NormalizedTime(), 0.5f);
    engine.Tick(0.0f);
    EXPECT_NEAR(YawOf(hips.LocalRotation()), 45.0f, 0.02f);
}

TEST_F(PlayTest, WithoutATimeStartsAtTheCycleOffsetOrKeepsGoing) {
    animator->SetFloat("Offset", 0.25f);
    animator->Play("Run");
    EXPECT_FLOAT_EQ(animator->NormalizedTime(), 0.25f);
    // A quarter of a second carries the time from 0.25 to 0.5.
    Run(0.25f);
    // Run is already playing, so asking for it without a time leaves it alone. A restart would
    // show 0.25 again.
    animator->Play("Run");
    EXPECT_NEAR(animator->NormalizedTime(), 0.5f, 1e-4f);
    // An explicit time restarts the state even though it is current, and takes precedence over
    // Offset.
    animator->Play("Run", 0, 0.0f);
    EXPECT_FLOAT_EQ(animator->NormalizedTime(), 0.0f);
}

TEST_F(PlayTest, LayerMinusOneFindsTheFirstLayerWithTheState) {
    // No layer is named, so the layers are searched. Wave exists just in the upper one, and the
    // base layer must be left in Idle.
    animator->Play("Wave");
    EXPECT_EQ(animator->CurrentStateName(1), "Wave");
    EXPECT_EQ(animator->CurrentStateName(0), "Idle");
}

TEST_F(PlayTest, UnknownStateOrLayerIsReportedOnceAndChangesNothing) {
    LogCapture log;
    animator->Play("Dance");
    animator->Play("Dance");
    // Run exists in layer 0, but there is no layer 5. This is a separate mistake with its own
    // warning, so three calls give two warnings, the repeated Dance being reported once.
    animator->Play("Run", 5, 0.0f);
    EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    // The message has to name both the object and the state asked for, or it would be of little
    // help in a scene full of animators.
    EXPECT_NE(log.Lines()[0].text.find("Footman"), std::string::npos);
    EXPECT_NE(log.Lines()[0].text.find("Dance"), std::string::npos);
}

TEST_F(PlayTest, CutsAnyCrossFadeShort) {
    Controller::Transition t;
    t.destination = 1;
    t.waitsForExitTime = true;
    t.exitTime = 0.1f;
    // The fade begins at about 0.1 s and lasts until about 0.6 s, so at 0.2 s it is well under
    // way.
    t.duration = 0.5f;
    controller->layers[0].states[0].transitions.push_back(t);
    animator->BindAgain();
    Run(0.2f);
    ASSERT_TRUE(animator->IsCrossFading());
    // Goes back to the very state that is fading out. The fade must end at once instead of running
    // on or starting another one in reverse.
    animator->Play("Idle", 0, 0.0f);
    EXPECT_FALSE(animator->IsCrossFading());
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
}

// ---------------------------------------------------------------------------------- parameters and binding

TEST_F(AnimatorTest, ParameterMistakesAreReportedOncePerNameAndIgnored) {
    controller->parameters = {Parameter("State", Type::Int)};
    Base().states = {State("A", nullptr)};
    Animator& animator = Attach();
    LogCapture log;
    animator.SetInteger("Stat", 1);
    // The same unknown name again adds no second warning. The other one counted below comes from
    // SetFloat on an integer parameter.
    animator.SetInteger("Stat", 2);
    animator.SetFloat("State", 1.0f);
    // A correct call still works after the earlier mistakes with the same name.
    animator.SetInteger("State", 2);
    EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
    EXPECT_EQ(animator.GetInteger("State"), 2);
    EXPECT_EQ(animator.GetInteger("Stat"), 0);
}

// A kept parameter slot must follow the animator it is used with and the controller that
// animator plays now: a stale index would write another parameter's value.
TEST_F(AnimatorTest, AParameterSlotFollowsControllerChangesAndOtherAnimators) {
    controller->parameters = {Parameter("Speed", Type::Float), Parameter("State", Type::Int)};
    Base().states = {State("A", nullptr)};
    auto reordered = std::make_shared<Controller>(*controller);
    // State moves from index 1 to index 0, and index 1 is now Mode, also an integer. A stale index
    // would therefore write to Mode without any mismatch of kind to give it away, which is why the
    // test also reads Mode.
    reordered->parameters = {Parameter("State", Type::Int), Parameter("Mode", Type::Int)};
    Animator& animator = Attach();
    AnimatorParameter state("State");
    animator.SetInteger(state, 3);
    EXPECT_EQ(animator.GetInteger("State"), 3);

    // Another animator that has bound as often, with "State" in another place.
    Animator& other = scene.CreateObject("Other").AddComponent<Animator>();
    other.controller = reordered;
    other.SetInteger(state, 7);
    EXPECT_EQ(other.GetInteger("State"), 7);
    EXPECT_EQ(other.GetInteger("Mode"), 0);

    // The controller is swapped with no call to BindAgain, and the very next set through the slot
    // must already use the new order.
    animator.controller = reordered;
    animator.SetInteger(state, 4);
    EXPECT_EQ(animator.GetInteger("State"), 4);
    EXPECT_EQ(animator.GetInteger("Mode"), 0);

    auto floats = std::make_shared<Controller>(*controller);
    // The name is still found but is now a float. Integer writes through the slot must be refused
    // and leave the value at its default.
    floats->parameters = {Parameter("State", Type::Float)};
    LogCapture log;
    animator.controller = floats;
    animator.SetInteger(state, 5);
    animator.SetInteger(state, 6);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u) << "the wrong kind, reported once";
    EXPECT_EQ(animator.GetFloat("State"), 0.0f);
}

TEST_F(AnimatorTest, NoControllerAndMissingBonesAreReportedNotFatal) {
    Animator& bare = rig.AddComponent<Animator>();
    LogCapture log;
    // With no controller, this call and the Play below are each reported and otherwise do nothing.
    bare.SetTrigger("Go");
    bare.Play("Idle");
    Run(kFrame);
    EXPECT_EQ(bare.LayerCount(), 0);
    EXPECT_EQ(bare.CurrentStateName(), "");

    // The rig has hips but no tail below them, so this track finds no bone.
    Base().states = {State("A", PoseClip("a", "hips/tail", 10.0f))};
    // A controller given to an animator that has already run without one is taken up in the frames
    // that follow.
    bare.controller = controller;
    // Three frames show that the missing bone is reported once and not again in each frame.
    Run(3 * kFrame);
    EXPECT_EQ(log.Count(LogLevel::Warning), 3u);  // go, idle, then the tail once
    EXPECT_NE(log.Lines().back().text.find("hips/tail"), std::string::npos);
}

TEST_F(AnimatorTest, DisabledAnimatorNeitherAdvancesNorPoses) {
    Base().states = {State("A", PoseClip("a", "hips", 40.0f))};
    Animator& animator = Attach();
    // Disabled before the first frame, so neither time nor pose may have changed half a second
    // later.
    animator.SetEnabled(false);
    Run(0.5f);
    EXPECT_FLOAT_EQ(animator.NormalizedTime(), 0.0f);
    EXPECT_NEAR(YawOf(hips.LocalRotation()), 0.0f, 1e-4f);
    EXPECT_EQ(engine.Animation().AnimatorCount(), 0u);
    animator.SetEnabled(true);
    // The component is enabled again, but its object is now inactive. Either one is enough to keep
    // the animator out of the system's count.
    rig.SetActive(false);
    Run(0.5f);
    EXPECT_EQ(engine.Animation().AnimatorCount(), 0u);
    rig.SetActive(true);
    Run(0.5f);
    // Just the last half second counts. The full second spent disabled or inactive is not made up
    // for.
    EXPECT_NEAR(animator.NormalizedTime(), 0.5f, 1e-3f);
    EXPECT_NEAR(YawOf(hips.LocalRotation()), 40.0f, 1e-3f);
}

TEST_F(AnimatorTest, RunsInGameTime) {
    Base().states = {State("A", PoseClip("a", "hips", 0.0f))};
    Animator& animator = Attach();
    // One second of ticks at a scale of 0.1 moves the one-second clip on by a tenth.
    engine.GetTime().SetTimeScale(0.1f);
    Run(1.0f);
    EXPECT_NEAR(animator.NormalizedTime(), 0.1f, 1e-3f);
    // The animator's own speed multiplies with the time scale: 0.1 times 2 adds 0.2 to the 0.1
    // already played, giving 0.3.
    animator.speed = 2.0f;
    Run(1.0f);
    EXPECT_NEAR(animator.NormalizedTime(), 0.3f, 1e-3f);
}

}  // namespace
}  // namespace legion
