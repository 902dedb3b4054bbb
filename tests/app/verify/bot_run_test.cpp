#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "app/engine_setup.h"
#include "app/options.h"
#include "app/verify/bot_runner.h"
#include "platform/services/settings_store.h"
#include "support/bot_scene.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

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
    EXPECT_EQ(r.footmenLeft, 15 + r.hostagesJoined);
    EXPECT_GE(r.hostagesJoined, 1);
    ASSERT_GE(runner.Lines().size(), 1u);
    EXPECT_EQ(runner.Lines()[0].rfind("level 1 legion_test: won in ", 0), 0u) << runner.Lines()[0];
    EXPECT_EQ(GameController::Level(), 2);
}

// A stored level number at the top of the 32-bit range once overflowed on the next win; one below
// 1 is level 1. Both are played and stored within the game's range.
TEST(BotRun, StoredLevelNumbersOutOfRangeAreHeldToItOnReadAndOnWrite) {
    const std::pair<int32_t, int32_t> cases[] = {{INT32_MAX, GameController::maxLevel}, {-5, 2}, {0, 2}};
    for (const auto& [stored, afterWin] : cases) {
        BotScene scene(1, 40.0f);
        scene.engine.Settings().SetInt("Level", stored);
        BotRunner runner(scene.engine, Plan(BotKind::Smart, 1, 60.0f));
        ASSERT_EQ(runner.Run(), 0) << stored;
        ASSERT_EQ(runner.Reports().size(), 1u) << stored;
        EXPECT_EQ(runner.Reports()[0].outcome, "won") << stored;
        EXPECT_EQ(runner.Reports()[0].number, std::min(std::max(stored, 1), GameController::maxLevel)) << stored;
        EXPECT_EQ(scene.engine.Settings().GetInt("Level"), afterWin) << stored;
    }
}

// A catalogue entry whose scene does not load leaves the cycle in Loading: the run must end.
TEST(BotRun, ALevelThatNeverLoadsEndsTheRunInsteadOfHangingIt) {
    LogCapture log;
    BotScene scene(1);
    const auto broken = std::make_shared<LevelData>();
    broken->sceneName = "no_such_level";
    LevelController::instance->levels = {broken};
    BotRunner runner(scene.engine, Plan(BotKind::Smart, 1, 60.0f));
    EXPECT_EQ(runner.Run(), 2);
    EXPECT_LT(runner.FramesPlayed(), 60u * 40u);
    EXPECT_TRUE(runner.Reports().empty());
    bool told = false;
    for (const auto& line : log.Lines()) told = told || line.text.find("stalled between levels") != std::string::npos;
    EXPECT_TRUE(told);
}

// The game's own main scene, set up as `legion --headless --bot` sets it up: every bot gets past
// the start screen, and the time limit ends a level that nobody finishes.
TEST(BotRun, EveryBotStartsTheGamesFirstLevelAndTheTimeLimitEndsIt) {
    for (BotKind kind : {BotKind::Smart, BotKind::Hold, BotKind::Idle, BotKind::Random}) {
        SCOPED_TRACE(app::BotKindName(kind));
        TempFolder data;
        app::Options options;
        options.assetDir = LEGION_ASSET_DIR;
        options.dataDir = data.Path().string();
        options.scene = "Main";
        Engine engine;
        app::ConfigureEngine(engine, options);
        RunPlan plan = Plan(kind, 1, 3.0f);
        BotRunner runner(engine, plan);
        ASSERT_EQ(runner.Run(), 0);
        ASSERT_EQ(runner.Reports().size(), 1u);
        const app::LevelReport& r = runner.Reports()[0];
        EXPECT_EQ(r.number, 1);
        EXPECT_FALSE(r.asset.empty());
        if (r.outcome == "timeout") {
            EXPECT_GT(r.seconds, 2.5) << "the level never started: the bot did not get past the start screen";
        } else {
            EXPECT_EQ(r.outcome, "lost");
        }
        EXPECT_EQ(r.footmenLeft, 15 + r.hostagesJoined);
    }
}

}  // namespace
}  // namespace legion::test
