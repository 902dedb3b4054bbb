/*
 * Runs an archer from sighting to death. A unit entering the detect zone may become the target;
 * taking it subscribes the archer to its group's draw and shoot events. The group's clock runs
 * only while its shoot event has a listener, so this can start the volley. OnFrame checks the
 * range and turns the archer, while the shots come from the group. Losing the target unsubscribes
 * and resets the zone, so that units already inside are reported again. Taking a target raises its
 * count by one, which must be given back unless the target's death cleared it.
 */
#include "ranged/unit_archer.h"

#include <algorithm>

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
#include "platform/physics/physics_collider.h"
#include "platform/physics/physics_system.h"
#include "ranged/group_shoot_logic.h"
#include "units/projectile.h"
#include "units/projectile_pool.h"
#include "units/collider_assistant.h"
#include "units/units_collide_handler.h"

namespace legion {

LEGION_REGISTER_COMPONENT(UnitArcher) {
    type.Base<Unit>();
    type.Field("shootInterval", &UnitArcher::shootInterval);
    type.Field("arrow", &UnitArcher::arrow);
    type.Field("detectZone", &UnitArcher::detectZone);
    type.Field("rBodyHips", &UnitArcher::rBodyHips);
    type.Field("skinBody", &UnitArcher::skinBody);
    type.Field("skinHead", &UnitArcher::skinHead);
    type.Field("fxShadow", &UnitArcher::fxShadow);
    type.Method("DrawArrow", &UnitArcher::DrawArrow);
    type.Method("FireArrow", &UnitArcher::FireArrow);
    type.Method("StopGroupActions", &UnitArcher::StopGroupActions);
}

namespace {

const glm::vec3 kAimHeight{0.0f, 1.0f, 0.0f};

}  // namespace

GroupShootLogic* UnitArcher::Group() const { return group.Get(); }

void UnitArcher::SetGroup(GroupShootLogic* value) { group = value; }

// Allies are never targets: the physics leaves them out of the detect zone's pairs.
void UnitArcher::KeyTeamColliders(uint32_t teamKey) {
    Unit::KeyTeamColliders(teamKey);
    KeyOwnTeamZone(detectZone.Get(), teamKey);
}

void UnitArcher::OnFirstFrame() {
    Collider_Assistant* zone = detectZone.Get();
    if (zone) zone->OnTrigEnter.Add(this, &UnitArcher::DetectZone_OnTrigEnter);
    auto* sphere = zone ? dynamic_cast<CollisionSphere*>(zone->Collider()) : nullptr;
    if (sphere) {
        // A copy taken once, so the zero scale of a later zone reset cannot reach it; it serves
        // the fallback in TargetInRange.
        detectionRange = sphere->Radius();
    } else {
        Log::Error("UnitArcher on \"" + GetSceneObject().Name() +
                   "\": detectZone needs a relay over a sphere collider; the archer will detect nothing");
    }
}

void UnitArcher::OnFrame() {
    Unit* target = TargetUnit();
    if (!target) return;
    const float dt = GetEngine().GetTime().DeltaTime();
    const glm::vec3 targetPosition = target->GetTransform().Position();
    if (!TargetInRange(*target)) {
        OnTargetEscape();
        return;
    }
    TurnTowards(targetPosition, dt);
    // An archer outside a group keeps this beat but nothing is tied to it yet.
    if (!group) {
        timerShoot += dt;
        if (timerShoot > shootInterval) timerShoot = 0.0f;
    }
}

bool UnitArcher::TargetInRange(const Unit& target) const {
    Collider_Assistant* zone = detectZone.Get();
    const Collider* sphere = zone ? zone->Collider() : nullptr;
    const Collider* caught = targetCollider.Get();
    // A target is taken when its collider touches the sphere, so it is kept exactly as long:
    // one measure, or a soldier at the edge is taken and dropped every few frames.
    if (sphere && caught) return GetEngine().Physics().AreTouching(*sphere, *caught);
    return glm::distance(GetTransform().Position(), target.GetTransform().Position()) <= detectionRange;
}

// Builds a rotation whose z axis points at the target and turns part of the way to it. For a
// direction of (0, 0, 1), right is (1, 0, 0) and up (0, 1, 0), which is no rotation at all.
void UnitArcher::TurnTowards(const glm::vec3& point, float dt) {
    Transform& self = GetTransform();
    const glm::vec3 direction = point - self.Position();
    const glm::vec3 right = glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), direction);
    // With the point straight above, below or on the archer the cross product vanishes, and
    // normalizing it would give NaN.
    if (glm::length2(right) < 1e-12f) return;
    const glm::vec3 z = glm::normalize(direction);
    const glm::vec3 x = glm::normalize(right);
    const glm::quat look = glm::quat_cast(glm::mat3(x, glm::cross(z, x), z));
    // The clamp stops a long frame from overshooting: a speed of 5 over 0.02 s turns a tenth of
    // the way, over 0.5 s the whole way.
    self.SetRotation(glm::slerp(self.Rotation(), look, std::clamp(lookAtSpeed * dt, 0.0f, 1.0f)));
}

// ---------------------------------------------------------------------------------- targeting

