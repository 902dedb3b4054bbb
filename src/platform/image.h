#pragma once

#include <glm/vec4.hpp>

#include "platform/component.h"

namespace legion {

// An overlay image: a coloured rectangle that may catch the pointer.
class Image : public Component {
public:
    glm::vec4 color{1.0f};
    bool catchesPointer = true;

    float Alpha() const { return color.a; }
    void SetAlpha(float a) { color.a = a; }
};

}  // namespace legion
