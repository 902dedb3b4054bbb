/*
 * Follows the play display through one level in the main scene rig: hidden on the start screen,
 * counting while the legion marches, hidden again once the level is closed. The checks depend on
 * one another, since a single rig carries the count, the rising numbers and the phase from step to
 * step. Joins are raised directly on the legion's event, so no hostage has to be reached.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_flow/game_controller.h"
#include "../game_flow/main_scene_rig.h"
#include "legion/legion_control.h"
#include "platform/core/scene_object.h"
#include "platform/ui/text_label.h"
#include "hud/play_hud.h"
#include "units/unit_footman.h"

namespace legion::test {
namespace {

// Tests the whole parent chain, so a label under a switched-off parent counts as hidden, and so
// does a null label.
bool Showing(const TextLabel* label) { return label && label->GetSceneObject().ActiveInHierarchy(); }

TEST(PlayHud, CountsTheLegionLiveAndRisesANumberWhereHostagesJoin) {
    MainSceneRig rig;
    ASSERT_NE(PlayHud::Instance, nullptr);
    ASSERT_TRUE(rig.UntilPhase(GamePhase::StartScreen));
    rig.Seconds(0.5f);
    EXPECT_FALSE(Showing(PlayHud::Instance->LegionCount())) << "no numbers on the start screen";

    ASSERT_TRUE(rig.StartPlay());
    rig.Seconds(1.0f);
    const PlayHud& hud = *PlayHud::Instance;
    ASSERT_TRUE(Showing(hud.LegionCount()));
    EXPECT_EQ(hud.LegionCount()->text, "15");
    EXPECT_GT(hud.Progress(), 0.0f) << "a second of marching moves the bar";
    EXPECT_LT(hud.Progress(), 0.5f);

    LegionControl& legion = *LegionControl::Instance;
    legion.units.back()->TakeDamage(1000, true);
    rig.Frames(2);
    EXPECT_EQ(hud.LegionCount()->text, "14") << "a fallen footman leaves the count at once";

    // Two hostages freed together read as one "+2".
    UnitFootman& first = *legion.units.front();
    // The same footman is announced twice, three frames apart, and the display still merges both
    // into one number. That merging depends on the joins being close in time.
    legion.OnHostageJoined.Invoke(first);
    rig.Frames(3);
    legion.OnHostageJoined.Invoke(first);
    rig.Frames(1);
    EXPECT_EQ(hud.PopupTexts(), std::vector<std::string>{"+2"});
    rig.Seconds(PlayHud::popupLife + 0.2f);
    EXPECT_TRUE(hud.PopupTexts().empty()) << "the number fades away";

    // A number still rising as the level ends goes with it (it lives on the main scene).
    legion.OnHostageJoined.Invoke(first);
    rig.Frames(1);
    rig.Game().FailGame("test");
    ASSERT_TRUE(rig.PressNext(1.5f));
    rig.Frames(1);
    EXPECT_FALSE(Showing(hud.LegionCount())) << "no numbers once the level is closed";
    EXPECT_TRUE(hud.PopupTexts().empty());
    ASSERT_TRUE(rig.UntilPhase(GamePhase::StartScreen));
    std::vector<TextLabel*> labels;
    // The labels are hidden by now but still counted, so a leftover number would raise the total
    // above three.
    hud.GetSceneObject().GetComponentsInChildren(labels, true);
    EXPECT_EQ(labels.size(), 3u) << "the two counts and the marker, no number left over";
}

}  // namespace
}  // namespace legion::test
