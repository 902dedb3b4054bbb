#pragma once

#include <glm/vec3.hpp>

namespace legion {

// The single pointer as one frame saw it. Pressed and released can both be set in one frame:
// when held is still set at the end, the release came first and a new press followed.
struct PointerState {
    bool pressed = false;      // went down during this frame
    bool held = false;         // down at the end of this frame
    bool released = false;     // went up during this frame
    glm::vec3 position{0.0f};  // pixels from the bottom-left corner, z = 0; kept after a release
};

}  // namespace legion
