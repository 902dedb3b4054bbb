#pragma once

#include <array>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/core/bounds.h"

namespace legion {

// The six planes of a view-projection matrix (OpenGL clip space), normals pointing inwards.
class Frustum {
public:
    explicit Frustum(const glm::mat4& viewProjection);

    // Conservative: a box near a corner outside every plane pair may still count as inside.
    bool Intersects(const Bounds& bounds) const;
    bool Contains(const glm::vec3& point) const;

private:
    std::array<glm::vec4, 6> planes;  // xyz normal, w distance
};

}  // namespace legion
