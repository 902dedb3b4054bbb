/*
 * Registers the invisible hit zone with its one field, from Graphic.
 */
#include "platform/ui/touch_area.h"

#include "platform/reflect/registration.h"

namespace legion {

LEGION_REGISTER_COMPONENT(TouchArea) { type.Field("catchesPointer", &TouchArea::catchesPointer); }

}  // namespace legion
