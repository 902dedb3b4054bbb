#pragma once

#include "platform/core/component.h"

namespace legion {

class SceneObject;

// Multiplies the alpha of everything under it in the overlay. A group at alpha 0, or one that
// does not catch the pointer, lets the pointer through everything under it.
class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    bool catchesPointer = true;

    // The product of the alphas of the enabled groups on the object and above it.
    static float CombinedAlpha(const SceneObject& object);
};

}  // namespace legion
