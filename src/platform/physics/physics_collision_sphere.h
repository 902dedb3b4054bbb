#pragma once

#include "platform/physics/physics_collider.h"

namespace legion {

// Scaled by the largest of its object's three scales.
class CollisionSphere final : public Collider {
public:
    CollisionSphere() : Collider(ColliderKind::Sphere) {}

    float radius = 0.5f;
};

}  // namespace legion
