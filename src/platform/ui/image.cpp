/*
 * Registers an overlay picture's fields, the inherited catchesPointer among them, and its alpha
 * setter by name.
 */
#include "platform/ui/image.h"

#include "platform/reflect/registration.h"

namespace legion {

LEGION_REGISTER_COMPONENT(Image) {
    type.Field("color", &Image::color);
    type.Field("sprite", &Image::sprite);
    type.Field("catchesPointer", &Image::catchesPointer);
    type.Method("SetAlpha", &Image::SetAlpha);
}

}  // namespace legion
