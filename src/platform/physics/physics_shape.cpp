/*
 * Turns a collider's local geometry and its object's scale into a shape in world units, and
 * computes the world box around such a shape. ScaleShape rejects shapes without volume through its
 * result, and ShapeBounds works on its output together with a centre and a rotation.
 */
#include "platform/physics/physics_shape.h"

#include <algorithm>
#include <cmath>

#include <glm/mat3x3.hpp>

namespace legion {

namespace {

constexpr float kSmallest = 1e-6f;

float MaxOf(const glm::vec3& v) { return std::max({v.x, v.y, v.z}); }
float MinOf(const glm::vec3& v) { return std::min({v.x, v.y, v.z}); }

}  // namespace

glm::vec3 AxisVector(Axis axis) {
    switch (axis) {
        case Axis::X: return {1.0f, 0.0f, 0.0f};
        case Axis::Y: return {0.0f, 1.0f, 0.0f};
        case Axis::Z: return {0.0f, 0.0f, 1.0f};
    }
    return {0.0f, 1.0f, 0.0f};
}

bool ScaleShape(const ColliderGeometry& geometry, const glm::vec3& scale, ScaledShape& out) {
    // A negative scale mirrors the object but leaves the size of its shape the same.
    const glm::vec3 s = glm::abs(scale);
    out = ScaledShape{};
    out.kind = geometry.kind;
    switch (geometry.kind) {
        case ColliderKind::Sphere:
            out.radius = geometry.extent.x * MaxOf(s);
            // The largest scale alone would hide a flat object: with radius 0.5 and scale (2, 0,
            // 1) the radius is 1, yet the zero axis still rejects it.
            return out.radius > kSmallest && MinOf(s) > kSmallest;
        case ColliderKind::Box:
            // The extent is the full size, so a size of 2 at scale 3 gives a half extent of 3.
            out.halfExtents = glm::abs(geometry.extent) * s * 0.5f;
            return MinOf(out.halfExtents) > kSmallest;
        case ColliderKind::Capsule: {
            const int along = static_cast<int>(geometry.axis);
            // The larger scale of the two axes across the capsule sets its radius. The index
            // arithmetic needs X, Y and Z to be 0, 1 and 2.
            const float across = std::max(s[(along + 1) % 3], s[(along + 2) % 3]);
            out.axis = geometry.axis;
            out.radius = geometry.extent.x * across;
            const float height = std::abs(geometry.extent.y) * s[along];
            // Radius 0.5 and height 2 leave half a straight part of 0.5; height 0.8 would give
            // -0.1 and is held at 0, a sphere.
            out.halfHeight = std::max(0.0f, height * 0.5f - out.radius);
            return out.radius > kSmallest && MinOf(s) > kSmallest;
        }
    }
    return false;
}

Bounds ShapeBounds(const ScaledShape& shape, const glm::vec3& center, const glm::quat& rotation) {
    glm::vec3 reach{0.0f};
    switch (shape.kind) {
        case ColliderKind::Sphere: reach = glm::vec3(std::max(shape.radius, 0.0f)); break;
        case ColliderKind::Box: {
            const glm::mat3 turn = glm::mat3_cast(rotation);
            for (int axis = 0; axis < 3; ++axis) {
                // Each turned box axis adds its absolute share to the reach. A box with half
                // extents of 1, turned 45 degrees about Z, reaches about 1.41 along X and Y.
                reach += glm::abs(turn[axis]) * shape.halfExtents[axis];
            }
            break;
        }
        case ColliderKind::Capsule:
            // The straight part reaches as far as its turned end, and the round caps add the
            // radius in each direction.
            reach = glm::abs(rotation * AxisVector(shape.axis)) * shape.halfHeight + glm::vec3(std::max(shape.radius, 0.0f));
            break;
    }
    return {center - reach, center + reach};
}

}  // namespace legion
