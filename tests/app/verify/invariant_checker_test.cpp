#include <gtest/gtest.h>

#include "platform/services/settings_store.h"

#include <functional>

#include "app/verify/bot_runner.h"
#include "support/bot_scene.h"
#include "app/bots/hold_bot.h"
#include "app/verify/invariant_checker.h"
#include "app/bots/pointer_feed.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input_source.h"
#include "units/unit_footman.h"

namespace legion::test {
namespace {

struct FaultCase {
    const char* name;
    GamePhase when;  // the fault is made on the first frame in this phase, after the legion is there
    std::function<void(Engine&)> fault;
    const char* expected;
};

class InvariantFault : public ::testing::TestWithParam<FaultCase> {};

// A hold bot plays two short levels (the second starts after the first is won) while the checker
// looks after every frame; the fault is made once and must be reported.
TEST_P(InvariantFault, IsReported) {
    const FaultCase& c = GetParam();
    BotScene scene(2, 12.0f);
    auto& source = scene.engine.GetInput().UseSource<ScriptedInputSource>();
    app::PointerFeed feed(source);
    app::HoldBot bot;
    app::InvariantChecker checker;
    bool made = false;
    std::optional<std::string> broken;
    for (int frame = 0; frame < 60 * 20 && !broken; ++frame) {
        feed.Apply(bot.Decide(scene.engine));
        scene.engine.Tick(1.0f / 60.0f);
        const GameController* game = GameController::Instance;
        const bool legionReady = LegionControl::Instance && !LegionControl::Instance->units.empty();
        if (!made && game && game->Phase() == c.when && (legionReady || c.when == GamePhase::Unloading)) {
            made = true;
            c.fault(scene.engine);
        }
        broken = checker.Check(scene.engine);
    }
    ASSERT_TRUE(made) << "the run never reached the phase of the fault";
    ASSERT_TRUE(broken.has_value());
    EXPECT_NE(broken->find(c.expected), std::string::npos) << *broken;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InvariantFault,
    ::testing::Values(
        FaultCase{"NegativeTargetCount", GamePhase::Playing,
                  [](Engine&) { LegionControl::Instance->units[3]->SetTargetedCount(-1); }, "has TargetedCount -1"},
        FaultCase{"SphereLost", GamePhase::Playing, [](Engine&) { LegionControl::Instance->legionColliders.pop_back(); },
                  "members but 14 trigger spheres"},
        FaultCase{"ObjectLeftInMain", GamePhase::Unloading,
                  [](Engine& engine) { engine.FindScene("Main")->CreateObject("Stray arrow"); },
                  "objects are left after the unload"},
        FaultCase{"TrashNotEmptied", GamePhase::Unloading,
                  [](Engine&) { GameController::Instance->TrashContainer()->GetSceneObject().CreateChild("Late burst"); },
                  "the trash container still holds 1"},
        FaultCase{"LevelNumberDown", GamePhase::Playing, [](Engine& engine) { engine.Settings().SetInt("Level", 0); },
                  "level number went down from 1 to 0"}),
    [](const ::testing::TestParamInfo<FaultCase>& param) { return std::string(param.param.name); });

// The final battle disables the legion and its footmen then die and go while the legion's list
// still names them: that list is no longer the roster, and the checker leaves it alone.
TEST(InvariantChecker, AFinishedLegionsListMayNameTheFallen) {
    BotScene scene(1, 12.0f);
    auto& source = scene.engine.GetInput().UseSource<ScriptedInputSource>();
    app::PointerFeed feed(source);
    app::HoldBot bot;
    app::InvariantChecker checker;
    bool handedOver = false;
    for (int frame = 0; frame < 60 * 6; ++frame) {
        feed.Apply(bot.Decide(scene.engine));
        scene.engine.Tick(1.0f / 60.0f);
        const GameController* game = GameController::Instance;
        LegionControl* legion = LegionControl::Instance;
        if (!handedOver && game && game->Phase() == GamePhase::Playing && legion && !legion->units.empty()) {
            handedOver = true;
            legion->DisableLegion();
            scene.engine.Destroy(legion->units[0]->GetSceneObject());
        }
        const auto broken = checker.Check(scene.engine);
        ASSERT_FALSE(broken.has_value()) << *broken;
    }
    EXPECT_TRUE(handedOver);
}

TEST(InvariantChecker, AHealthyRunOfRandomPlayBreaksNothing) {
    BotScene scene(3, 20.0f, 3);
    app::RunPlan plan;
    plan.bot = app::BotKind::Random;
    plan.levels = 3;
    plan.timeLimit = 15.0f;
    plan.checkInvariants = true;
    plan.out = nullptr;
    app::BotRunner runner(scene.engine, plan);
    EXPECT_EQ(runner.Run(), 0);
    EXPECT_EQ(runner.Reports().size(), 3u);
}

}  // namespace
}  // namespace legion::test
