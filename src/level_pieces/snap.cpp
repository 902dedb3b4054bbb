/*
 * Casts a ray straight down from just above the object, places the object on the hit and can then
 * rotate it to the surface. The old angles are read before the turn so that chosen axes can be put
 * back.
 */
#include "level_pieces/snap.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/engine.h"
#include "platform/physics/physics_layers.h"
#include "platform/physics/physics_types.h"
#include "platform/physics/physics_system.h"
#include "platform/reflect/registration.h"
#include "platform/core/transform.h"

namespace legion {

LEGION_REGISTER_COMPONENT(Snap) {
    type.Field("snapLayer", &Snap::snapLayer).MethodButtons({"SnapSurface"});
    type.Field("calcSurfaceNormal", &Snap::calcSurfaceNormal);
    type.Field("keepRotX", &Snap::keepRotX);
    type.Field("keepRotY", &Snap::keepRotY);
    type.Field("keepRotZ", &Snap::keepRotZ);
    type.Method("SnapSurface", &Snap::SnapSurface);
}

namespace {

// The rotation whose +z is forward; world up stays up unless forward is vertical.
glm::quat FacingRotation(const glm::vec3& forward) {
    const glm::vec3 f = glm::normalize(forward);
    // Near the vertical, world up is almost parallel to f and their cross product shrinks towards
    // zero, so +z takes its place. For f = (0, -1, 0) this gives right (1, 0, 0) and trueUp (0, 0,
    // 1).
    const glm::vec3 up = std::abs(f.y) > 0.999f ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
    const glm::vec3 right = glm::normalize(glm::cross(up, f));
    const glm::vec3 trueUp = glm::cross(f, right);
    return glm::quat_cast(glm::mat3(right, trueUp, f));
}

}  // namespace

bool Snap::SnapSurface() {
    Transform& transform = GetTransform();
    const glm::vec3 before = transform.LocalEulerAngles();
    PhysicsSystem& physics = GetEngine().Physics();
    CastHit hit;
    const glm::vec3 from = transform.Position() + glm::vec3(0.0f, kHeadStart, 0.0f);
    // The head start is added to the length so that the ray still reaches kMaxDrop below the
    // object's position. A miss leaves the object as it was.
    if (!physics.CastRay(from, {0.0f, -1.0f, 0.0f}, kMaxDrop + kHeadStart, physics.Layers().MaskOf(snapLayer), hit)) {
        return false;
    }
    transform.SetPosition(hit.point + glm::vec3(0.0f, kLift, 0.0f));
    if (!calcSurfaceNormal) return true;

    transform.SetRotation(FacingRotation(-hit.normal));
    glm::vec3 angles = transform.LocalEulerAngles();
    if (keepRotX) angles.x = before.x;
    if (keepRotY) angles.y = before.y;
    if (keepRotZ) angles.z = before.z;
    transform.SetLocalEulerAngles(angles);
    return true;
}

}  // namespace legion
