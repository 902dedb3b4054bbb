/*
 * Registers the sphere collider, adding its radius to what the base collider registers.
 */
#include "platform/physics/physics_collision_sphere.h"

#include "platform/reflect/registration.h"

namespace legion {

LEGION_REGISTER_COMPONENT(CollisionSphere) {
    type.Base<Collider>();
    type.Field("radius", &CollisionSphere::radius);
}

}  // namespace legion
