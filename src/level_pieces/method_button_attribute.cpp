/*
 * Turns the method names held in a field's registry entry into a marker.
 */
#include "level_pieces/method_button_attribute.h"

#include "platform/reflect/type_registry.h"

namespace legion {

MethodButtonAttribute MethodButtonAttribute::ForField(const FieldInfo& field) {
    return MethodButtonAttribute(field.methodButtons);
}

}  // namespace legion
