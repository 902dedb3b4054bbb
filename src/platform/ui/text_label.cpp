/*
 * Registers a label's fields and the names of its alignments.
 */
#include "platform/ui/text_label.h"

#include "platform/reflect/registration.h"

namespace legion {

// The names are listed by hand, so a new enumerator needs its own line here.
LEGION_REGISTER_ENUM(TextAlignment) {
    type.Value("TopLeft", TextAlignment::TopLeft);
    type.Value("Top", TextAlignment::Top);
    type.Value("TopRight", TextAlignment::TopRight);
    type.Value("Left", TextAlignment::Left);
    type.Value("Centre", TextAlignment::Centre);
    type.Value("Right", TextAlignment::Right);
    type.Value("BottomLeft", TextAlignment::BottomLeft);
    type.Value("Bottom", TextAlignment::Bottom);
    type.Value("BottomRight", TextAlignment::BottomRight);
}

LEGION_REGISTER_COMPONENT(TextLabel) {
    type.Field("text", &TextLabel::text);
    type.Field("font", &TextLabel::font);
    type.Field("fontSize", &TextLabel::fontSize);
    type.Field("color", &TextLabel::color);
    type.Field("alignment", &TextLabel::alignment);
    type.Field("outlineColor", &TextLabel::outlineColor);
    type.Field("outlineWidth", &TextLabel::outlineWidth);
    // Inherited from Graphic. Registering it here lets content turn it on for a label, whose
    // constructor sets it to false.
    type.Field("catchesPointer", &TextLabel::catchesPointer);
}

}  // namespace legion
