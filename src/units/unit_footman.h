#pragma once

#include <cstdint>
#include <memory>

#include <glm/vec3.hpp>

#include "platform/animation/animator_parameter.h"
#include "platform/core/ref.h"
#include "platform/reflect/registry_access.h"
#include "platform/core/routine.h"
#include "units/unit.h"

namespace legion {

class Collider;
class Collider_Assistant;
class ObjectTemplate;
class PhysicsBody;
class SceneObject;
class SkinnedMeshRenderer;
class SpriteRenderer;

// The melee soldier. Controlled (AIMode false), the legion moves it and it only switches
// animations, equipment and defence when asked; autonomous, it finds an enemy through its
// detect zone, turns to it, runs to it and attacks, and its attack clip delivers the blow.
class UnitFootman : public Unit {
public:
    Ref<SceneObject> shield;     // held in front: SwitchShield(1)
    Ref<SceneObject> shield_up;  // raised over the head: SwitchShield(2)
    Ref<SceneObject> pilum;
    Ref<SceneObject> sword;
    Ref<Collider_Assistant> hitZone;     // relay of the melee contact trigger
    Ref<Collider_Assistant> detectZone;  // relay of the detection sphere; its radius is the range
    std::shared_ptr<const ObjectTemplate> pilumProjectile;
    Ref<PhysicsBody> rBodyHips;  // pushed at death
    Ref<SkinnedMeshRenderer> skinBody;
    Ref<SkinnedMeshRenderer> skinHead;
    Ref<SpriteRenderer> fxShadow;
    bool AIMode = false;
    bool isHostage = false;
    float attackRate = 1.0f;
    float attackRange = 2.5f;
    bool defenceMode = false;     // while true, only damage that ignores defence hurts
    float detectionRange = 0.0f;  // read from the detect sphere at creation
    float checkTimer = 0.0f;      // seconds without a target

    // Every blow this footman deals also costs it one life.
    bool DieWithHit() const { return dieWithHit; }
    void SetDieWithHit(bool value) { dieWithHit = value; }

    void Idle();    // "State" 0; controlled: defence up
    void Run();     // "State" 1; controlled: defence down
    void Attack();  // "State" 2; defence down in either mode
    void Win();
    // Shows nothing for any index but 1 (the front shield) and 2 (the raised one).
    void SwitchShield(int32_t index);
    void SwitchPilum(bool b);
    void SwitchSword(bool b);
    void UpdateDetectRange(float range);
    void UpdateAttackRange(float range);
    void SwitchTriggers(bool hitTrigger, bool detectTrigger);

    // The blow, at the impact moment of the attack clip.
    void OnAttackHitEvent();

    // Plays the throw and, half a real second later, launches a pilum at where target then
    // stands. Nothing cancels it.
    void PilumThrow(Unit& target);
    // A fifth of a real second later, hurts the first soldier in a short sweep ahead, ignoring
    // defence and side.
    void PikeAttack();

    void TakeDamage(int32_t damage, bool ignoreDefence) override;
    using Unit::TakeDamage;  // the positional form stays the base's
    // The shield wall's clang while defending, the arrow finding the man otherwise.
    const char* ProjectileHitSound() const override;
    void ClashWith(UnitFootman& attacker, UnitsCollideHandler& handler) override;

    // Relayed zone events.
    void HitZone_OnTrigEnter(Collider& coll, Component* mono);
    void DetectZone_OnTrigEnter(Collider& coll, Component* mono);

    // Collapses the detect sphere for three ends of frame and restores it, so that everything
    // inside it is reported as entering again.
    Routine IE_ResetDetection();

protected:
    void OnCreated() override;
    void KeyTeamColliders(uint32_t teamKey) override;
    void OnFrame() override;
    void Die() override;

private:
    LEGION_REGISTRY_ACCESS(UnitFootman);

    void OnTargetDetected(Unit& unit);
    void OnTargetEscape(Unit& target);
    void OnTargetDie(Unit& unit);
    void ReleaseTarget(Unit& target);
    void TurnTowards(const glm::vec3& point, float dt);
    void SetState(int32_t state);
    void LaunchPilum(Unit* target);
    void PikeSweep();
    void MuteDetection();
    void UnmuteDetection();

    AnimatorParameter stateParameter{"State"};  // set nearly every frame
    bool dieWithHit = false;
    bool detectMuted = false;   // the detect zone is off only because a target is held
    bool resetPending = false;  // IE_ResetDetection waits to grow the zone back
};

}  // namespace legion
