#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

namespace legion {

// One spot of the legion's grid, made only when a new grid is laid out.
struct Placement {
    Placement(const glm::vec3& positionValue, bool isFreeValue) : position(positionValue), isFree(isFreeValue) {}

    glm::vec3 position{0.0f};  // world space, recomputed every frame
    int32_t rowIndex = 0;      // 0 is the front row
    int32_t columnIndex = 0;   // 0 is leftmost, facing along the row anchor's forward
    float lerpSpeed = 0.0f;    // marching catch-up; readers clamp it to [0, 1]
    bool isFree = false;
};

}  // namespace legion
