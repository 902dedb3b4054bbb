#pragma once

#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/render/renderer.h"

namespace legion {

// A polyline of constant width. Points are in world space unless worldSpace is off, in
// which case they follow the object. A point colour, where given, multiplies color.
class LineDrawing : public Renderer {
public:
    LineDrawing() : Renderer(RendererKind::Line) {}

    std::vector<glm::vec3> points;
    std::vector<glm::vec4> pointColors;  // per point, or empty
    glm::vec4 color{1.0f};
    float width = 0.1f;
    bool worldSpace = true;
    bool loop = false;

    Bounds WorldBounds() const override;
    glm::vec3 WorldPoint(size_t index) const;
    glm::vec4 PointColor(size_t index) const;
};

}  // namespace legion
