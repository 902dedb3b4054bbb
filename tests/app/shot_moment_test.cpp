/*
 * Plays the main scene into a level, starts a battle by hand, then fails the level and starts it
 * again, checking that the watch reports only the battle of the level in play. The watch learns of
 * changes through Update, which has to run after the engine's frames.
 */
#include <gtest/gtest.h>

#include "app/bots/scene_components.h"
#include "app/shot_moment.h"
#include "game_flow/main_scene_rig.h"
#include "legion/legion_control.h"
#include "level_pieces/final_battle_controller.h"
#include "units/unit_footman.h"

namespace legion::test {
namespace {

// The battle moment keeps the level's battles from the start of its play; a reloaded level's
// battle must replace the old one, never leave the watch holding a stale one.
TEST(ShotMomentWatch, TheBattleMomentFollowsTheBattleOfTheLevelInPlay) {
    MainSceneRig rig;
    app::ShotMomentWatch watch(app::ShotMoment::Battle);
    const auto tick = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            rig.Frames(1);
            watch.Update(*rig.engine);
        }
    };
    ASSERT_TRUE(rig.UntilPhase(GamePhase::StartScreen));
    tick(1);
    ASSERT_TRUE(rig.StartPlay());
    rig.script->PointerUp();
    tick(60);
    EXPECT_FALSE(watch.Reached()) << "nobody fights yet";

    const auto battles = app::ComponentsInScenes<FinalBattleController>(*rig.engine);
    ASSERT_EQ(battles.size(), 1u);
    ASSERT_NE(LegionControl::Instance, nullptr);
    // Nobody has to walk to the battle: putting a unit in its list is what makes it count as
    // begun.
    battles[0]->unitsPlayer.push_back(LegionControl::Instance->units.at(0));
    tick(40);
    EXPECT_TRUE(watch.Reached());

    rig.script->PointerUp();
    rig.Game().FailGame("test");
    ASSERT_TRUE(rig.PressNext());
    ASSERT_TRUE(rig.UntilPhase(GamePhase::Unloading, 3.0f));
    ASSERT_TRUE(rig.StartPlay()) << "the same level again";
    // These frames let the watch see the new level while its battle is still empty.
    tick(5);
    EXPECT_FALSE(watch.Reached()) << "the reloaded level's battle has not begun";
    // Looked up afresh, since the pointers in battles belong to the level that was unloaded.
    const auto reloaded = app::ComponentsInScenes<FinalBattleController>(*rig.engine);
    ASSERT_EQ(reloaded.size(), 1u);
    reloaded[0]->unitsPlayer.push_back(LegionControl::Instance->units.at(0));
    tick(40);
    EXPECT_TRUE(watch.Reached()) << "the new battle is the one watched";
}

}  // namespace
}  // namespace legion::test
