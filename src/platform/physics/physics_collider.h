#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

#include "platform/core/component.h"
#include "platform/physics/physics_types.h"
#include "platform/reflect/registry_access.h"

namespace legion {

class PhysicsBody;

// A shape that touches other colliders. The solid colliders of an object with a body, and of
// its descendants that have no body of their own, move with that body; every other collider
// follows its transform. Switching the component off, deactivating its object or scaling it
// to zero on any axis takes it out of physics. Changes through the setters and to the object's
// layer take effect at the next physics step; the physics reads the settings only when told of
// a change, so that an unchanged collider costs nothing before a step.
//
// A team key (0 for none) marks the colliders of one side. A collider that skips its own team
// never pairs with a collider of the same non-zero key: physics never even considers the pair,
// so a zone over a crowd of its own side costs nothing for them. Both take effect at the next
// step, like the fields: pairs that became skipped stop touching (with exits), and the ones
// that are allowed again are found anew (with entries).
class Collider : public Component {
public:
    bool IsTrigger() const { return trigger; }
    void SetTrigger(bool value);
    // In the object's frame.
    const glm::vec3& Center() const { return center; }
    void SetCenter(const glm::vec3& value);

    uint32_t TeamKey() const { return teamKey; }
    void SetTeamKey(uint32_t key);
    bool SkipsOwnTeam() const { return skipsOwnTeam; }
    void SetSkipsOwnTeam(bool skips);

    ColliderKind Kind() const { return kind; }
    ColliderGeometry Geometry() const;
    // Where the shape is now, from its transform and fields.
    Bounds WorldBounds() const;
    // The body this collider moves with: the nearest enabled one on its object or above it.
    PhysicsBody* AttachedBody() const;

protected:
    explicit Collider(ColliderKind shapeKind) : kind(shapeKind) {}
    // Tells the physics that a setting changed: it reads them at the next step.
    void NoteSettingsChanged();

private:
    friend class PhysicsSystem;
    LEGION_REGISTRY_ACCESS(Collider);

    void OnCreated() final;
    void OnEnabled() final;
    void OnDisabled() final;
    void OnDestroyed() final;
    void OnObjectComponentsChanged() final;

    ColliderKind kind;
    bool trigger = false;
    glm::vec3 center{0.0f};
    uint32_t teamKey = 0;
    bool skipsOwnTeam = false;
    int32_t physicsSlot = -1;  // the physics system's record of this collider
};

}  // namespace legion
