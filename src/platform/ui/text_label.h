#pragma once

#include <string>

#include <glm/vec4.hpp>

#include "platform/ui/graphic.h"

namespace legion {

// Where a label's lines sit inside its rectangle.
enum class TextAlignment {
    TopLeft,
    Top,
    TopRight,
    Left,
    Centre,
    Right,
    BottomLeft,
    Bottom,
    BottomRight,
};

// Text drawn inside its rectangle. Labels let the pointer through unless told otherwise, so a
// caption never hides the button under it.
class TextLabel : public Graphic {
public:
    TextLabel() { catchesPointer = false; }

    std::string text;
    std::string font = "DejaVuSans";
    float fontSize = 36.0f;  // canvas units
    glm::vec4 color{1.0f};
    TextAlignment alignment = TextAlignment::Centre;
    glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    float outlineWidth = 0.0f;  // canvas units; 0 draws no outline
};

}  // namespace legion
