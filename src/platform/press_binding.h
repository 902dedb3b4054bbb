#pragma once

#include "platform/component.h"
#include "platform/event.h"

namespace legion {

// Calls back the moment the pointer goes down on its element, and when that same press ends,
// wherever the pointer is by then. It needs a graphic that catches the pointer, on its object or
// below it.
class PressBinding : public Component {
public:
    Event<> OnPointerDown;
    Event<> OnPointerUp;
};

}  // namespace legion
