/*
 * Marches level 1 in the main scene rig and checks that the hostage hint shows, is stored under
 * its key as it shows, and stays away in a new run over the same data. The march helper steps
 * single frames and reads the shared hints instance after each one, so a line is caught on the
 * frame it appears. A separate test compares the keys and lines of the kinds without any scene.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "../game_flow/main_scene_rig.h"
#include "game_flow/game_controller.h"
#include "hud/first_time_hints.h"

namespace legion::test {
namespace {

using Kind = FirstTimeHints::Kind;

// Marches level 1 with the finger down until a hint shows; the line, or empty after maxSeconds.
std::string MarchUntilAHint(MainSceneRig& rig, float maxSeconds) {
    if (!rig.StartPlay()) return "(no play)";
    for (int i = 0; i < static_cast<int>(maxSeconds / MainSceneRig::kFrame); ++i) {
        rig.Frames(1);
        std::string line = FirstTimeHints::Instance->Showing();
        if (!line.empty()) return line;
        // Leaving the Playing phase ends the march early instead of spending the rest of the frame
        // budget.
        if (rig.Game().Phase() != GamePhase::Playing) break;
    }
    return "";
}

TEST(FirstTimeHints, AHostageInViewIsExplainedOnceAndTheFlagOutlivesARestart) {
    MainSceneRig rig;
    ASSERT_NE(FirstTimeHints::Instance, nullptr);
    EXPECT_FALSE(FirstTimeHints::Seen(Kind::Hostage));
    EXPECT_EQ(MarchUntilAHint(rig, 20.0f), FirstTimeHints::Line(Kind::Hostage)) << "level 1 begins with captives ahead";
    EXPECT_EQ(rig.Store().GetInt(FirstTimeHints::Key(Kind::Hostage), 0), 1) << "stored as it shows";
    // Half a second of margin keeps the check off the very frame on which the line goes.
    rig.Seconds(FirstTimeHints::showSeconds + 0.5f);
    EXPECT_EQ(FirstTimeHints::Instance->Showing(), "") << "the line goes by itself";

    rig.Start();  // a new run over the same data folder
    EXPECT_TRUE(FirstTimeHints::Seen(Kind::Hostage));
    const std::string line = MarchUntilAHint(rig, 12.0f);
    EXPECT_NE(line, FirstTimeHints::Line(Kind::Hostage)) << "never again";
}

TEST(FirstTimeHints, EachKindHasItsOwnKeyAndLine) {
    std::set<std::string> keys;
    std::set<std::string> lines;
    for (const Kind kind : {Kind::Hostage, Kind::Pit, Kind::Log}) {
        keys.insert(FirstTimeHints::Key(kind));
        lines.insert(FirstTimeHints::Line(kind));
    }
    EXPECT_EQ(keys.size(), 3u);
    EXPECT_EQ(lines.size(), 3u);
}

}  // namespace
}  // namespace legion::test
