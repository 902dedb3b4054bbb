/*
 * Registers CanvasGroup's alpha and pointer switch as fields under their own names.
 */
#include "platform/canvas_group.h"

#include "platform/registration.h"

namespace legion {

LEGION_REGISTER_COMPONENT(CanvasGroup) {
    type.Field("alpha", &CanvasGroup::alpha);
    type.Field("catchesPointer", &CanvasGroup::catchesPointer);
}

}  // namespace legion
