/*
 * Registers the box collider, adding its size to what the base collider registers.
 */
#include "platform/physics/physics_collision_box.h"

#include "platform/reflect/registration.h"

namespace legion {

LEGION_REGISTER_COMPONENT(CollisionBox) {
    type.Base<Collider>();
    type.Field("size", &CollisionBox::size);
}

}  // namespace legion
