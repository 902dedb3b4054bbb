#pragma once

#include <cstdint>
#include <limits>

#include <glm/vec3.hpp>

namespace legion {

// One change of a finger or of the mouse's primary button, as an input source reports it.
struct PointerEvent {
    enum class Action { Down, Move, Up };

    // Touch devices number their fingers from 0 up; the mouse takes a number none of them uses.
    static constexpr int64_t kMouse = std::numeric_limits<int64_t>::min();

    Action action = Action::Move;
    int64_t finger = 0;
    glm::vec3 position{0.0f};  // pixels from the bottom-left corner, z = 0
};

}  // namespace legion
