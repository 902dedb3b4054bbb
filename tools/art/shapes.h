#pragma once

#include <vector>

#include "art/canvas.h"

// Signed-distance shapes in pixels, and the ways to combine them.
namespace legion::art::shapes {

Distance Circle(glm::vec2 centre, float radius);
Distance Ellipse(glm::vec2 centre, glm::vec2 radii, float angleDegrees);
Distance RoundedBox(glm::vec2 centre, glm::vec2 halfSize, float cornerRadius);
// Any simple polygon, either winding.
Distance Polygon(std::vector<glm::vec2> points);
// A line of round caps, `halfWidth` to each side.
Distance Stroke(glm::vec2 from, glm::vec2 to, float halfWidth);
Distance Ring(glm::vec2 centre, float radius, float halfWidth);
Distance Star(glm::vec2 centre, float outerRadius, float innerRadius, int points, float turnDegrees);

Distance Union(Distance a, Distance b);
Distance Subtract(Distance from, Distance cut);
Distance Intersect(Distance a, Distance b);
// The shape grown by `amount` pixels (shrunk when negative): outlines and rims.
Distance Grow(Distance shape, float amount);

}  // namespace legion::art::shapes
