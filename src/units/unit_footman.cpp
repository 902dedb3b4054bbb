/*
 * Runs a foot soldier in two ways: with AIMode on it finds, chases and strikes targets by itself,
 * and with it off OnFrame does nothing and callers steer it. An entry into the detect zone picks
 * the target, OnFrame turns and moves towards it, and OnAttackHitEvent deals the blow to whoever
 * is still the target. Taking a target raises its count and subscribes to its death, so giving up
 * a living one has to undo both. Escape or death of the target also starts a re-detection.
 */
#include "units/unit_footman.h"

#include <algorithm>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/norm.hpp>
#include <glm/mat3x3.hpp>

#include "platform/animation/animator.h"
#include "platform/animation/easing.h"
#include "platform/engine/engine.h"
#include "platform/core/log.h"
#include "platform/assets/material.h"
#include "platform/assets/object_template.h"
#include "platform/physics/physics_body.h"
#include "platform/physics/physics_collision_sphere.h"
#include "platform/core/random.h"
#include "platform/reflect/registration.h"
#include "platform/core/scene_object.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/render/sprite_renderer.h"
#include "platform/animation/tweens.h"
#include "sounds/game_sounds.h"
#include "units/collider_assistant.h"
#include "units/units_collide_handler.h"

namespace legion {

LEGION_REGISTER_COMPONENT(UnitFootman) {
    type.Base<Unit>();
    type.Field("shield", &UnitFootman::shield);
    type.Field("shield_up", &UnitFootman::shield_up);
    type.Field("pilum", &UnitFootman::pilum);
    type.Field("sword", &UnitFootman::sword);
    type.Field("hitZone", &UnitFootman::hitZone);
    type.Field("detectZone", &UnitFootman::detectZone);
    type.Field("pilumProjectile", &UnitFootman::pilumProjectile);
    type.Field("rBodyHips", &UnitFootman::rBodyHips);
    type.Field("skinBody", &UnitFootman::skinBody);
    type.Field("skinHead", &UnitFootman::skinHead);
    type.Field("fxShadow", &UnitFootman::fxShadow);
    type.Field("AIMode", &UnitFootman::AIMode);
    type.Field("isHostage", &UnitFootman::isHostage);
    type.Field("attackRate", &UnitFootman::attackRate);
    type.Field("attackRange", &UnitFootman::attackRange);
    type.Method("Idle", &UnitFootman::Idle);
    type.Method("Run", &UnitFootman::Run);
    type.Method("Attack", &UnitFootman::Attack);
    type.Method("Win", &UnitFootman::Win);
    type.Method("SwitchShield", &UnitFootman::SwitchShield);
    type.Method("SwitchPilum", &UnitFootman::SwitchPilum);
    type.Method("SwitchSword", &UnitFootman::SwitchSword);
    type.Method("UpdateDetectRange", &UnitFootman::UpdateDetectRange);
    type.Method("UpdateAttackRange", &UnitFootman::UpdateAttackRange);
    type.Method("OnAttackHitEvent", &UnitFootman::OnAttackHitEvent);
    type.Method("PikeAttack", &UnitFootman::PikeAttack);
}

namespace {

constexpr float kRedetectionPeriod = 1.5f;  // seconds without a target between re-detections
// Scales the facing into hitForce; FallWithLastHit multiplies that by 10000 to 15000, so a killing
// blow pushes the hips with 7000 to 10500.
constexpr float kBlowPush = 0.7f;

CollisionSphere* SphereOf(Collider_Assistant* zone) {
    return zone ? dynamic_cast<CollisionSphere*>(zone->Collider()) : nullptr;
}

void Show(const Ref<SceneObject>& object, bool visible) {
    if (SceneObject* o = object.Get()) o->SetActive(visible);
}

void SetColliderEnabled(Collider_Assistant* zone, bool enabled) {
    if (!zone) return;
    if (Collider* c = zone->Collider()) c->SetEnabled(enabled);
}

}  // namespace

void UnitFootman::OnCreated() {
    Unit::OnCreated();
    Animator* animator = GetAnimator();
    if (isHostage && animator) animator->Play("Hostage", 0, 0.0f);
    const float runCycleOffset = Random::Shared().Value();
    if (animator) animator->SetFloat("RunCycleOffset", runCycleOffset);

    if (Collider_Assistant* zone = hitZone.Get()) zone->OnTrigEnter.Add(this, &UnitFootman::HitZone_OnTrigEnter);
    if (Collider_Assistant* zone = detectZone.Get()) zone->OnTrigEnter.Add(this, &UnitFootman::DetectZone_OnTrigEnter);

    if (CollisionSphere* sphere = SphereOf(detectZone.Get())) {
        detectionRange = sphere->Radius();
    } else {
        Log::Error("UnitFootman on \"" + GetSceneObject().Name() +
                   "\": detectZone needs a relay over a sphere collider; the footman will detect nothing");
    }
    // Switched off without setting detectMuted, so UnmuteDetection will not turn it back on;
    // SwitchTriggers still can.
    if (!AIMode) SetColliderEnabled(detectZone.Get(), false);
}

// Allies are never targets of either zone: the physics leaves them out of the zones' pairs.
void UnitFootman::KeyTeamColliders(uint32_t teamKey) {
    Unit::KeyTeamColliders(teamKey);
    KeyOwnTeamZone(hitZone.Get(), teamKey);
    KeyOwnTeamZone(detectZone.Get(), teamKey);
}

void UnitFootman::OnFrame() {
    if (!AIMode) return;
    const float dt = GetEngine().GetTime().DeltaTime();
    Unit* target = TargetUnit();
    if (!target) {
        // The target's object went away without a death: listen again at once.
        if (detectMuted && !resetPending) UnmuteDetection();
        // A soldier turned away at its entry is not reported again while it stays inside, so the
        // zone is reset periodically. The comparison is strict: from zero, with dt 0.5, the sum
        // 1.5 still waits and 2.0 starts the reset.
        checkTimer += dt;
        if (checkTimer > kRedetectionPeriod) {
            StartRoutine(IE_ResetDetection());
            checkTimer = 0.0f;
        }
        return;
    }
    Transform& self = GetTransform();
    const glm::vec3 targetPosition = target->GetTransform().Position();
    const float distance = glm::distance(targetPosition, self.Position());
    if (distance > detectionRange) {
        OnTargetEscape(*target);
        return;
    }
    TurnTowards(targetPosition, dt);
    if (distance <= attackRange) {
        Attack();
        return;
    }
    Run();
    // Steps along the facing, not straight at the target, so the path curves until the turn is
    // done. With moveSpeed 3.5 and dt 0.02 the step is 0.07.
    self.SetPosition(self.Position() + self.Forward() * (dt * moveSpeed));
}

// Turns by a share of the remaining angle: lookAtSpeed 6 and dt 0.02 give 0.12, which takes 90
// degrees down to 79.2. The clamp makes a long frame, say dt 0.25 giving 1.5, end on the look
// direction instead of swinging past it. The height difference stays in, so the footman tilts
// towards a higher or lower point.
void UnitFootman::TurnTowards(const glm::vec3& point, float dt) {
    Transform& self = GetTransform();
    const glm::vec3 direction = point - self.Position();
    // This equals (direction.z, 0, -direction.x), so its length is the horizontal distance; it has
    // to be tested before it is normalized, which would divide by zero.
    const glm::vec3 right = glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), direction);
    // Standing on the target (or right under it) gives no direction to look along.
    if (glm::length2(right) < 1e-12f) return;
    const glm::vec3 z = glm::normalize(direction);
    const glm::vec3 x = glm::normalize(right);
    const glm::quat look = glm::quat_cast(glm::mat3(x, glm::cross(z, x), z));
    self.SetRotation(glm::slerp(self.Rotation(), look, std::clamp(lookAtSpeed * dt, 0.0f, 1.0f)));
}

