#pragma once

#include <cstdint>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace legion {

// One vertex of a mesh read from a vertex list. A vertex with all weights zero follows the one
// bone `bone`, as primitive parts do; otherwise it blends up to four bones, `joints[i]` by
// `weights[i]`, the weights summing to one.
struct MeshVertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec4 color{1.0f};
    glm::vec2 texCoord{0.0f};
    uint16_t bone = 0;
    uint16_t joints[4] = {0, 0, 0, 0};
    glm::vec4 weights{0.0f};
};

}  // namespace legion
