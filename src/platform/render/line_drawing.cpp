/*
 * A polyline component that supplies its points in world space, their final colours and a box
 * around the whole line; positions are worked out at each call, so edits to the points or the
 * object's movement need no notification.
 */
#include "platform/render/line_drawing.h"

#include <cmath>

#include "platform/reflect/registration.h"
#include "platform/core/transform.h"

namespace legion {

LEGION_REGISTER_COMPONENT(LineDrawing) {
    type.Base<Renderer>();
    type.Field("points", &LineDrawing::points);
    type.Field("pointColors", &LineDrawing::pointColors);
    type.Field("color", &LineDrawing::color);
    type.Field("width", &LineDrawing::width);
    type.Field("worldSpace", &LineDrawing::worldSpace);
    type.Field("loop", &LineDrawing::loop);
}

glm::vec3 LineDrawing::WorldPoint(size_t index) const {
    const glm::vec3& p = points[index];
    return worldSpace ? p : GetTransform().TransformPoint(p);
}

glm::vec4 LineDrawing::PointColor(size_t index) const {
    // pointColors may be shorter than points; the points past its end get the plain color.
    return index < pointColors.size() ? color * pointColors[index] : color;
}

Bounds LineDrawing::WorldBounds() const {
    Bounds b;
    for (size_t i = 0; i < points.size(); ++i) b.Encapsulate(WorldPoint(i));
    // The line reaches half its width to either side of its points.
    b.Expand(std::abs(width) * 0.5f);
    return b;
}

}  // namespace legion
