#pragma once

#include <optional>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include "platform/ui/screen_rect.h"

namespace legion {

// Where an overlay element is on screen. Its own space is in canvas units with the origin at its
// pivot; the matrix takes it to window pixels from the bottom-left, through every rectangle above
// it and the transforms' local rotation and scale (rotations out of the screen plane foreshorten).
struct UiPlacement {
    glm::mat4 toScreen{1.0f};
    glm::vec2 min{0.0f};   // the rectangle's lower-left corner in its own space
    glm::vec2 size{0.0f};  // in canvas units

    glm::vec2 ToScreen(const glm::vec2& point) const;
    // The point of its own space that shows at a screen point; none when it is turned edge-on.
    std::optional<glm::vec2> FromScreen(const glm::vec2& screenPoint) const;
    bool Contains(const glm::vec2& screenPoint) const;
    ScreenRect Bounds() const;  // of the four placed corners
};

}  // namespace legion
