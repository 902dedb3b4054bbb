#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

#include "platform/component.h"
#include "platform/physics_types.h"

namespace legion {

class PhysicsBody;

// A shape that touches other colliders. The solid colliders of an object with a body, and of
// its descendants that have no body of their own, move with that body; every other collider
// follows its transform. Switching the component off, deactivating its object or scaling it
// to zero on any axis takes it out of physics. Changes to the fields and to the object's layer
// take effect at the next physics step.
class Collider : public Component {
public:
    bool trigger = false;
    glm::vec3 center{0.0f};  // in the object's frame

    ColliderKind Kind() const { return kind; }
    ColliderGeometry Geometry() const;
    // Where the shape is now, from its transform and fields.
    Bounds WorldBounds() const;
    // The body this collider moves with: the nearest enabled one on its object or above it.
    PhysicsBody* AttachedBody() const;

protected:
    explicit Collider(ColliderKind shapeKind) : kind(shapeKind) {}

private:
    friend class PhysicsWorld;

    void OnCreated() final;
    void OnEnabled() final;
    void OnDisabled() final;
    void OnDestroyed() final;

    ColliderKind kind;
    int32_t worldSlot = -1;  // the physics world's record of this collider
};

}  // namespace legion
