#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/physics/physics_types.h"

namespace legion {

// A collider's shape in world units, as the simulation builds it.
struct ScaledShape {
    ColliderKind kind = ColliderKind::Sphere;
    glm::vec3 halfExtents{0.0f};  // box
    float radius = 0.0f;          // sphere and capsule
    float halfHeight = 0.0f;      // capsule: half the straight part between its caps
    Axis axis = Axis::Y;          // capsule

    bool operator==(const ScaledShape&) const = default;
};

// Scales a collider's shape by its object's world scale. False when the result has no volume,
// a zero scale on any axis included: such a collider touches nothing.
bool ScaleShape(const ColliderGeometry& geometry, const glm::vec3& scale, ScaledShape& out);

// The world box around a shape centred at center and turned by rotation.
Bounds ShapeBounds(const ScaledShape& shape, const glm::vec3& center, const glm::quat& rotation);

glm::vec3 AxisVector(Axis axis);

}  // namespace legion
