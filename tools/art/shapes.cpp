/*
 * Builds signed-distance functions for basic shapes and combines them into new ones. The returned
 * functions hold copies of their measurements, or own the shapes and points handed in, so they
 * stay valid after the builder returns. Combining takes the smaller or larger of two distances,
 * which keeps the sign right though the amount may not be exact.
 */
#include "art/shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include <glm/geometric.hpp>

namespace legion::art::shapes {

namespace {

float Radians(float degrees) { return degrees * std::numbers::pi_v<float> / 180.0f; }

}  // namespace

Distance Circle(glm::vec2 centre, float radius) {
    return [=](glm::vec2 p) { return glm::length(p - centre) - radius; };
}

// Not an exact distance away from the axes, but close enough for one pixel of anti-aliasing.
Distance Ellipse(glm::vec2 centre, glm::vec2 radii, float angleDegrees) {
    // The point is turned back by the angle into the ellipse's own axes. With y pointing down, a
    // positive angle turns the ellipse clockwise on the picture.
    const float c = std::cos(Radians(angleDegrees)), s = std::sin(Radians(angleDegrees));
    return [=](glm::vec2 p) {
        const glm::vec2 d = p - centre;
        const glm::vec2 local{c * d.x + s * d.y, -s * d.x + c * d.y};
        const glm::vec2 scaled = local / radii;
        const float k = glm::length(scaled);
        const float gradient = glm::length(scaled / radii);
        // For radii 4 and 2, a point 6 to the right gives k = 1.5 and gradient = 0.375, so 0.75 /
        // 0.375 = 2 pixels outside. At the centre the gradient is 0, and the smaller radius stands
        // in.
        return gradient > 0 ? k * (k - 1.0f) / gradient : -std::min(radii.x, radii.y);
    };
}

Distance RoundedBox(glm::vec2 centre, glm::vec2 halfSize, float cornerRadius) {
    const float r = std::clamp(cornerRadius, 0.0f, std::min(halfSize.x, halfSize.y));
    return [=](glm::vec2 p) {
        const glm::vec2 q = glm::abs(p - centre) - halfSize + glm::vec2(r);
        // The first term measures outside the box, the second inside; at the centre of a sharp 20
        // by 10 box the result is -5.
        return glm::length(glm::max(q, glm::vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - r;
    };
}

Distance Polygon(std::vector<glm::vec2> points) {
    return [v = std::move(points)](glm::vec2 p) {
        if (v.empty()) return 1e9f;
        float best = glm::dot(p - v[0], p - v[0]);
        float sign = 1.0f;
        // The index j trails i and starts at the last point, so the outline closes without
        // repeating its first point.
        for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
            const glm::vec2 e = v[j] - v[i];
            const glm::vec2 w = p - v[i];
            const float along = std::clamp(glm::dot(w, e) / std::max(glm::dot(e, e), 1e-12f), 0.0f, 1.0f);
            const glm::vec2 b = w - e * along;
            best = std::min(best, glm::dot(b, b));
            // Crossings of a ray along +x decide inside from outside, whatever the winding.
            const bool above = p.y >= v[i].y, below = p.y<v[j].y, left = e.x * w.y> e.y * w.x;
            if ((above && below && left) || (!above && !below && !left)) sign = -sign;
        }
        return sign * std::sqrt(best);
    };
}

Distance Stroke(glm::vec2 from, glm::vec2 to, float halfWidth) {
    return [=](glm::vec2 p) {
        const glm::vec2 e = to - from;
        // The floor under the divisor covers from equal to to, which then gives a disc.
        const float along = std::clamp(glm::dot(p - from, e) / std::max(glm::dot(e, e), 1e-12f), 0.0f, 1.0f);
        return glm::length(p - from - e * along) - halfWidth;
    };
}

Distance Ring(glm::vec2 centre, float radius, float halfWidth) {
    return [=](glm::vec2 p) { return std::abs(glm::length(p - centre) - radius) - halfWidth; };
}

Distance Star(glm::vec2 centre, float outerRadius, float innerRadius, int points, float turnDegrees) {
    std::vector<glm::vec2> corners;
    // Outer and inner corners alternate: 5 points make 10 corners, 36 degrees apart. The -90
    // starts the first one at the top.
    const int n = std::max(points, 2) * 2;
    for (int i = 0; i < n; ++i) {
        const float angle =
            Radians(turnDegrees - 90.0f) + std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(n / 2);
        const float r = i % 2 == 0 ? outerRadius : innerRadius;
        corners.push_back(centre + r * glm::vec2(std::cos(angle), std::sin(angle)));
    }
    return Polygon(std::move(corners));
}

Distance Union(Distance a, Distance b) {
    return [a = std::move(a), b = std::move(b)](glm::vec2 p) { return std::min(a(p), b(p)); };
}

Distance Subtract(Distance from, Distance cut) {
    // Negating the cut swaps its inside and outside, so only what lies outside it remains.
    return [from = std::move(from), cut = std::move(cut)](glm::vec2 p) { return std::max(from(p), -cut(p)); };
}

Distance Intersect(Distance a, Distance b) {
    return [a = std::move(a), b = std::move(b)](glm::vec2 p) { return std::max(a(p), b(p)); };
}

Distance Grow(Distance shape, float amount) {
    return [shape = std::move(shape), amount](glm::vec2 p) { return shape(p) - amount; };
}

}  // namespace legion::art::shapes
