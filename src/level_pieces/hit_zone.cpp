/*
 * Registers the invisible touch catcher with catchesPointer, a field from its base.
 */
#include "level_pieces/hit_zone.h"

#include "platform/reflect/registration.h"

namespace legion {

LEGION_REGISTER_COMPONENT(Hit_Zone) { type.Field("catchesPointer", &Hit_Zone::catchesPointer); }

}  // namespace legion