void UnitArcher::DetectZone_OnTrigEnter(Collider& coll, Component* /*mono*/) {
    // One target at a time: units that enter meanwhile are ignored, which is why losing a target
    // has to make the zone report them again.
    if (TargetUnit()) return;
    Unit* unit = coll.GetSceneObject().GetComponent<Unit>();
    // A unit with a count of 0 or 1 is taken, one with 2 is left to its present attackers.
    if (!unit || IsAllyOf(*unit) || unit->TargetedCount() > 1) return;
    targetCollider = &coll;
    OnTargetDetected(*unit);
}

void UnitArcher::OnTargetDetected(Unit& unit) {
    SetTargetUnit(&unit);
    unit.SetTargetedCount(unit.TargetedCount() + 1);
    unit.OnDie.Add(this, &UnitArcher::OnTargetDie);
    if (GroupShootLogic* g = group.Get()) {
        g->OnPrepare.Add(this, &UnitArcher::DrawArrow);
        g->OnShoot.Add(this, &UnitArcher::FireArrow);
    }
}

void UnitArcher::OnTargetEscape() {
    if (Unit* target = TargetUnit()) {
        // Without this, the escaped unit's later death would make the archer drop whichever target
        // it holds by then.
        target->OnDie.Remove(this, &UnitArcher::OnTargetDie);
        target->SetTargetedCount(target->TargetedCount() - 1);
    }
    // Cleared before the zone grows back, since DetectZone_OnTrigEnter turns everybody away while
    // a target is held.
    SetTargetUnit(nullptr);
    StartRoutine(IE_ResetDetection());
    if (group) StopGroupActions();
}

void UnitArcher::OnTargetDie(Unit& /*unit*/) {
    // Its death has already cleared its count.
    SetTargetUnit(nullptr);
    StartRoutine(IE_ResetDetection());
    if (group) StopGroupActions();
}

Routine UnitArcher::IE_ResetDetection() {
    if (Collider_Assistant* zone = detectZone.Get()) zone->GetTransform().SetLocalScale(glm::vec3(0.0f));
    co_await WaitEndOfFrame();
    co_await WaitEndOfFrame();
    co_await WaitEndOfFrame();
    // The scale returns to one whatever it was before, so the zone must be set up with a local
    // scale of one. It is looked up again because it may have gone during the waits.
    if (Collider_Assistant* zone = detectZone.Get()) zone->GetTransform().SetLocalScale(glm::vec3(1.0f));
}

// Also called on archers without a target, when the legion leaves the group's zone, so the
// handlers may not be subscribed here.
void UnitArcher::StopGroupActions() {
    GroupShootLogic* g = group.Get();
    if (!g) return;
    g->OnPrepare.Remove(this, &UnitArcher::DrawArrow);
    g->OnShoot.Remove(this, &UnitArcher::FireArrow);
}

// ---------------------------------------------------------------------------------- shooting

void UnitArcher::DrawArrow() {
    if (Animator* animator = GetAnimator()) animator->SetTrigger("Idle_Draw");
}

void UnitArcher::FireArrow() {
    Unit* target = TargetUnit();
    if (!target) return;
    if (!arrow) {
        Log::Error("UnitArcher on \"" + GetSceneObject().Name() + "\": no arrow template is set; it cannot shoot");
        return;
    }
    const glm::vec3 from = GetTransform().Position();
    const glm::vec3 to = target->GetTransform().Position();
    Projectile* projectile = ProjectilePool::Take(GetEngine(), arrow);
    if (!projectile) {
        Log::Error("UnitArcher on \"" + GetSceneObject().Name() + "\": the arrow template \"" + arrow->Path() +
                   "\" has no Projectile on its root");
        return;
    }
    projectile->ExcludeID = GroupID();
    projectile->Trajectory =
        glm::distance(from, to) > kStraightShotRange ? ProjectileTrajectory::curve : ProjectileTrajectory::linear;
    projectile->SetUpCurve(from + kAimHeight, to + kAimHeight);
    if (Animator* animator = GetAnimator()) {
        animator->Play("Fire", 0, 0.0f);
        animator->SetTrigger("Fire_Idle");
    }
}

// ---------------------------------------------------------------------------------- damage and death

void UnitArcher::TakeDamage(int32_t damage, bool /*ignoreDefence*/) {
    // Hits after death must not run Die again. Life may end below zero: 2 less 5 is -3, and the
    // test below still catches it.
    if (IsDead()) return;
    life -= damage;
    if (life <= 0) Die();
}

void UnitArcher::ClashWith(UnitFootman& attacker, UnitsCollideHandler& handler) {
    handler.Handle_Melee_Ranged(attacker, *this);
}

void UnitArcher::Die() {
    Unit::Die();
    FallWithLastHit(rBodyHips.Get(), hitForce);
    if (Collider_Assistant* zone = detectZone.Get()) zone->GetSceneObject().SetActive(false);
    // A zone reset still waiting would otherwise go on and scale the zone after death.
    StopAllRoutines();
    if (group) StopGroupActions();
    if (Unit* target = TargetUnit()) {
        target->OnDie.Remove(this, &UnitArcher::OnTargetDie);
        // Gives the place back: a count of 2 falls to 1, and another archer may take the soldier.
        target->SetTargetedCount(target->TargetedCount() - 1);
        SetTargetUnit(nullptr);
    }
    FadeOutDead(skinBody.Get(), skinHead.Get(), fxShadow.Get());
}

}  // namespace legion
