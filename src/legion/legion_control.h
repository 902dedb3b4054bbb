#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "legion/placement.h"
#include "platform/core/bounds.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/reflect/registry_access.h"
#include "platform/core/routine.h"
#include "ranged/volley_target.h"

namespace legion {

class Collider;
class Collider_Assistant;
class CollisionSphere;
class GroupShootLogic;
class ObjectTemplate;
class SceneObject;
class Unit;
class UnitFootman;

// The player's block of footmen: its grid of placements, its roster, its march under the
// finger and its row-by-row halt when the finger lifts.
class LegionControl : public Component, public VolleyTarget {
public:
    static LegionControl* Instance;
    static constexpr float unitDistance = 1.5f;

    std::string groupID;
    float moveBaseSpeed = 8.0f;
    float offsetByCenter = 0.5f;
    float offsetRandom = 0.5f;
    float borderMinX = -3.0f;
    float borderMaxX = 3.0f;
    Ref<SceneObject> mover;
    Ref<Collider_Assistant> legionCollAssist;
    std::shared_ptr<const ObjectTemplate> pref_UnitFootman;
    std::vector<Ref<SceneObject>> bones;  // row anchors, front row first
    float curveHeight = 5.0f;
    int32_t lineDensity = 51;

    std::map<uint64_t, int32_t> unit_placement_dict;  // keyed by the member's object handle
    std::vector<Ref<UnitFootman>> units;              // in join order
    std::vector<Placement> placements;
    std::vector<glm::vec3> boundsOffsets;
    std::vector<glm::vec3> randomOffsets;
    std::vector<Ref<CollisionSphere>> legionColliders;

    glm::vec3 deltaSoft{0.0f};
    bool move = false;
    bool inFormation = true;
    bool inSpecialAttackMode = false;  // from a perfect release until the counter-volley is over
    // Wall-clock seconds of the last volley that found the legion marching; never cleared.
    double dateTimeEnemyShoot = std::numeric_limits<double>::lowest();
    float inputTimer = 0.0f;
    float moveSpeed = 0.0f;
    float lerpSpeed = 0.0f;
    float accelerationTimer = 0.0f;
    float formationOffsetMultiplier = 1.0f;
    Bounds formationBounds;
    int32_t columns = 0;
    int32_t rows = 0;

    Event<> OnLegionDie;
    // A hostage has joined the block.
    Event<UnitFootman&> OnHostageJoined;
    // The warning over the block: it shows 0.1 s after a volley found the legion marching and
    // ends 0.9 s after the volley (game time). The game flow shows it.
    Event<> OnVolleyWarningStart;
    Event<> OnVolleyWarningEnd;
    // A release came in the perfect window; the counter-volley follows.
    Event<> OnPerfectRelease;

    void GenerateUnits(int32_t n, SceneObject* parent);
    void AddUnit(Unit& unit);
    void RemoveUnit(Unit& unit);
    std::vector<UnitFootman*> GetAllUnits() const;
    bool ContainsUnit(const Unit& unit) const;

    void EnableLegion();
    void DisableLegion();

    // The archer group whose volleys the legion answers; at most one at a time. Linking a new
    // group releases the previous one; linking the linked group again changes nothing.
    GroupShootLogic* GetGroupShootLogic() const;
    void SetGroupShootLogic(GroupShootLogic* group) override;

    // Handlers of the linked group's events.
    void OnEnemyShoot();
    void OnEnemyShootTimerUpdate(float percent);
    void OnEnemyGroupUnavailable();
    // The legion has left an archer zone.
    void OnEnemyZoneExit() override;

    // A release soon enough after the last volley: within 0.9 s of wall-clock time, stretched
    // by the current time scale.
    bool IsPerfectRelease() const;

    // Pointer handlers.
    void OnInputStart(glm::vec3 v);
    void OnInputDelta(glm::vec3 delta);
    void OnInputEnd(glm::vec3 v);
    // Relayed from the trigger object: hostages join on contact.
    void OnTrigEnter(Collider& other, Component* owner);

    void CalculatePlacements(int32_t count);
    void ReposePlacements();
    void UpdateBoundsOffsets();
    void UpdateRandomOffset();

    // Where member placement i heads while marching.
    glm::vec3 SpreadTarget(size_t i) const;
    // Position and right-hand direction of row r; rows past the last anchor lie behind it.
    void RowAnchor(int32_t r, glm::vec3& position, glm::vec3& right) const;

    // Halts the rows one by one, front first, stepDelay seconds of game time apart; in the
    // counter-volley mode then throws pila at the linked group and re-forms 1.5 s later.
    Routine IE_UnitDefence(float stepDelay);

protected:
    void OnCreated() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnDestroyed() override;

private:
    LEGION_REGISTRY_ACCESS(LegionControl);
    void SubscribeInput();
    void UnsubscribeInput();
    void SetMarching();
    int32_t PlacementOf(const UnitFootman& unit) const;
    Routine CounterVolley();
    void Unlink();

    bool inputSubscribed = false;
    // One footstep sound for the whole block, so fifteen soldiers do not drown everything else.
    void PlayMarchStep(float dt);
    static constexpr float marchStepInterval = 0.4f;
    float marchStepTimer = 0.0f;
    Ref<GroupShootLogic> groupShootLogic;
    // The group of the last volley that found the legion marching, and the one the last perfect
    // release answers: the counter-volley's targets.
    Ref<GroupShootLogic> volleyGroup;
    Ref<GroupShootLogic> answeredGroup;
};

}  // namespace legion
