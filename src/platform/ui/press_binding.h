#pragma once

#include "platform/reflect/call_list.h"
#include "platform/core/component.h"
#include "platform/core/event.h"

namespace legion {

// Calls back the moment the pointer goes down on its element, and when that same press ends,
// wherever the pointer is by then. It needs a graphic that catches the pointer, on its object or
// below it. Content wires its calls to onPointerDown and onPointerUp; code listens to the events.
class PressBinding : public Component {
public:
    CallList onPointerDown;
    CallList onPointerUp;
    Event<> OnPointerDown;
    Event<> OnPointerUp;

    // Each raises its event, then runs its calls; the overlay calls them as the press begins and ends.
    void PointerDown();
    void PointerUp();
};

}  // namespace legion
