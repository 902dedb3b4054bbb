/*
 * Plays a whole level from loading to the last battle, driven by nothing but a scripted finger.
 * The rig loads the level and finds its pieces by name; the test then creates the legion, holds
 * and moves the finger, and steps frames until the legion is switched off at the finish. From
 * there the two armies fight without input until one of them has fallen. Both waits have a frame
 * limit, so a stuck level fails instead of hanging.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "../units/footman_rig.h"
#include "input/input_control.h"
#include "legion/legion_control.h"
#include "level_pieces/burning_obstacle.h"
#include "level_pieces/final_battle_controller.h"
#include "level_pieces/unit_kill_zone.h"
#include "platform/animation/clip_player.h"
#include "platform/input/input.h"
#include "platform/ui/overlay.h"
#include "platform/input/scripted_input_source.h"
#include "support/log_capture.h"

namespace legion::test {
namespace {

// The demonstration level as the game loads it, with a legion of twelve footmen from its
// template marching straight ahead under a held finger.
struct SetPiecesLevel : FootmanRig {
    // Declared ahead of the constructor's body, so it is already listening when the level loads.
    LogCapture log;
    ScriptedInputSource& script = engine.GetInput().UseSource<ScriptedInputSource>();
    InputControl& input = scene.CreateObject("Input").AddComponent<InputControl>();
    Scene* level = nullptr;

    SetPiecesLevel() {
        engine.GetInput().SetMultiTouch(false);
        // Pointer positions in the test are in these pixels: x = 500 is the middle of the screen.
        engine.GetScreen().SetSize(1000, 2000);
        level = engine.Director().LoadNow("set_pieces_test");
        Frames(1);
    }

    // An empty child means the root object itself. Gives null when the root, the child or the
    // component is missing, but level must not be null, which the test asserts first.
    template <class T>
    T* Find(const std::string& root, const std::string& child) const {
        SceneObject* object = level->FindRoot(root);
        if (!object) return nullptr;
        Transform* found = child.empty() ? &object->GetTransform() : object->GetTransform().Find(child);
        return found ? found->GetSceneObject().GetComponent<T>() : nullptr;
    }
};

TEST(SetPiecesLevel, TheLegionOpensTheGateWakesTheLogAndEndsInTheBattle) {
    SetPiecesLevel rig;
    ASSERT_NE(rig.level, nullptr);
    // Any line logged while the rig was being built fails the test with its text.
    for (const auto& line : rig.log.Lines()) ADD_FAILURE() << line.text;
    LegionControl& legion = *LegionControl::Instance;
    ClipPlayer* gate = rig.Find<ClipPlayer>("Gate", "");
    BurningObstacle* log = rig.Find<BurningObstacle>("Burning Log", "");
    FinalBattleController* battle = rig.Find<FinalBattleController>("Final Battle", "");
    UnitKillZone* pit = rig.Find<UnitKillZone>("Spike Pit", "");
    ASSERT_TRUE(gate && log && battle && pit);
    EXPECT_EQ(battle->unitsEnemy.size(), 8u);

    SceneObject& trash = rig.scene.CreateObject("Trash");
    legion.GenerateUnits(12, &trash);
    legion.EnableLegion();
    rig.Seconds(0.5f);
    rig.script.PointerDown({500.0f, 300.0f});
    bool logRolled = false;
    // The finger slides from x = 500 to 500 + 2 * 149 = 798 and then stays there, still pressed.
    for (int f = 0; f < 60 * 20 && legion.Enabled(); ++f) {
        // Steer right, past the rolling log's end.
        if (f < 150) rig.script.PointerMove({500.0f + 2.0f * static_cast<float>(f), 300.0f});
        rig.Frames(1);
        // Remembered from frame to frame, because a log that has rolled out of view switches
        // itself off again.
        logRolled = logRolled || log->Enabled();
    }
    // The opening clip may have ended long before this point, so a time past zero counts as well.
    EXPECT_TRUE(gate->IsPlaying() || gate->Time() > 0.0);
    EXPECT_TRUE(logRolled);
    EXPECT_FALSE(legion.Enabled()) << "the legion never reached the finish zone";
    // An empty army would make decided() true at once, as zero fallen equals a size of zero.
    ASSERT_FALSE(battle->unitsPlayer.empty());
    EXPECT_TRUE(battle->unitsEnemy[0]->AIMode);

    // The armies fight it out by themselves.
    const auto decided = [battle] {
        return battle->enemyUnitsDieCount == static_cast<int32_t>(battle->unitsEnemy.size()) ||
               battle->playerUnitsDieCount == static_cast<int32_t>(battle->unitsPlayer.size());
    };
    for (int f = 0; f < 60 * 60 && !decided(); ++f) rig.Frames(1);
    EXPECT_TRUE(decided()) << "after a minute " << battle->enemyUnitsDieCount << " enemies and " << battle->playerUnitsDieCount
                           << " footmen had fallen";
    // Shoves between the solid fighters must not carry anyone off the field.
    for (const auto* army : {&battle->unitsPlayer, &battle->unitsEnemy}) {
        for (const Ref<UnitFootman>& ref : *army) {
            // The fallen may already be gone with their objects, which leaves an empty ref.
            if (!ref) continue;
            const glm::vec3 p = ref->GetTransform().Position();
            EXPECT_LT(std::abs(p.x), 7.0f) << ref->GetSceneObject().Name();
            EXPECT_NEAR(p.z, 115.0f, 20.0f) << ref->GetSceneObject().Name();
        }
    }
}

}  // namespace
}  // namespace legion::test
