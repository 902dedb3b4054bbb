/*
 * Registers the axis enum by its three names and then the capsule collider, which adds radius,
 * height and axis to its base.
 */
#include "platform/physics/physics_collision_capsule.h"

#include "platform/reflect/registration.h"

namespace legion {

LEGION_REGISTER_ENUM(Axis) {
    type.Value("X", Axis::X);
    type.Value("Y", Axis::Y);
    type.Value("Z", Axis::Z);
}

LEGION_REGISTER_COMPONENT(CollisionCapsule) {
    type.Base<Collider>();
    type.Field("radius", &CollisionCapsule::radius);
    type.Field("height", &CollisionCapsule::height);
    type.Field("axis", &CollisionCapsule::axis);
}

}  // namespace legion
