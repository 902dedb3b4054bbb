/*
 * Tests the smart bot at two levels. The table cases hand SteeringGoal a view built by hand and
 * compare the line it picks, with no engine involved. The volley test plays a whole scene instead:
 * the bot's decisions go through a pointer feed into a scripted input source, and the times at
 * which the finger lifts and returns are measured.
 */
#include <gtest/gtest.h>

#include <optional>

#include "support/bot_scene.h"
#include "app/bots/pointer_feed.h"
#include "app/bots/smart_bot.h"
#include "app/bots/steering_goal.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input_source.h"
#include "ranged/group_shoot_logic.h"
#include "legion/legion_control.h"

namespace legion::test {
namespace {

using app::Danger;
using app::SteeringGoal;
using app::SteeringView;

struct GoalCase {
    const char* name;
    float legionX;
    std::vector<glm::vec3> hostages;
    std::vector<Danger> dangers;
    float expected;
};

class SmartSteering : public ::testing::TestWithParam<GoalCase> {};

// The legion at z 10, 1 unit wide each side, in a corridor from -5 to 5.
TEST_P(SmartSteering, PicksTheLine) {
    const GoalCase& c = GetParam();
    SteeringView view;
    view.legion = {c.legionX, 0.0f, 10.0f};
    view.halfWidth = 1.0f;
    view.borderMinX = -5.0f;
    view.borderMaxX = 5.0f;
    view.hostages = c.hostages;
    view.dangers = c.dangers;
    EXPECT_NEAR(SteeringGoal::TargetX(view), c.expected, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SmartSteering,
    ::testing::Values(
        GoalCase{"StraightOnWithNothingAhead", 1.5f, {}, {}, 1.5f},
        GoalCase{"NearestHostageAhead", 0.0f, {{3.0f, 0, 30.0f}, {-2.0f, 0, 20.0f}, {4.0f, 0, 5.0f}}, {}, -2.0f},
        GoalCase{"HostageBeyondSightIgnored", 0.0f, {{3.0f, 0, 45.0f}}, {}, 0.0f},
        GoalCase{"HostageByTheWallStaysInside", 0.0f, {{4.8f, 0, 20.0f}}, {}, 4.0f},
        // Danger at x 0, half width 1: the block needs 1 + 1 + 0.75 of room from its centre.
        GoalCase{"AroundADangerOnTheNearerSide", 0.5f, {}, {{{0.0f, 0, 20.0f}, {1.0f, 1, 2.0f}}}, 2.75f},
        GoalCase{"AroundADangerToTheOnlySideThatFits", 0.0f, {}, {{{-1.0f, 0, 20.0f}, {1.0f, 1, 2.0f}}}, 1.75f},
        GoalCase{"ADangerBehindIsPast", 0.0f, {}, {{{0.0f, 0, 3.0f}, {1.0f, 1, 2.0f}}}, 0.0f},
        GoalCase{"TheDangerWinsOverAHostageInIt", 0.0f, {{0.0f, 0, 20.0f}}, {{{0.0f, 0, 20.0f}, {1.0f, 1, 2.0f}}}, -2.75f},
        GoalCase{"NoSideClearsTheMoreRoomWins", 0.0f, {}, {{{-0.5f, 0, 20.0f}, {4.0f, 1, 2.0f}}}, 4.0f}),
    [](const ::testing::TestParamInfo<GoalCase>& param) { return std::string(param.param.name); });

// The volley of the linked group: the finger lifts inside the perfect window and comes back
// down once the shelter time is over.
TEST(SmartBot, LiftsJustAfterTheLinkedVolleyAndMarchesOnAfterTheShelter) {
    BotScene scene(1);
    auto& source = scene.engine.GetInput().UseSource<ScriptedInputSource>();
    app::PointerFeed feed(source);
    app::SmartBot bot;
    // The decision is applied before the engine ticks, so each frame runs with the input the bot
    // chose for it.
    auto tick = [&] {
        feed.Apply(bot.Decide(scene.engine));
        scene.engine.Tick(1.0f / 60.0f);
    };
    // Waits at most 120 frames, two seconds of game time, for play to begin; the controller may
    // not exist in the first of them, hence the pointer test.
    for (int i = 0; i < 120 && !(GameController::Instance && GameController::Instance->Phase() == GamePhase::Playing); ++i)
        tick();
    for (int i = 0; i < 30; ++i) tick();
    ASSERT_EQ(GameController::Instance->Phase(), GamePhase::Playing);
    ASSERT_TRUE(feed.Last().down);

    SceneObject& archers = scene.engine.FindScene("Main")->CreateObject("Archers");
    GroupShootLogic& group = archers.AddComponent<GroupShootLogic>();
    ASSERT_NE(LegionControl::Instance, nullptr);
    LegionControl::Instance->SetGroupShootLogic(&group);
    // The bot gets one frame with the group linked before the volley is fired by hand.
    tick();
    group.OnShoot.Invoke();
    const double volley = scene.engine.GetTime().RealTime();

    std::optional<double> lifted, pressed;
    // Both moments are looked for within 180 frames, or three seconds. A press counts only after a
    // lift, since the finger is already down when the loop starts.
    for (int i = 0; i < 180 && !pressed; ++i) {
        tick();
        const double now = scene.engine.GetTime().RealTime();
        if (!lifted && !feed.Last().down) lifted = now;
        if (lifted && !pressed && feed.Last().down) pressed = now;
    }
    ASSERT_TRUE(lifted);
    EXPECT_GT(*lifted - volley, 0.0) << "after the volley, not before";
    EXPECT_LT(*lifted - volley, 0.9) << "outside the perfect window";
    ASSERT_TRUE(pressed);
    // The finger can change once per tick, so the times are as coarse as a frame; 0.05 allows
    // three ticks of 1/60 second.
    EXPECT_NEAR(*pressed - *lifted, app::SmartBot::shelterTime, 0.05);
}

}  // namespace
}  // namespace legion::test
