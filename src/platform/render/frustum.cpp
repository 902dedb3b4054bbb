/*
 * Extracts six planes from a view-projection matrix and tests boxes and points against them,
 * stopping at the first plane that has the whole box or the point on its outer side.
 */
#include "platform/render/frustum.h"

#include <glm/geometric.hpp>

namespace legion {

Frustum::Frustum(const glm::mat4& m) {
    // glm indexes columns first, so a row has to be gathered across the four columns.
    auto row = [&m](int r) { return glm::vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
    // Each clip-space inequality -w <= x, y, z <= w is one plane.
    planes = {row(3) + row(0), row(3) - row(0), row(3) + row(1), row(3) - row(1), row(3) + row(2), row(3) - row(2)};
    for (glm::vec4& p : planes) {
        const float length = glm::length(glm::vec3(p));
        // Dividing w along with the normal makes the plane equation a true distance without moving
        // the plane.
        if (length > 0.0f) p /= length;
    }
}

bool Frustum::Intersects(const Bounds& bounds) const {
    if (bounds.IsEmpty()) return false;
    for (const glm::vec4& p : planes) {
        // The corner furthest along the plane's normal decides.
        const glm::vec3 corner(p.x >= 0.0f ? bounds.Max().x : bounds.Min().x, p.y >= 0.0f ? bounds.Max().y : bounds.Min().y,
                               p.z >= 0.0f ? bounds.Max().z : bounds.Min().z);
        if (glm::dot(glm::vec3(p), corner) + p.w < 0.0f) return false;
    }
    return true;
}

bool Frustum::Contains(const glm::vec3& point) const {
    for (const glm::vec4& p : planes) {
        if (glm::dot(glm::vec3(p), point) + p.w < 0.0f) return false;
    }
    return true;
}

}  // namespace legion
