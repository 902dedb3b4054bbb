#include "platform/ui/ui_placement.h"

#include <cmath>

#include <glm/common.hpp>
#include <glm/vec4.hpp>

namespace legion {

namespace {
// Square pixels per square canvas unit; a live element has about the canvas scale squared.
constexpr float kEdgeOnDeterminant = 1e-6f;
}  // namespace

glm::vec2 UiPlacement::ToScreen(const glm::vec2& point) const { return glm::vec2(toScreen * glm::vec4(point, 0.0f, 1.0f)); }

std::optional<glm::vec2> UiPlacement::FromScreen(const glm::vec2& screenPoint) const {
    // Only the screen-plane part of the matrix matters: the element's own space has z = 0.
    const glm::mat4& m = toScreen;
    const float a = m[0][0], b = m[1][0], c = m[0][1], d = m[1][1];
    const float det = a * d - b * c;
    if (std::abs(det) < kEdgeOnDeterminant) return std::nullopt;
    const glm::vec2 q = screenPoint - glm::vec2(m[3][0], m[3][1]);
    return glm::vec2(d * q.x - b * q.y, -c * q.x + a * q.y) / det;
}

bool UiPlacement::Contains(const glm::vec2& screenPoint) const {
    const std::optional<glm::vec2> local = FromScreen(screenPoint);
    if (!local) return false;
    // A negative size (a margin larger than its parent) still names a rectangle.
    const glm::vec2 lo = glm::min(min, min + size);
    const glm::vec2 hi = glm::max(min, min + size);
    return local->x >= lo.x && local->x <= hi.x && local->y >= lo.y && local->y <= hi.y;
}

ScreenRect UiPlacement::Bounds() const {
    const glm::vec2 corners[] = {min, min + glm::vec2(size.x, 0.0f), min + glm::vec2(0.0f, size.y), min + size};
    ScreenRect r;
    r.min = r.max = ToScreen(corners[0]);
    for (const glm::vec2& corner : corners) {
        const glm::vec2 s = ToScreen(corner);
        r.min = glm::min(r.min, s);
        r.max = glm::max(r.max, s);
    }
    return r;
}

}  // namespace legion
