/*
 * Runs the closing battle: turns the enemy footmen and the legion's members into AI fighters and
 * decides the outcome by counting deaths. The enemies are prepared after a delay from the first
 * frame and stand until a collider tagged "Legion" enters the finish zone. That contact disables
 * the legion and hands its members to StartBattle, which equips them and wakes both sides. From
 * then on the per-frame work is a periodic check for fighters that can't see an enemy. Each death
 * handler compares its count with the size of its side's list, so those lists must keep their size
 * while the fight lasts.
 */
#include "level_pieces/final_battle_controller.h"

#include <algorithm>
#include <limits>
#include <string>

#include <glm/geometric.hpp>

#include "legion/legion_control.h"
#include "platform/engine/engine.h"
#include "platform/core/log.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_effect.h"
#include "platform/physics/physics_body.h"
#include "platform/physics/physics_collider.h"
#include "platform/reflect/registration.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/animation/tweens.h"
#include "units/collider_assistant.h"
#include "units/unit_footman.h"

namespace legion {

LEGION_REGISTER_COMPONENT(FinalBattleController) {
    type.Field("fxConfetti", &FinalBattleController::fxConfetti);
    type.Field("mRendFlag", &FinalBattleController::mRendFlag);
    type.Field("matFlagRed", &FinalBattleController::matFlagRed);
    type.Field("matFlagBlue", &FinalBattleController::matFlagBlue);
    type.Field("finishZone", &FinalBattleController::finishZone);
    type.Field("unitsEnemy", &FinalBattleController::unitsEnemy);
    type.Field("unitsPlayer", &FinalBattleController::unitsPlayer);
    type.Field("playerUnitsDieCount", &FinalBattleController::playerUnitsDieCount);
    type.Field("enemyUnitsDieCount", &FinalBattleController::enemyUnitsDieCount);
}

namespace {
// The starting sight of the player's fighters only; enemies keep the detection range they came
// with.
constexpr float kBattleDetectRange = 25.0f;
constexpr float kBattleAttackRange = 4.0f;
constexpr int32_t kFighterLife = 3;
constexpr float kFighterDamping = 1.0f;
constexpr float kSightMargin = 1.0f;  // beyond the nearest enemy, so that it is well inside the sphere
}  // namespace

void FinalBattleController::OnFirstFrame() {
    if (Collider_Assistant* zone = finishZone.Get()) {
        zone->OnTrigEnter.Add(this, &FinalBattleController::FinishZone_OnTrigEnter);
    } else {
        Log::Error("FinalBattleController on '" + GetSceneObject().Name() +
                   "': finishZone is not set; the battle never starts");
    }
    // InitEnemy must have run before the finish is reached: it turns both enemy triggers off,
    // which would undo the switch that StartBattle makes.
    CallLater(kEnemySetUpDelay, &FinalBattleController::InitEnemy);
    ReportMissingPieces();
}

void FinalBattleController::ReportMissingPieces() const {
    const std::string where = "FinalBattleController on '" + GetSceneObject().Name() + "': ";
    // Victory needs as many deaths as the list has entries. An empty list has nobody to die, and
    // an unset entry still counts: five entries with one unset give four deaths at most.
    if (unitsEnemy.empty()) Log::Error(where + "unitsEnemy is empty; the battle can never be won");
    for (size_t i = 0; i < unitsEnemy.size(); ++i) {
        if (!unitsEnemy[i]) Log::Error(where + "unitsEnemy[" + std::to_string(i) + "] is not set; the battle can never be won");
    }
    if (!fxConfetti) Log::Warning(where + "fxConfetti is not set; victory shows no confetti");
    if (!mRendFlag || !matFlagBlue) Log::Warning(where + "mRendFlag or matFlagBlue is not set; the flag stays as it is");
}

// A fighter pursues only what its detect sphere reports. One lured away (by archers standing
// behind the finish, say) can end up out of sight of every enemy, and the enemy army stands: the
// level would neither end nor fight. So a fighter left without a target and with no enemy in
// sight has its sight widened to the nearest living enemy, whom its next re-detection finds.
void FinalBattleController::OnFrame() {
    // The list gains the legion's members in StartBattle; while it is empty there is nobody to
    // check and the timer stands still.
    if (unitsPlayer.empty()) return;
    sinceReachCheck += GetEngine().GetTime().DeltaTime();
    if (sinceReachCheck < kReachCheckPeriod) return;
    sinceReachCheck = 0.0f;
    WidenStrandedFightersSight();
}

void FinalBattleController::WidenStrandedFightersSight() {
    for (const Ref<UnitFootman>& ref : unitsPlayer) {
        UnitFootman* footman = ref.Get();
        if (!footman || footman->IsDead() || !footman->AIMode || footman->TargetUnit()) continue;
        const float nearest = NearestEnemyDistance(*footman);
        // Infinity means no enemy is alive, and a distance within the present range means the
        // sphere already reaches one. Otherwise the sight grows just past the nearest: an enemy 40
        // away with a range of 25 gives 41.
        if (nearest == std::numeric_limits<float>::infinity() || nearest <= footman->detectionRange) continue;
        footman->UpdateDetectRange(nearest + kSightMargin);
    }
}

// Straight-line distance to the closest living enemy, or infinity when none is left; callers must
// test for that before using the result as a range.
float FinalBattleController::NearestEnemyDistance(const UnitFootman& footman) const {
    float nearest = std::numeric_limits<float>::infinity();
    const glm::vec3 from = footman.GetTransform().Position();
    for (const Ref<UnitFootman>& ref : unitsEnemy) {
        const UnitFootman* enemy = ref.Get();
        if (enemy && !enemy->IsDead()) nearest = std::min(nearest, glm::distance(from, enemy->GetTransform().Position()));
    }
    return nearest;
}

void FinalBattleController::OnDestroyed() {
    if (Collider_Assistant* zone = finishZone.Get()) {
        zone->OnTrigEnter.Remove(this, &FinalBattleController::FinishZone_OnTrigEnter);
    }
}

// Used for both armies, so every fighter enters the battle with the same life, whatever it had
// before.
void FinalBattleController::MakeFighter(UnitFootman& footman) {
    footman.AIMode = true;
    footman.SetDieWithHit(true);
    footman.life = kFighterLife;
}

// Turns a footman into a body that physics can push. Without a physics body it logs an error and
// changes nothing here, though the footman remains a fighter.
void FinalBattleController::MakeSolidBody(UnitFootman& footman) {
    PhysicsBody* body = footman.RBody();
    if (!body) {
        Log::Error("FinalBattleController: footman '" + footman.GetSceneObject().Name() + "' has no physics body");
        return;
    }
    // The collider is looked up on the object that carries the body. As a trigger it would let
    // fighters pass through one another.
    if (Collider* collider = body->GetSceneObject().GetComponent<Collider>()) collider->SetTrigger(false);
    // Height is locked and so is tipping about x and z; turning about the vertical stays free. The
    // locks are set before the body stops being kinematic, so physics never moves it
    // unconstrained.
    body->SetFreezePosition({false, true, false});
    body->SetFreezeRotation({true, false, true});
    body->SetKinematic(false);
    // Frozen on the vertical axis a fighter never presses on the ground, so nothing rubs away
    // the speed a shove gives it: undamped, fighters slid off out of each other's reach and
    // the battle never ended. Full damping keeps the shove's separation and drops its speed.
    body->SetLinearDamping(kFighterDamping);
    body->SetAngularDamping(kFighterDamping);
}

void FinalBattleController::InitEnemy() {
    for (const Ref<UnitFootman>& ref : unitsEnemy) {
        UnitFootman* enemy = ref.Get();
        if (!enemy) continue;
        MakeFighter(*enemy);
        enemy->SwitchTriggers(false, false);
        enemy->attackRange = kBattleAttackRange;
        // Deaths count from this moment, even those that come before the battle starts.
        enemy->OnDie.Add(this, &FinalBattleController::OnEnemyUnitDie);
        MakeSolidBody(*enemy);
    }
}

void FinalBattleController::FinishZone_OnTrigEnter(Collider& coll, Component* /*owner*/) {
    if (!coll.GetSceneObject().CompareTag("Legion")) return;
    LegionControl* legion = LegionControl::Instance;
    if (!legion) {
        Log::Error("FinalBattleController: the legion reached the finish zone but there is no LegionControl");
        return;
    }
    // The legion lets go of its members before StartBattle gives them AI.
    legion->DisableLegion();
    StartBattle(legion->GetAllUnits());
}

void FinalBattleController::StartBattle(const std::vector<UnitFootman*>& players) {
    // The whole list is filled before the first OnDie handler is added, so OnPlayerUnitDie
    // compares against the final number of fighters.
    for (UnitFootman* footman : players) unitsPlayer.emplace_back(footman);
    for (const Ref<UnitFootman>& ref : unitsPlayer) {
        UnitFootman* footman = ref.Get();
        if (!footman) continue;
        MakeFighter(*footman);
        footman->Idle();
        footman->SwitchTriggers(false, true);
        footman->SwitchPilum(false);
        footman->SwitchSword(true);
        footman->UpdateDetectRange(kBattleDetectRange);
        footman->UpdateAttackRange(kBattleAttackRange);
        footman->OnDie.Add(this, &FinalBattleController::OnPlayerUnitDie);
        MakeSolidBody(*footman);
    }
    // The enemies' second trigger goes on last, once every player fighter is set up.
    for (const Ref<UnitFootman>& ref : unitsEnemy) {
        if (UnitFootman* enemy = ref.Get()) enemy->SwitchTriggers(false, true);
    }
}

void FinalBattleController::OnEnemyUnitDie(Unit& /*unit*/) {
    ++enemyUnitsDieCount;
    // The count rises by one per death and so meets the size once: with 12 entries, the twelfth
    // death takes it from 11 to 12 and wins.
    if (enemyUnitsDieCount == static_cast<int32_t>(unitsEnemy.size())) PlayerWin();
}

void FinalBattleController::OnPlayerUnitDie(Unit& /*unit*/) {
    ++playerUnitsDieCount;
    if (playerUnitsDieCount == static_cast<int32_t>(unitsPlayer.size())) OnLost.Invoke();
}

// Only the living celebrate. Confetti and flag are optional: a missing one is skipped, and OnWon
// still follows after kFinishDelay.
void FinalBattleController::PlayerWin() {
    for (const Ref<UnitFootman>& ref : unitsPlayer) {
        UnitFootman* footman = ref.Get();
        if (footman && !footman->IsDead()) footman->Win();
    }
    if (ParticleEffect* confetti = fxConfetti.Get()) confetti->Play();
    if (MeshRenderer* flag = mRendFlag.Get(); flag && matFlagBlue) flag->SetMaterial(1, matFlagBlue);
    // Real time: a slowed finish must not keep the player waiting longer.
    Tweens::Call(
        kFinishDelay, [this] { OnWon.Invoke(); }, this)
        .SetRealTime();
}

}  // namespace legion
