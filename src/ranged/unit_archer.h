#pragma once

#include <cstdint>
#include <memory>

#include <glm/vec3.hpp>

#include "platform/core/ref.h"
#include "platform/reflect/registry_access.h"
#include "platform/core/routine.h"
#include "units/unit.h"

namespace legion {

class Collider;
class Collider_Assistant;
class GroupShootLogic;
class ObjectTemplate;
class PhysicsBody;
class SkinnedMeshRenderer;
class SpriteRenderer;

// The enemy archer: stands in place, takes a soldier of another group that enters its detect
// zone (unless two already attack it), keeps turning to it, and draws and shoots on its
// group's beat. It never blocks; it dies like a footman.
class UnitArcher : public Unit {
public:
    static constexpr float kStraightShotRange = 7.0f;  // at or within it an arrow flies straight

    float shootInterval = 1.0f;
    std::shared_ptr<const ObjectTemplate> arrow;
    Ref<Collider_Assistant> detectZone;
    Ref<PhysicsBody> rBodyHips;
    Ref<SkinnedMeshRenderer> skinBody;
    Ref<SkinnedMeshRenderer> skinHead;
    Ref<SpriteRenderer> fxShadow;
    float timerShoot = 0.0f;
    float detectionRange = 0.0f;  // the detect sphere's radius, read before the first frame

    GroupShootLogic* Group() const;
    void SetGroup(GroupShootLogic* value);

    // Drops this archer's draw and shot from its group's beat.
    void StopGroupActions();

    void TakeDamage(int32_t damage, bool ignoreDefence) override;
    using Unit::TakeDamage;  // the positional form stays the base's
    void ClashWith(UnitFootman& attacker, UnitsCollideHandler& handler) override;

    void DetectZone_OnTrigEnter(Collider& coll, Component* mono);
    void DrawArrow();
    void FireArrow();

    // Collapses the detect sphere for three ends of frame, so that whoever is inside it is
    // reported as entering again.
    Routine IE_ResetDetection();

protected:
    void KeyTeamColliders(uint32_t teamKey) override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void Die() override;

private:
    LEGION_REGISTRY_ACCESS(UnitArcher);

    void OnTargetDetected(Unit& unit);
    void OnTargetEscape();
    void OnTargetDie(Unit& unit);
    void TurnTowards(const glm::vec3& point, float dt);
    // Whether the target still reaches the detect sphere: the same measure that took it.
    bool TargetInRange(const Unit& target) const;

    Ref<GroupShootLogic> group;
    Ref<Collider> targetCollider;  // the target's collider that entered the detect sphere
};

}  // namespace legion