// Holds the zone at zero size across three frame ends so that the soldiers inside drop out of it,
// then grows it back to scale 1. resetPending keeps OnFrame from unmuting the zone while it is
// shrunk. The zone is looked up again after the waits because it may have gone meanwhile.
Routine UnitFootman::IE_ResetDetection() {
    if (Collider_Assistant* zone = detectZone.Get()) zone->GetTransform().SetLocalScale(glm::vec3(0.0f));
    resetPending = true;
    co_await WaitEndOfFrame();
    co_await WaitEndOfFrame();
    co_await WaitEndOfFrame();
    resetPending = false;
    if (Collider_Assistant* zone = detectZone.Get()) zone->GetTransform().SetLocalScale(glm::vec3(1.0f));
    UnmuteDetection();
}

// While a target is held every entry is ignored, so the zone is switched off instead: a battle's
// detect spheres cover hundreds of soldiers, and each touching pair costs the physics every step.
// It is switched on again when the sphere grows back after a re-detection, the moment when
// a zone left on would report everything inside anyway.
void UnitFootman::MuteDetection() {
    Collider_Assistant* zone = detectZone.Get();
    Collider* sphere = zone ? zone->Collider() : nullptr;
    // A zone that is already off, say by SwitchTriggers, must not be marked as muted, or
    // UnmuteDetection would later turn it on.
    if (!sphere || !sphere->Enabled()) return;
    sphere->SetEnabled(false);
    detectMuted = true;
}

