/*
 * Works out a line's points, colours and bounds for use in world space.
 */
#include "platform/line_drawing.h"

#include <cmath>

#include "platform/transform.h"

namespace legion {

glm::vec3 LineDrawing::WorldPoint(size_t index) const {
    const glm::vec3& p = points[index];
    return worldSpace ? p : GetTransform().TransformPoint(p);
}

glm::vec4 LineDrawing::PointColor(size_t index) const {
    // Points beyond the colour list take the plain line colour.
    return index < pointColors.size() ? color * pointColors[index] : color;
}

Bounds LineDrawing::WorldBounds() const {
    Bounds b;
    for (size_t i = 0; i < points.size(); ++i) b.Encapsulate(WorldPoint(i));
    // Half the width covers the stroke on either side.
    b.Expand(std::abs(width) * 0.5f);
    return b;
}

}  // namespace legion
