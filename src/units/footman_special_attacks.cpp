// The footman's attacks that act at a distance and a fixed real-time wait after they start.
#include <glm/vec3.hpp>

#include "sounds/game_sounds.h"
#include "platform/animation/animator.h"
#include "platform/services/audio.h"
#include "platform/engine/engine.h"
#include "platform/core/log.h"
#include "platform/assets/object_template.h"
#include "platform/physics/physics_collider.h"
#include "platform/physics/physics_layers.h"
#include "platform/physics/physics_system.h"
#include "platform/core/scene_object.h"
#include "platform/animation/tweens.h"
#include "units/projectile.h"
#include "units/projectile_pool.h"
#include "units/unit_footman.h"

namespace legion {

namespace {

// Both delays are in real seconds, since the calls below are set to real time.
constexpr float kPilumDelay = 0.5f;
constexpr float kPikeDelay = 0.2f;
constexpr float kPikeRadius = 0.3f;
constexpr float kPikeReach = 5.0f;
// Added to both ends of the throw, so that the pilum flies from and to a point one unit above the
// two positions.
const glm::vec3 kAimHeight{0.0f, 1.0f, 0.0f};

}  // namespace

// Starts the throw; the pilum itself leaves half a second later. The target is held by a Ref
// because it may be removed during the wait, in which case LaunchPilum receives null.
void UnitFootman::PilumThrow(Unit& target) {
    if (Animator* animator = GetAnimator()) animator->Play("Pilum Throw", 0, 0.0f);
    SwitchShield(1);
    Ref<Unit> aim(&target);
    Tweens::Call(
        kPilumDelay, [this, aim] { LaunchPilum(aim.Get()); }, this)
        .SetRealTime();
}

void UnitFootman::LaunchPilum(Unit* target) {
    // A target whose object is gone leaves nothing to aim at.
    if (!target) return;
    SwitchPilum(false);
    if (!pilumProjectile) {
        Log::Error("UnitFootman on \"" + GetSceneObject().Name() + "\": no pilumProjectile template is set");
        return;
    }
    Projectile* projectile = ProjectilePool::Take(GetEngine(), pilumProjectile);
    if (!projectile) {
        Log::Error("UnitFootman on \"" + GetSceneObject().Name() + "\": the pilum template \"" + pilumProjectile->Path() +
                   "\" has no Projectile on its root");
        return;
    }
    projectile->ExcludeID = GroupID();
    // The group and the trajectory must be set before SetUpCurve, which takes the first step of
    // flight at once and reads Trajectory. A pooled pilum still carries the values of its last
    // throw, as Rearm does not reset them.
    projectile->Trajectory = ProjectileTrajectory::curve;
    projectile->SetUpCurve(GetTransform().Position() + kAimHeight, target->GetTransform().Position() + kAimHeight);
    GetEngine().GetAudio().PlaySound(GameSounds::pilum_throw);
}

// Takes no target: whom it strikes is decided when the sweep runs, from where the footman then
// stands and faces.
void UnitFootman::PikeAttack() {
    Tweens::Call(
        kPikeDelay, [this] { PikeSweep(); }, this)
        .SetRealTime();
}

void UnitFootman::PikeSweep() {
    PhysicsSystem& physics = GetEngine().Physics();
    const uint32_t actors = physics.Layers().MaskOf({"Actor"});
    CastHit hit;
    const Transform& self = GetTransform();
    // The sphere's centre travels 5 units forward, so with its radius of 0.3 it can touch an actor
    // up to 5.3 ahead. One hit comes back, so a sweep hurts one unit at most.
    if (!physics.CastSphere(self.Position(), kPikeRadius, self.Forward(), kPikeReach, actors, hit)) return;
    Collider* collider = hit.collider.Get();
    if (!collider) return;
    if (Unit* unit = collider->GetSceneObject().GetComponent<Unit>()) unit->TakeDamage(1, true);
}

}  // namespace legion
