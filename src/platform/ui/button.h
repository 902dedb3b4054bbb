#pragma once

#include "platform/reflect/call_list.h"
#include "platform/core/component.h"
#include "platform/core/event.h"

namespace legion {

// Clicks when the pointer goes down on it and comes up over it again. It needs a graphic that
// catches the pointer, on its object or below it. Content wires its calls to onClick; code
// listens to OnClicked.
class Button : public Component {
public:
    bool interactable = true;
    CallList onClick;
    Event<> OnClicked;

    // Raises OnClicked, then runs onClick. The overlay calls it when a press completes on the button.
    void Click();
};

}  // namespace legion
