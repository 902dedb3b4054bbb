#pragma once

#include <glm/vec2.hpp>

namespace legion::app {

// Where the one finger is at the end of a frame, in screen pixels from the bottom-left. This is
// all a bot decides and all a recording keeps: the same frames give the same pointer events.
struct PointerFrame {
    bool down = false;
    glm::vec2 position{0.0f};

    bool operator==(const PointerFrame&) const = default;
};

}  // namespace legion::app
