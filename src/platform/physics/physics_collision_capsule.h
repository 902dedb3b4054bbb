#pragma once

#include "platform/physics/physics_collider.h"

namespace legion {

// A cylinder with a half sphere at each end, lying along one of its object's axes. The height
// counts the caps; a height below twice the radius leaves a sphere.
class CollisionCapsule final : public Collider {
public:
    CollisionCapsule() : Collider(ColliderKind::Capsule) {}

    float radius = 0.5f;
    float height = 2.0f;
    Axis axis = Axis::Y;
};

}  // namespace legion
