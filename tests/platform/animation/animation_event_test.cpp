/*
 * Checks that events placed on a clip call registered component methods at the right moments, in
 * order and once per pass, however long the frames are. EventLog is the receiver: it notes the
 * method names and arguments it gets and can run a callback in the middle of delivery. The fixture
 * puts it on a unit, and PlayClip adds an Animator with a one-state controller. Tests then tick
 * the engine by a fixed step and compare the log, also when a callback adds components, replays
 * the state or destroys the unit.
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/animation/animator.h"
#include "platform/animation/clip_player.h"
#include "platform/engine/engine.h"
#include "platform/reflect/registration.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "support/animation_builders.h"

namespace legion {
namespace {

using test::EventClip;
using test::State;
using Controller = AnimationController;

// Registered like a game component, so clip events call its methods by name. Notes every call;
// the builders number events by their index, which arrives as the argument.
class EventLog : public Component {
public:
    // Kept in step with arguments: entry i of both belongs to the same call.
    std::vector<std::string> methods;
    std::vector<float> arguments;
    // Runs after the call has been noted, so the log is up to date when the callback looks at it.
    std::function<void()> onEvent;

    void OnHit(float argument) { Note("OnHit", argument); }
    void OnAttackHit(float argument) { Note("OnAttackHit", argument); }
    // Event indices start at 0, so the negative numbers here and in OnCount cannot be taken for an
    // argument that was delivered.
    void OnFootstep() { Note("OnFootstep", -1.0f); }
    void OnCount(int32_t) { Note("OnCount", -2.0f); }  // an event gives a number, never an integer

private:
    void Note(const std::string& method, float argument) {
        methods.push_back(method);
        arguments.push_back(argument);
        if (onEvent) onEvent();
    }
};

// Clip events find methods by these strings, so a method left out here cannot be reached by an
// event.
LEGION_REGISTER_COMPONENT(EventLog) {
    type.Method("OnHit", &EventLog::OnHit);
    type.Method("OnAttackHit", &EventLog::OnAttackHit);
    type.Method("OnFootstep", &EventLog::OnFootstep);
    type.Method("OnCount", &EventLog::OnCount);
}

// Registered with nothing to call: events pass it by.
class Bystander : public Component {};
LEGION_REGISTER_COMPONENT(Bystander) {}

struct AnimationEventTest : ::testing::Test {
    Engine engine;
    Scene& scene = engine.CreateScene("Test");
    SceneObject& unit = scene.CreateObject("Unit");
    std::shared_ptr<Controller> controller = std::make_shared<Controller>();
    EventLog& log = unit.AddComponent<EventLog>();

    // Some tests tick by half a second or a whole one; a lower limit would cut those frames short
    // and shift the expected moments.
    AnimationEventTest() { engine.GetTime().SetMaximumDeltaTime(1.0f); }

    // Meant to be called once in a test, since each call adds another layer and another Animator.
    // The controller stays shared with the fixture, so a test can still add states and transitions
    // before the first tick.
    Animator& PlayClip(std::shared_ptr<const MotionClip> clip) {
        controller->layers.emplace_back().states = {State("S", std::move(clip))};
        Animator& a = unit.AddComponent<Animator>();
        a.controller = controller;
        return a;
    }

    void Frames(int n, float seconds) {
        for (int i = 0; i < n; ++i) engine.Tick(seconds);
    }
};

// Times and lengths are in seconds; the run lasts frame times frames.
struct EventCase {
    std::string name;
    float length;
    ClipWrap wrap;
    std::vector<float> times;
    float frame;
    int frames;
    std::vector<float> expected;  // event indices in firing order
};

// gtest calls this to show a parameter, which gives the case's name in place of raw bytes.
void PrintTo(const EventCase& c, std::ostream* os) { *os << c.name; }

class EventPassTest : public AnimationEventTest, public ::testing::WithParamInterface<EventCase> {};

TEST_P(EventPassTest, EachMomentFiresOncePerPassInOrder) {
    const EventCase& c = GetParam();
    PlayClip(EventClip(c.length, c.wrap, c.times));
    Frames(c.frames, c.frame);
    EXPECT_EQ(log.arguments, c.expected);
}

constexpr float kSixtieth = 1.0f / 60.0f;
constexpr auto kLoop = ClipWrap::Loop;
constexpr auto kHold = ClipWrap::Hold;

INSTANTIATE_TEST_SUITE_P(
    Table, EventPassTest,
    ::testing::Values(
        // 0.9 s over a 0.3 s loop: moments at 0.1, 0.4 and 0.7.
        EventCase{"LoopAtSixtieths", 0.3f, kLoop, {0.1f}, kSixtieth, 54, {0, 0, 0}},
        // One 0.5 s frame passes 0.1 and 0.4.
        EventCase{"LoopInOneHalfSecondFrame", 0.3f, kLoop, {0.1f}, 0.5f, 1, {0, 0}},
        EventCase{"TwoEventsOverTwoHalfSecondFrames", 0.3f, kLoop, {0.1f, 0.2f}, 0.5f, 2, {0, 1, 0, 1, 0, 1}},
        EventCase{"MomentZeroFiresAtEveryLoopStart", 0.3f, kLoop, {0.0f}, kSixtieth, 40, {0, 0, 0}},
        EventCase{"HeldClipFiresOnce", 0.3f, kHold, {0.1f}, kSixtieth, 60, {0}},
        EventCase{"HeldClipEndMoment", 0.3f, kHold, {0.3f}, 0.5f, 3, {0}},
        EventCase{"HeldClipInLongFrames", 1.0f, kHold, {0.2f, 0.4f, 0.9f}, 0.5f, 3, {0, 1, 2}},
        EventCase{"SecondFramesOverALongLoop", 2.0f, kLoop, {0.5f, 1.5f}, 1.0f, 4, {0, 1, 0, 1}}),
    [](const auto& p) { return p.param.name; });

TEST_F(AnimationEventTest, CallsTheMethodOnEveryComponentOfTheObjectThatHasIt) {
    auto clip = EventClip(1.0f, kLoop, {});
    // Thirty frames are half a second, so the moment at 0.25 is passed once and the one-second
    // loop does not come round.
    clip->events.push_back({0.25f, "OnAttackHit", 2.5f});
    unit.AddComponent<Bystander>();
    EventLog& second = unit.AddComponent<EventLog>();
    EventLog& child = unit.CreateChild("hips").AddComponent<EventLog>();
    second.SetEnabled(false);  // a method call reaches a switched-off component too
    PlayClip(clip);
    Frames(30, kSixtieth);
    EXPECT_EQ(log.methods, std::vector<std::string>{"OnAttackHit"});
    EXPECT_EQ(log.arguments, std::vector<float>{2.5f});
    EXPECT_EQ(second.arguments, std::vector<float>{2.5f});
    // The child sits below the unit, and events stay with the object that plays the clip.
    EXPECT_TRUE(child.arguments.empty());
}

struct MethodKindCase {
    std::string method;
    std::vector<std::string> called;  // what reached the log
};

void PrintTo(const MethodKindCase& c, std::ostream* os) { *os << c.method; }

class EventMethodKindTest : public AnimationEventTest, public ::testing::WithParamInterface<MethodKindCase> {};

TEST_P(EventMethodKindTest, TheArgumentGoesWhereTheMethodTakesAFloatAndIsDroppedWhereItTakesNothing) {
    const MethodKindCase& c = GetParam();
    auto clip = EventClip(1.0f, kHold, {});
    clip->events.push_back({0.1f, c.method, 4.0f});
    PlayClip(clip);
    // Twelve frames are 0.2 seconds, enough to pass the moment at 0.1 once.
    Frames(12, kSixtieth);
    EXPECT_EQ(log.methods, c.called);
}

INSTANTIATE_TEST_SUITE_P(Table, EventMethodKindTest,
                         ::testing::Values(MethodKindCase{"OnHit", {"OnHit"}}, MethodKindCase{"OnFootstep", {"OnFootstep"}},
                                           MethodKindCase{"OnCount", {}},      // takes an integer: not a method events can call
                                           MethodKindCase{"onhit", {}},        // names are matched exactly
                                           MethodKindCase{"SetEnabled", {}}),  // a C++ method nobody registered
                         [](const auto& p) { return p.param.method; });

TEST_F(AnimationEventTest, AnEventReachesAComponentAddedByAnEarlierEventOfTheSameFrame) {
    Animator& animator = PlayClip(EventClip(1.0f, kHold, {0.1f, 0.2f}));
    EventLog* added = nullptr;
    log.onEvent = [&] {
        // The callback runs for both events, so without this check the second would add yet
        // another component.
        if (!added) added = &unit.AddComponent<EventLog>();
    };
    // A single frame covers 0.1 and 0.2, so the second event is still waiting when the component
    // is added.
    Frames(1, 0.5f);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(log.arguments, (std::vector<float>{0, 1}));
    EXPECT_EQ(added->arguments, std::vector<float>{1});  // not the event that was being delivered when it came
    EXPECT_EQ(animator.CurrentStateName(), "S");
}

TEST_F(AnimationEventTest, PlayFromANormalisedTimeSkipsTheMomentsBeforeIt) {
    Animator& animator = PlayClip(EventClip(1.0f, kHold, {0.25f, 0.75f}));
    // Half of a one-second clip is 0.5, past the moment at 0.25, so 0.75 is the one left to fire
    // before the clip holds at its end.
    animator.Play("S", 0, 0.5f);
    Frames(40, kSixtieth);
    EXPECT_EQ(log.arguments, std::vector<float>{1});
    // Starting over from zero makes both moments due again, even though the clip had been held at
    // its end.
    animator.Play("S", 0, 0.0f);
    Frames(60, kSixtieth);
    EXPECT_EQ(log.arguments, (std::vector<float>{1, 0, 1}));
}

TEST_F(AnimationEventTest, StateFadedFromKeepsFiringWhileItStillShows) {
    controller->parameters.push_back(test::Parameter("Go", ParameterKind::Trigger));
    Animator& animator = PlayClip(EventClip(1.0f, kLoop, {0.5f}));
    // The second state has no clip, so whatever fires during the fade comes from the first. It is
    // added before the transition that names it by index 1.
    controller->layers[0].states.push_back(State("Quiet", nullptr));
    Controller::Transition t;
    t.destination = 1;
    t.duration = 1.0f;
    // The condition looks the parameter up in the controller, so Go has to be there already.
    t.conditions.push_back(test::Condition(*controller, "Go", ParameterTest::Set));
    controller->layers[0].states[0].transitions.push_back(t);
    animator.SetTrigger("Go");
    // Forty-five frames are 0.75 s: the moment at 0.5 is passed while the one-second fade is still
    // under way.
    Frames(45, kSixtieth);
    ASSERT_TRUE(animator.IsCrossFading());
    EXPECT_EQ(log.arguments, std::vector<float>{0});
}

TEST_F(AnimationEventTest, DisabledAnimatorFiresNothing) {
    Animator& animator = PlayClip(EventClip(0.3f, kLoop, {0.1f}));
    animator.SetEnabled(false);
    // In this second an enabled animator would have passed the moment at 0.1, 0.4 and 0.7.
    Frames(60, kSixtieth);
    EXPECT_TRUE(log.arguments.empty());
}

TEST_F(AnimationEventTest, AnEventMethodMayReplayOrDestroyWhatFiredIt) {
    Animator& animator = PlayClip(EventClip(0.3f, kLoop, {0.1f, 0.2f}));
    // Counted in a local, because log and animator are gone once the callback has destroyed the
    // unit and must not be read after the frame.
    int calls = 0;
    log.onEvent = [&] {
        ++calls;
        animator.Play("S", 0, 0.0f);
        animator.controller = nullptr;
        engine.DestroyNow(unit);
    };
    Frames(1, 0.5f);
    EXPECT_EQ(calls, 1);  // the rest of the frame's events had nobody left to reach
    // Ticks on to show that the engine keeps running without the unit.
    Frames(10, kSixtieth);
}

TEST_F(AnimationEventTest, ClipPlayerDeliversEventsToo) {
    ClipPlayer& player = unit.AddComponent<ClipPlayer>();
    player.clip = EventClip(0.3f, kLoop, {0.1f});
    player.Play();
    // As with the Animator, half a second of the 0.3 s loop passes 0.1 and 0.4, so the event
    // arrives twice in one frame.
    Frames(1, 0.5f);
    EXPECT_EQ(log.arguments, (std::vector<float>{0, 0}));
}

}  // namespace
}  // namespace legion
