#pragma once

#include <cstdint>
#include <string>

#include <glm/vec3.hpp>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/reflect/registry_access.h"

namespace legion {

class Animator;
class Collider;
class SkinnedMeshRenderer;
class SpriteRenderer;
class Collider_Assistant;
class PhysicsBody;
class UnitFootman;
class UnitsCollideHandler;

// The base of every soldier: its side, its life, whom it attacks and how many attack it, and
// its death. Anything that hurts a soldier goes through one of the two TakeDamage forms.
class Unit : public Component {
public:
    int32_t life = 1;
    float moveSpeed = 3.5f;    // distance per second when the unit moves by itself
    float lookAtSpeed = 6.0f;  // fraction of the remaining turn taken per second
    glm::vec3 hitForce{0.0f};  // of the last positional hit; pushes the ragdoll if it kills
    glm::vec3 hitPos{0.0f};

    // The side. Equal texts (exact, case-sensitive) are allies; any difference makes enemies.
    const std::string& GroupID() const { return groupID; }
    bool IsAllyOf(const Unit& other) const { return groupID == other.groupID; }
    bool IsEnemyOf(const Unit& other) const { return !IsAllyOf(other); }
    // The one way to change the side: the team key of the unit's colliders follows it (see
    // KeyTeamColliders), so the physics never pairs the unit as if it were still on the old side.
    void SetGroupID(const std::string& group);

    // How many attackers count this unit as their target.
    int32_t TargetedCount() const { return targetedCount; }
    void SetTargetedCount(int32_t count) { targetedCount = count; }
    bool IsTargeted() const { return isTargeted; }
    void SetIsTargeted(bool value) { isTargeted = value; }
    // Set once, by the death; never cleared.
    bool IsDead() const { return isDead; }
    // The unit this one attacks; null when it has none or its object is gone.
    Unit* TargetUnit() const { return targetUnit.Get(); }
    void SetTargetUnit(Unit* unit) { targetUnit = unit; }

    // The first animator on this object or below it, found on first use.
    Animator* GetAnimator();
    // The body on this object, found on first use.
    PhysicsBody* RBody();

    // Raised once, inside the death, before the unit's own clean-up.
    Event<Unit&> OnDie;

    virtual void TakeDamage(int32_t damage, bool ignoreDefence);
    // Keeps pos and force for the ragdoll, then takes the damage as the first form does.
    virtual void TakeDamage(int32_t damage, const glm::vec3& pos, const glm::vec3& force, bool ignoreDefence);

    // The sound of a projectile striking this unit: a pilum's, since only the counter-volley's
    // pila strike a soldier who carries no shield. A footman answers by its defence.
    virtual const char* ProjectileHitSound() const;
    // A footman's hit zone has met this unit, an enemy: the clash handler settles it by the kind
    // of soldier met. A unit that fights no clash ignores it.
    virtual void ClashWith(UnitFootman& attacker, UnitsCollideHandler& handler);

    // Lets the bodies of the animated skeleton fall: every body on the animator's object and
    // its active descendants stops being kinematic.
    void ActivateRagdoll();

protected:
    // Hands the team key of groupID to the unit's colliders. Overrides call it first.
    void OnCreated() override;
    // The colliders on the unit's own object carry its team key (the physics' key of groupID),
    // so that zones which skip their own team never pair with allies; overrides add their zones.
    virtual void KeyTeamColliders(uint32_t teamKey);
    // A zone of this unit: it carries the team key and skips colliders of the same key.
    static void KeyOwnTeamZone(Collider_Assistant* zone, uint32_t teamKey);

    // Clears the count against it, marks the unit dead and raises OnDie. Overrides call it first.
    virtual void Die();
    // The fall every soldier's death shares: animation off, ragdoll on, and the hip body pushed
    // with the last hit's force times a random 10000 to 15000 (an ordinary force, not an impulse).
    void FallWithLastHit(PhysicsBody* hips, const glm::vec3& hitForce);
    // The rest every soldier's death shares, after its own zones are off: its collider and
    // shadow off, skin and head greyed, the object removed 3 seconds later.
    void FadeOutDead(SkinnedMeshRenderer* skinBody, SkinnedMeshRenderer* skinHead, SpriteRenderer* shadow);

private:
    LEGION_REGISTRY_ACCESS(Unit);

    void ApplyTeamKey();

    // Written by the asset before the unit is created, and afterwards only through SetGroupID.
    std::string groupID;
    Ref<Animator> animator;
    Ref<PhysicsBody> rBody;
    int32_t targetedCount = 0;
    bool isTargeted = false;
    bool isDead = false;
    Ref<Unit> targetUnit;
};

}  // namespace legion
