/*
 * Runs the smart bot through one level in a prepared scene and checks the report, the printed line
 * and the level counter it leaves behind.
 */
#include <gtest/gtest.h>

#include "app/bot_runner.h"
#include "app/bot_scene.h"

namespace legion::test {
namespace {

using app::BotKind;
using app::BotRunner;
using app::RunPlan;

RunPlan Plan(BotKind bot, int levels, float timeLimit) {
    RunPlan plan;
    plan.bot = bot;
    plan.levels = levels;
    plan.timeLimit = timeLimit;
    plan.out = nullptr;
    return plan;
}

TEST(BotRun, TheSmartBotPlaysOneLevelAndReportsIt) {
    BotScene scene(1, 40.0f);
    BotRunner runner(scene.engine, Plan(BotKind::Smart, 1, 60.0f));
    ASSERT_EQ(runner.Run(), 0);
    ASSERT_EQ(runner.Reports().size(), 1u);
    const app::LevelReport& r = runner.Reports()[0];
    EXPECT_EQ(r.number, 1);
    EXPECT_EQ(r.asset, "legion_test");
    EXPECT_EQ(r.outcome, "won");
    EXPECT_GT(r.seconds, 3.0);
    // The count must match exactly: with 2 hostages joined, 17 footmen have to be left.
    EXPECT_EQ(r.footmenLeft, 15 + r.hostagesJoined);
    EXPECT_GE(r.hostagesJoined, 1);
    ASSERT_GE(runner.Lines().size(), 1u);
    // A search that may match at position 0 alone makes this a prefix test, so the rest of the
    // line can vary.
    EXPECT_EQ(runner.Lines()[0].rfind("level 1 legion_test: won in ", 0), 0u) << runner.Lines()[0];
    EXPECT_EQ(GameController::Level(), 2);
}

}  // namespace
}  // namespace legion::test
