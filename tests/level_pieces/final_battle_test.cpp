/*
 * Plays the closing battle between a legion of three and an army of two, from the enemy's set-up
 * through the finish zone to the outcome. Enemies are readied about a second after the first
 * frame. The zone then touches the legion, which is switched off while its footmen become fighters
 * of the battle; once one side has fallen, the game controller reports a win or a loss into
 * outcomes. Tests bring the zone to the legion instead of marching, and fell footmen mostly by
 * direct damage.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "../legion/legion_rig.h"
#include "game_flow/game_controller.h"
#include "level_pieces/final_battle_controller.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_effect.h"
#include "platform/core/time.h"
#include "units/units_collide_handler.h"

namespace legion {
namespace {

using test::FootmanSetup;
using test::LegionRig;

// A legion of footmen at the origin (the last of them a former hostage), an enemy army far
// beyond the legion's battle sight, a finish zone waiting off to the side, a flag with three
// material slots, confetti, and a game flow controller whose outcomes are counted.
struct BattleRig : LegionRig {
    // Join supplies kLegionSize - 1 footmen and the hostage fills the last place, so it is
    // legionUnits[2].
    static constexpr int kLegionSize = 3;
    static constexpr int kEnemySize = 2;
    std::vector<UnitFootman*> legionUnits;
    std::vector<UnitFootman*> enemies;
    SceneObject& zoneObject = scene.CreateObject("FinishZone");
    SceneObject& battleObject = scene.CreateObject("Battle");
    std::shared_ptr<Material> red = std::make_shared<Material>("flag_red");
    std::shared_ptr<Material> pole = std::make_shared<Material>("flag_pole");
    std::shared_ptr<Material> blue = std::make_shared<Material>("flag_blue");
    MeshRenderer* flag = nullptr;
    ParticleEffect* confetti = nullptr;
    FinalBattleController* battle = nullptr;
    std::vector<bool> outcomes;  // true: won

    // LegionRig has already run its start-up frame here, so the battle and its enemies get their
    // first frame at the end of this constructor. All links and listeners are set before that,
    // since the one-second set-up counts from it.
    BattleRig() {
        scene.CreateObject("Clashes").AddComponent<UnitsCollideHandler>();
        auto& game = scene.CreateObject("Game").AddComponent<legion::GameController>();
        game.OnLevelEnd.Add([this](bool won) { outcomes.push_back(won); });

        legionUnits = Join(kLegionSize - 1);
        FootmanSetup hostagePlan;
        hostagePlan.name = "Hostage";
        hostagePlan.group = "";
        UnitFootman& hostage = Footman(hostagePlan);
        // Set before AddUnit, so it joins already marked as a hostage.
        hostage.isHostage = true;
        legion.AddUnit(hostage);
        legionUnits.push_back(&hostage);

        for (int i = 0; i < kEnemySize; ++i) {
            FootmanSetup plan;
            plan.name = "Enemy" + std::to_string(i);
            plan.group = "Enemy";
            plan.position = {2.0f * static_cast<float>(i), 0.0f, 80.0f};
            enemies.push_back(&Footman(plan));
        }

        zoneObject.SetLayer(Layer("Trigger"));
        zoneObject.GetTransform().SetPosition({40.0f, 0.0f, 0.0f});
        auto& box = zoneObject.AddComponent<CollisionBox>();
        box.SetTrigger(true);
        box.SetSize({10.0f, 4.0f, 4.0f});
        auto& relay = zoneObject.AddComponent<Collider_Assistant>();

        flag = &scene.CreateObject("Flag").AddComponent<MeshRenderer>();
        flag->materials = {pole, red, pole};
        confetti = &scene.CreateObject("Confetti").AddComponent<ParticleEffect>();
        confetti->playOnEnable = false;

        battle = &battleObject.AddComponent<FinalBattleController>();
        battle->fxConfetti = confetti;
        battle->mRendFlag = flag;
        battle->matFlagRed = red;
        battle->matFlagBlue = blue;
        battle->finishZone = &relay;
        for (UnitFootman* enemy : enemies) battle->unitsEnemy.emplace_back(enemy);
        game.ListenTo(*battle);
        Frames(1);
    }

    // Two frames let the moved trigger register its contacts and the handlers run.
    void ZoneOver(const glm::vec3& position) {
        zoneObject.GetTransform().SetPosition(position);
        Frames(2);
    }
    // The wait must exceed the one-second set-up, or the zone would start the battle with enemies
    // not yet ready.
    void StartBattle() {
        Seconds(1.2f);  // the enemy's set-up
        ZoneOver(mover.GetTransform().Position());
    }
    // 100 is far above the 3 lives a fighter gets, so one call kills.
    static void Fell(UnitFootman& footman) { footman.TakeDamage(100, true); }
};

TEST(FinalBattle, EnemiesAreSetUpBlindOneSecondAfterTheFirstFrame) {
    BattleRig rig;
    // 0.8 s falls short of the set-up and the total of 1.2 s lies past it, which brackets the
    // delay around one second.
    rig.Seconds(0.8f);
    EXPECT_FALSE(rig.enemies[0]->AIMode);
    rig.Seconds(0.4f);
    for (UnitFootman* enemy : rig.enemies) {
        EXPECT_TRUE(enemy->AIMode);
        EXPECT_TRUE(enemy->DieWithHit());
        EXPECT_EQ(enemy->life, 3);
        EXPECT_EQ(enemy->attackRange, 4.0f);
        EXPECT_FALSE(enemy->detectZone->Collider()->Enabled());
        EXPECT_FALSE(enemy->RBody()->IsKinematic());
    }
}

TEST(FinalBattle, TheFinishZoneStartsTheBattleOnceAndOnlyForTheLegion) {
    BattleRig rig;
    rig.Seconds(1.2f);
    SceneObject& stray = rig.scene.CreateObject("Stray");
    stray.SetLayer(rig.Layer("Default"));
    stray.GetTransform().SetPosition({40.0f, 0.0f, 0.0f});
    // The sphere lies inside the zone's box, so what keeps it from starting the battle is that it
    // does not belong to the legion.
    stray.AddComponent<CollisionSphere>().SetRadius(0.5f);
    rig.Frames(2);
    EXPECT_TRUE(rig.battle->unitsPlayer.empty());
    EXPECT_TRUE(rig.legion.Enabled());

    rig.ZoneOver(rig.mover.GetTransform().Position());
    ASSERT_EQ(rig.battle->unitsPlayer.size(), static_cast<size_t>(BattleRig::kLegionSize));
    EXPECT_FALSE(rig.legion.Enabled());
    for (UnitFootman* footman : rig.legionUnits) {
        EXPECT_TRUE(footman->AIMode);
        EXPECT_EQ(footman->life, 3);
        EXPECT_EQ(footman->attackRange, 4.0f);
        EXPECT_TRUE(footman->sword->ActiveSelf());
        EXPECT_FALSE(footman->pilum->ActiveSelf());
        EXPECT_TRUE(footman->detectZone->Collider()->Enabled());
        EXPECT_FALSE(footman->hitZone->Collider()->Enabled());
        const PhysicsBody& body = *footman->RBody();
        // Free along x and z and about y only: fighters can run and turn on the ground but neither
        // lift nor tip over.
        EXPECT_EQ(body.FreezePosition(), glm::bvec3(false, true, false));
        EXPECT_EQ(body.FreezeRotation(), glm::bvec3(true, false, true));
    }
    EXPECT_TRUE(rig.enemies[0]->detectZone->Collider()->Enabled());

    // Leaving and entering again would give 6 fighters if the second contact added them once more.
    rig.ZoneOver({40.0f, 0.0f, 0.0f});
    rig.ZoneOver(rig.mover.GetTransform().Position());
    EXPECT_EQ(rig.battle->unitsPlayer.size(), static_cast<size_t>(BattleRig::kLegionSize));
}

TEST(FinalBattle, LostWhenEveryFootmanThatEnteredHasFallenHostageIncluded) {
    BattleRig rig;
    rig.StartBattle();
    BattleRig::Fell(*rig.legionUnits[0]);
    // The second blow falls on a footman already dead. Counted twice, it would bring the tally to
    // 3 with the next death and end the battle while the hostage still stands.
    BattleRig::Fell(*rig.legionUnits[0]);
    BattleRig::Fell(*rig.legionUnits[1]);
    EXPECT_TRUE(rig.outcomes.empty());
    BattleRig::Fell(*rig.legionUnits[2]);  // the former hostage
    EXPECT_EQ(rig.battle->playerUnitsDieCount, BattleRig::kLegionSize);
    EXPECT_EQ(rig.outcomes, std::vector<bool>{false});
}

TEST(FinalBattle, VictoryCheersTheLivingTurnsFlagSlotOneAndFinishesTwoRealSecondsLater) {
    BattleRig rig;
    rig.StartBattle();
    BattleRig::Fell(*rig.legionUnits[0]);
    // At a tenth of the speed, 2.1 real seconds are only 0.21 of game time, so the win can arrive
    // in time only if its delay ignores the time scale.
    rig.engine.GetTime().SetTimeScale(0.1f);
    for (UnitFootman* enemy : rig.enemies) BattleRig::Fell(*enemy);
    rig.Frames(1);

    EXPECT_NE(rig.legionUnits[0]->GetAnimator()->CurrentStateName(), "Win");
    EXPECT_EQ(rig.legionUnits[1]->GetAnimator()->CurrentStateName(), "Win");
    EXPECT_EQ(rig.legionUnits[2]->GetAnimator()->CurrentStateName(), "Win");
    for (UnitFootman* enemy : rig.enemies) EXPECT_NE(enemy->GetAnimator()->CurrentStateName(), "Win");
    EXPECT_TRUE(rig.confetti->IsPlaying());
    EXPECT_EQ(rig.flag->materials, (std::vector<std::shared_ptr<Material>>{rig.pole, rig.blue, rig.pole}));

    rig.Seconds(1.8f);
    EXPECT_TRUE(rig.outcomes.empty());
    rig.Seconds(0.3f);
    EXPECT_EQ(rig.outcomes, std::vector<bool>{true});
}

TEST(FinalBattle, OneBlowFellingTheLastOfBothArmiesEndsTheLevelOnce) {
    BattleRig rig;
    rig.StartBattle();
    BattleRig::Fell(*rig.legionUnits[0]);
    BattleRig::Fell(*rig.legionUnits[1]);
    BattleRig::Fell(*rig.enemies[1]);
    UnitFootman& last = *rig.legionUnits[2];
    UnitFootman& lastEnemy = *rig.enemies[0];
    // Takes the enemy from 3 lives to 1, so that the coming blow kills it.
    lastEnemy.TakeDamage(2, true);
    last.SetDieWithHit(true);
    last.life = 1;
    // The blow of the last footman costs it its own last life as it fells the last enemy.
    last.SetTargetUnit(&lastEnemy);
    // One unit ahead is inside the attack range of 4, and the hit event is called by hand instead
    // of waiting for the swing.
    lastEnemy.GetTransform().SetPosition(last.GetTransform().Position() + glm::vec3(0.0f, 0.0f, 1.0f));
    last.OnAttackHitEvent();
    ASSERT_TRUE(lastEnemy.IsDead());
    ASSERT_TRUE(last.IsDead());
    // Longer than the two-second victory delay, so a win still waiting after a loss was reported
    // would show up as a second outcome.
    rig.Seconds(3.0f);
    EXPECT_EQ(rig.outcomes.size(), 1u);
}

// The rig's enemy army stands 80 units off, beyond the fighters' sight of 25, as the survivors of
// a legion lured back by archers behind the finish end up: they must still go and fight.
TEST(FinalBattle, FightersWithNoEnemyInSightGoForTheNearestOne) {
    BattleRig rig;
    rig.StartBattle();
    rig.Frames(10);
    for (UnitFootman* footman : rig.legionUnits) ASSERT_EQ(footman->TargetUnit(), nullptr) << "nobody in sight";
    rig.Seconds(FinalBattleController::kReachCheckPeriod + 2.0f);
    for (UnitFootman* footman : rig.legionUnits) {
        ASSERT_NE(footman->TargetUnit(), nullptr) << footman->GetSceneObject().Name();
        EXPECT_EQ(footman->TargetUnit()->GroupID(), "Enemy");
    }
    rig.Seconds(20.0f);
    for (UnitFootman* footman : rig.legionUnits) {
        const Unit* target = footman->TargetUnit();
        ASSERT_NE(target, nullptr);
        // The gap was about 80 at the start; coming within 4 + 1 = 5 shows that they closed in
        // rather than merely picked a target.
        EXPECT_LE(glm::distance(footman->GetTransform().Position(), target->GetTransform().Position()),
                  footman->attackRange + 1.0f);
    }
}

}  // namespace
}  // namespace legion
