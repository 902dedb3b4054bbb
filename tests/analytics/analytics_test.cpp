/*
 * Checks what the analytics component sends by running the main scene rig and reading back the
 * events it captured as text. One test calls the operations directly and compares the whole list
 * in order; the other makes no calls and expects a log line but no event.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../game_flow/main_scene_rig.h"
#include "analytics/analytics.h"
#include "support/log_capture.h"

namespace legion::test {
namespace {

TEST(AnalyticsEvents, EachOperationSendsOneEventWithOneParameter) {
    MainSceneRig rig;
    rig.Frames(2);
    Analytics& analytics = *Analytics::instance;
    analytics.LevelStart(7);
    analytics.LevelComplete(7);
    // A negative level must come through unchanged, sign included.
    analytics.LevelFail(-3);
    analytics.LevelDifficulty("Lost", 5);
    // The first number becomes part of the parameter name and the second its value: 12 and 3 give
    // "MaxBalls_12 3".
    analytics.LevelDiffByEnemyCount(12, 3);
    EXPECT_EQ(rig.Events(), (std::vector<std::string>{
                                "Level_Progression Level_Start 7",
                                "Level_Progression Level_Complete 7",
                                "Level_Progression Level_Fail -3",
                                "Level_Difficulty Lost 5",
                                "Level_Difficulty MaxBalls_12 3",
                            }));
}

TEST(AnalyticsEvents, TheAttributionAnswerIsOnlyLogged) {
    LogCapture log;
    MainSceneRig rig;
    rig.Frames(3);
    bool logged = false;
    for (const auto& line : log.Lines()) logged = logged || line.text.find("onConversionDataFail") != std::string::npos;
    EXPECT_TRUE(logged) << "without a developer key the start reports a failure, which is logged";
    EXPECT_TRUE(rig.Events().empty());
}

}  // namespace
}  // namespace legion::test