void UnitFootman::UnmuteDetection() {
    if (!detectMuted) return;
    detectMuted = false;
    SetColliderEnabled(detectZone.Get(), true);
}

// ---------------------------------------------------------------------------------- targeting

void UnitFootman::DetectZone_OnTrigEnter(Collider& coll, Component* /*mono*/) {
    if (TargetUnit()) return;
    // Only soldiers reach the zone's layer; anything else that does is no target.
    Unit* unit = coll.GetSceneObject().GetComponent<Unit>();
    // Counts 0, 1 and 2 pass and 3 is refused, so a fourth footman is turned away.
    if (!unit || unit->IsDead() || IsAllyOf(*unit) || unit->TargetedCount() > 2) return;
    OnTargetDetected(*unit);
}

void UnitFootman::OnTargetDetected(Unit& unit) {
    MuteDetection();
    SetTargetUnit(&unit);
    unit.SetTargetedCount(unit.TargetedCount() + 1);
    unit.OnDie.Add(this, &UnitFootman::OnTargetDie);
}

// Undoes the count and subscription of OnTargetDetected for a living target, but leaves the zone
// muted. On a dead target the count would end at -1, since Unit::Die has set it to 0, so
// OnTargetDie does not come through here.
void UnitFootman::ReleaseTarget(Unit& target) {
    target.OnDie.Remove(this, &UnitFootman::OnTargetDie);
    target.SetTargetedCount(target.TargetedCount() - 1);
    SetTargetUnit(nullptr);
}

void UnitFootman::OnTargetEscape(Unit& target) {
    ReleaseTarget(target);
    StartRoutine(IE_ResetDetection());
    // OnFrame sets no state while there is no target, so the run or attack state would stay
    // without this.
    Idle();
}

void UnitFootman::OnTargetDie(Unit& /*unit*/) {
    // Its death has already cleared its count.
    SetTargetUnit(nullptr);
    StartRoutine(IE_ResetDetection());
    Idle();
}

void UnitFootman::HitZone_OnTrigEnter(Collider& coll, Component* /*mono*/) {
    Unit* unit = coll.GetSceneObject().GetComponent<Unit>();
    if (!unit || unit->IsDead() || IsAllyOf(*unit)) return;
    UnitsCollideHandler* handler = UnitsCollideHandler::Instance;
    if (!handler) {
        Log::Warning("UnitFootman on \"" + GetSceneObject().Name() + "\": a clash with no UnitsCollideHandler in the game");
        return;
    }
    unit->ClashWith(*this, *handler);
}

