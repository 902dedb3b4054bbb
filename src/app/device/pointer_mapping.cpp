/*
 * Flips y and scales window positions to drawable pixels.
 */
#include "app/device/pointer_mapping.h"

namespace legion::app {

// At scale 2 in a 960-point-high window, (10, 20) becomes (20, (960 - 20) * 2) = (20, 1880).
glm::vec3 MousePointToPointer(float x, float y, const WindowMetrics& m) {
    return {x * m.pixelScale, (static_cast<float>(m.windowHeight) - y) * m.pixelScale, 0.0f};
}

glm::vec3 FingerToPointer(float nx, float ny, const WindowMetrics& m) {
    const float w = static_cast<float>(m.windowWidth) * m.pixelScale;
    const float h = static_cast<float>(m.windowHeight) * m.pixelScale;
    return {nx * w, (1.0f - ny) * h, 0.0f};
}

}  // namespace legion::app
