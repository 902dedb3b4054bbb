#include "units/unit.h"

#include <vector>

#include "platform/animation/animator.h"
#include "platform/animation/easing.h"
#include "platform/assets/material.h"
#include "platform/engine/engine.h"
#include "platform/physics/physics_collider.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/physics_body.h"
#include "platform/core/random.h"
#include "platform/reflect/registration.h"
#include "platform/core/scene_object.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/render/sprite_renderer.h"
#include "platform/animation/tweens.h"
#include "sounds/game_sounds.h"
#include "units/collider_assistant.h"

namespace legion {

namespace {
constexpr float kGreyingSeconds = 0.3f;
constexpr float kRemovalDelay = 3.0f;  // a dead soldier lies this long before its object goes
const glm::vec4 kDeadGrey{0.5f, 0.5f, 0.5f, 1.0f};
// Those that target a unit (footmen stop at three) and those that own it: the legion or the
// battle, its archer group, a bot's tally. Subscribing to a death then never allocates.
constexpr size_t kDieListeners = 6;
// Arrows that hit stay in the soldier as its children; room for a volley's worth.
constexpr size_t kStuckArrows = 8;
}  // namespace

LEGION_REGISTER_COMPONENT(Unit) {
    type.Field("groupID", &Unit::groupID);
    type.Field("life", &Unit::life);
    type.Field("moveSpeed", &Unit::moveSpeed);
    type.Field("lookAtSpeed", &Unit::lookAtSpeed);
    type.Field("animator", &Unit::animator);
    type.Field("rBody", &Unit::rBody);
}

Animator* Unit::GetAnimator() {
    if (!animator) animator = GetSceneObject().GetComponentInChildren<Animator>();
    return animator.Get();
}

PhysicsBody* Unit::RBody() {
    if (!rBody) rBody = GetSceneObject().GetComponent<PhysicsBody>();
    return rBody.Get();
}

const char* Unit::ProjectileHitSound() const { return GameSounds::pilum_hit; }

void Unit::ClashWith(UnitFootman& /*attacker*/, UnitsCollideHandler& /*handler*/) {}

void Unit::OnCreated() {
    ApplyTeamKey();
    OnDie.Reserve(kDieListeners);
    SceneObject& self = GetSceneObject();
    self.ReserveChildren(self.GetTransform().ChildCount() + kStuckArrows);
}

void Unit::SetGroupID(const std::string& group) {
    groupID = group;
    ApplyTeamKey();
}

void Unit::ApplyTeamKey() { KeyTeamColliders(GetEngine().Physics().TeamKeyOf(groupID)); }

void Unit::KeyTeamColliders(uint32_t teamKey) {
    std::vector<Collider*> own;
    GetSceneObject().GetComponents(own);
    for (Collider* c : own) c->SetTeamKey(teamKey);
}

void Unit::KeyOwnTeamZone(Collider_Assistant* zone, uint32_t teamKey) {
    Collider* c = zone ? zone->Collider() : nullptr;
    if (!c) return;
    c->SetTeamKey(teamKey);
    c->SetSkipsOwnTeam(true);
}

void Unit::TakeDamage(int32_t /*damage*/, bool /*ignoreDefence*/) {}

void Unit::TakeDamage(int32_t damage, const glm::vec3& pos, const glm::vec3& force, bool ignoreDefence) {
    hitForce = force;
    hitPos = pos;
    TakeDamage(damage, ignoreDefence);
}

void Unit::ActivateRagdoll() {
    Animator* skeleton = GetAnimator();
    if (!skeleton) return;
    // The physics does not follow the bones of a living soldier: they fall at the speed the
    // soldier itself was moving at.
    PhysicsBody* own = RBody();
    const glm::vec3 carried = own ? own->Velocity() : glm::vec3(0.0f);
    // Limp on straight legs, a ragdoll can balance on the ground's exact contacts and go to
    // sleep standing: it starts to topple backwards, turning about the soldier's feet.
    constexpr float kTopple = 0.5f;  // radians a second
    const Transform& feet = GetSceneObject().GetTransform();
    glm::vec3 facing = feet.Forward();
    facing.y = 0.0f;
    facing = glm::length(facing) > 1e-4f ? glm::normalize(facing) : glm::vec3(0.0f, 0.0f, 1.0f);
    const glm::vec3 spin = glm::cross(facing, glm::vec3(0.0f, 1.0f, 0.0f)) * kTopple;
    std::vector<PhysicsBody*> bodies;
    skeleton->GetSceneObject().GetComponentsInChildren(bodies);
    for (PhysicsBody* body : bodies) {
        body->SetKinematic(false);
        body->SetVelocity(carried + glm::cross(spin, body->GetSceneObject().GetTransform().Position() - feet.Position()));
        body->SetAngularVelocity(spin);
    }
}

void Unit::Die() {
    targetedCount = 0;
    isDead = true;
    OnDie.Invoke(*this);
}

void Unit::FallWithLastHit(PhysicsBody* hips, const glm::vec3& hitForce) {
    constexpr float kPushMin = 10000.0f;
    constexpr float kPushMax = 15000.0f;
    if (Animator* a = GetAnimator()) a->SetEnabled(false);
    ActivateRagdoll();
    if (hips) hips->AddForce(hitForce * Random::Shared().Range(kPushMin, kPushMax), ForceKind::Continuous);
}

void Unit::FadeOutDead(SkinnedMeshRenderer* skinBody, SkinnedMeshRenderer* skinHead, SpriteRenderer* shadow) {
    if (Collider* own = GetSceneObject().GetComponent<Collider>()) own->SetEnabled(false);
    for (SkinnedMeshRenderer* renderer : {skinBody, skinHead}) {
        if (!renderer) continue;
        Tweens::Color(renderer->OwnMaterial(0), "_Color", kDeadGrey, kGreyingSeconds, this).SetEase(Ease::Linear);
    }
    if (shadow) shadow->SetEnabled(false);
    Destroy(GetSceneObject(), kRemovalDelay);
}

}  // namespace legion
