/*
 * Builds, grows, tests and transforms axis-aligned boxes. The corners mean something only while
 * the empty flag is off, so the methods here that read them check it first. The constructor and
 * the first added point turn it off.
 */
#include "platform/core/bounds.h"

#include <glm/common.hpp>

namespace legion {

Bounds::Bounds(const glm::vec3& minCorner, const glm::vec3& maxCorner)
    : min(glm::min(minCorner, maxCorner)), max(glm::max(minCorner, maxCorner)), empty(false) {}

Bounds Bounds::FromCenterSize(const glm::vec3& center, const glm::vec3& size) {
    const glm::vec3 half = glm::abs(size) * 0.5f;
    return {center - half, center + half};
}

void Bounds::Encapsulate(const glm::vec3& point) {
    if (empty) {
        min = max = point;
        empty = false;
        return;
    }
    min = glm::min(min, point);
    max = glm::max(max, point);
}

void Bounds::Encapsulate(const Bounds& other) {
    // An empty box still stores corners at zero, which would stretch this one to the origin.
    if (other.empty) return;
    Encapsulate(other.min);
    Encapsulate(other.max);
}

void Bounds::Expand(float amount) {
    if (empty) return;
    min -= glm::vec3(amount);
    max += glm::vec3(amount);
    // A negative amount can cross the corners: 0 to 2 grown by -3 gives 3 and -1, and max becomes
    // 3.
    max = glm::max(min, max);
}

bool Bounds::Contains(const glm::vec3& point) const {
    return !empty && glm::all(glm::greaterThanEqual(point, min)) && glm::all(glm::lessThanEqual(point, max));
}

Bounds Bounds::Transformed(const glm::mat4& matrix) const {
    if (empty) return {};
    // Centre and half extents: the new half extents are the absolute matrix times the old ones.
    const glm::vec3 center = glm::vec3(matrix * glm::vec4(Center(), 1.0f));
    const glm::vec3 half = (max - min) * 0.5f;
    const glm::mat3 linear(matrix);
    glm::vec3 extent(0.0f);
    // A quarter turn about z takes half extents (1, 2, 3) to (2, 1, 3).
    for (int col = 0; col < 3; ++col) extent += glm::abs(linear[col]) * half[col];
    return {center - extent, center + extent};
}

}  // namespace legion
