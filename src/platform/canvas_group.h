#pragma once

#include "platform/component.h"

namespace legion {

// Multiplies the alpha of everything under it in the overlay.
class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    bool catchesPointer = true;
};

}  // namespace legion
