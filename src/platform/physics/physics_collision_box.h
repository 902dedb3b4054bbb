#pragma once

#include <glm/vec3.hpp>

#include "platform/physics/physics_collider.h"

namespace legion {

// Turned with its object; scaled by its object's scale on each axis.
class CollisionBox final : public Collider {
public:
    CollisionBox() : Collider(ColliderKind::Box) {}

    glm::vec3 size{1.0f};
};

}  // namespace legion
