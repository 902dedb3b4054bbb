/*
 * Plays one final battle in the real main scene and checks the effects around it: a camera shake
 * and a sound at the first enemy's fall, slow motion at the last one's. The enemies are struck
 * down in list order, with the shake and the time scale read between the blows.
 */
#include <gtest/gtest.h>

#include "app/bots/scene_components.h"
#include "game_flow/game_feel.h"
#include "legion/legion_control.h"
#include "level_pieces/final_battle_controller.h"
#include "main_scene_rig.h"
#include "platform/core/time.h"
#include "platform/render/camera_rig.h"
#include "platform/services/audio.h"
#include "units/unit_footman.h"

namespace legion::test {
namespace {

// Each comparison adds 0 or 1. Requests pile up in the pending list, so clear it before the action
// whose sounds are to be counted.
int Asked(Engine& engine, const char* name) {
    int n = 0;
    for (const SoundRequest& request : engine.GetAudio().PendingSounds()) n += request.name == name;
    return n;
}

// The battle's first fall shakes the view once; its last blow slows time for a moment, which
// then comes back to normal by itself.
TEST(GameFeel, TheBattleShakesAtItsFirstClashAndSlowsOnItsLastBlow) {
    MainSceneRig rig;
    ASSERT_TRUE(rig.StartPlay());
    rig.Frames(2);
    const auto battles = app::ComponentsInScenes<FinalBattleController>(*rig.engine);
    ASSERT_EQ(battles.size(), 1u);
    FinalBattleController& battle = *battles[0];
    // Engaged, as the finish zone would make it.
    battle.unitsPlayer.push_back(LegionControl::Instance->units.at(0));
    // With a single enemy the first fall would also be the last blow, and the check that time is
    // not yet slowed would fail.
    ASSERT_GE(battle.unitsEnemy.size(), 2u);

    rig.engine->GetAudio().ClearPendingSounds();
    battle.unitsEnemy[0]->TakeDamage(1000, true);
    EXPECT_TRUE(rig.engine->Cameras().IsShaking()) << "the first clash";
    EXPECT_EQ(Asked(*rig.engine, "enemy_fall"), 1);
    EXPECT_FALSE(GameFeel::Instance->InSlowMotion());
    // The first shake must be over before the next falls, or its remainder would look like a
    // second one.
    rig.Seconds(0.5f);
    EXPECT_FALSE(rig.engine->Cameras().IsShaking());

    // Stops one short of the end: of four enemies it fells indexes 1 and 2 and leaves 3 standing.
    // Writing i + 1 on the left avoids subtracting from an unsigned size.
    for (size_t i = 1; i + 1 < battle.unitsEnemy.size(); ++i) battle.unitsEnemy[i]->TakeDamage(1000, true);
    EXPECT_FALSE(rig.engine->Cameras().IsShaking()) << "one shake a battle";
    EXPECT_FALSE(GameFeel::Instance->InSlowMotion());
    battle.unitsEnemy.back()->TakeDamage(1000, true);
    EXPECT_TRUE(GameFeel::Instance->InSlowMotion()) << "the last blow";
    EXPECT_FLOAT_EQ(rig.engine->GetTime().TimeScale(), GameFeel::lastBlowScale);
    rig.Seconds(GameFeel::lastBlowTime + 0.5f);
    EXPECT_FALSE(GameFeel::Instance->InSlowMotion());
    EXPECT_FLOAT_EQ(rig.engine->GetTime().TimeScale(), 1.0f);
}

}  // namespace
}  // namespace legion::test
