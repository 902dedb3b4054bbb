#pragma once

#include "platform/component.h"
#include "platform/event.h"

namespace legion {

// Clicks when the pointer goes down on it and comes up over it again. It needs a graphic that
// catches the pointer, on its object or below it.
class Button : public Component {
public:
    bool interactable = true;
    Event<> OnClicked;
};

}  // namespace legion
