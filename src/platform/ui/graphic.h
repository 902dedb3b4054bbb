#pragma once

#include "platform/core/component.h"

namespace legion {

// An overlay element that the pointer can land on. It needs a UiRect on its object for a
// rectangle; the overlay's hit test finds the topmost graphic that catches the pointer there.
class Graphic : public Component {
public:
    bool catchesPointer = true;
};

}  // namespace legion