void UnitFootman::ClashWith(UnitFootman& attacker, UnitsCollideHandler& handler) {
    handler.Handle_Melee_Melee(attacker, *this);
}

const char* UnitFootman::ProjectileHitSound() const { return defenceMode ? GameSounds::arrow_shield : GameSounds::arrow_hit; }

// ---------------------------------------------------------------------------------- operations

void UnitFootman::SetState(int32_t state) {
    if (Animator* animator = GetAnimator()) animator->SetInteger(stateParameter, state);
}

// Standing raises the guard of a steered footman, so blows that respect defence cost it no life.
// An AI footman keeps the value it had: once Attack has cleared it, Idle does not bring it back.
void UnitFootman::Idle() {
    if (!AIMode) defenceMode = true;
    SetState(0);
}

void UnitFootman::Run() {
    if (!AIMode) defenceMode = false;
    SetState(1);
}

void UnitFootman::Attack() {
    defenceMode = false;
    SetState(2);
}

void UnitFootman::Win() {
    if (Animator* animator = GetAnimator()) animator->Play("Win");
}

// Index 1 shows shield, 2 shows shield_up, and any other, such as 0, hides both.
void UnitFootman::SwitchShield(int32_t index) {
    // The shield that stays is never hidden first: the legion asks for it every steered frame,
    // and each hide and show runs its object's disable and enable hooks.
    if (index != 1) Show(shield, false);
    if (index != 2) Show(shield_up, false);
    if (index == 1) Show(shield, true);
    if (index == 2) Show(shield_up, true);
}

void UnitFootman::SwitchPilum(bool b) { Show(pilum, b); }

void UnitFootman::SwitchSword(bool b) { Show(sword, b); }

// Radius and range change together: with a sphere of 10 and a range of 6, a soldier taken at 8
// would be dropped on the next frame.
void UnitFootman::UpdateDetectRange(float range) {
    detectionRange = range;
    if (CollisionSphere* sphere = SphereOf(detectZone.Get())) sphere->SetRadius(range);
}

void UnitFootman::UpdateAttackRange(float range) { attackRange = range; }

void UnitFootman::SwitchTriggers(bool hitTrigger, bool detectTrigger) {
    // A direct switch overrides the mute; with the flag kept, a running re-detection could turn on
    // a zone just switched off here.
    detectMuted = false;
    SetColliderEnabled(hitZone.Get(), hitTrigger);
    SetColliderEnabled(detectZone.Get(), detectTrigger);
}

void UnitFootman::OnAttackHitEvent() {
    Unit* target = TargetUnit();
    if (!target || IsDead()) return;
    // A killing blow on a footman runs its Die, and with it OnTargetDie here, before this call
    // returns, so TargetUnit() is null by then.
    target->TakeDamage(1, glm::vec3(0.0f), GetTransform().Forward() * kBlowPush, false);
    if (dieWithHit) TakeDamage(1, glm::vec3(0.0f), GetTransform().Forward() * -kBlowPush, false);
}

// ---------------------------------------------------------------------------------- damage and death

void UnitFootman::TakeDamage(int32_t damage, bool ignoreDefence) {
    if (IsDead()) return;
    if (defenceMode && !ignoreDefence) return;
    life -= damage;
    if (life <= 0) Die();
}

// Unit::Die comes first so that attackers let go before the clean-up. Releasing this footman's own
// target frees a place for another attacker, and keeps that target's later death from calling
// OnTargetDie here and starting a re-detection for a dead soldier.
void UnitFootman::Die() {
    Unit::Die();
    FallWithLastHit(rBodyHips.Get(), hitForce);
    if (Collider_Assistant* zone = hitZone.Get()) zone->GetSceneObject().SetActive(false);
    if (Collider_Assistant* zone = detectZone.Get()) zone->GetSceneObject().SetActive(false);
    if (Unit* target = TargetUnit()) ReleaseTarget(*target);
    FadeOutDead(skinBody.Get(), skinHead.Get(), fxShadow.Get());
}

}  // namespace legion
