#pragma once

#include <glm/vec3.hpp>

namespace legion::app {

// The window reports positions from its top-left corner in window points, y down; the game's
// pointer is in drawable pixels from the bottom-left corner, y up, z 0.
struct WindowMetrics {
    int windowWidth = 540;    // points
    int windowHeight = 960;   // points
    float pixelScale = 1.0f;  // drawable pixels per point (2 on a high-DPI screen)
};

glm::vec3 MousePointToPointer(float x, float y, const WindowMetrics& metrics);
// Fingers come normalised to 0..1 of the window, y down.
glm::vec3 FingerToPointer(float nx, float ny, const WindowMetrics& metrics);

}  // namespace legion::app
