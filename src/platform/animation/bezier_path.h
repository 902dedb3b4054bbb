#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/animation/path_point.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace legion {

// A curve through the children of its object that carry a PathPoint, in child order. Each
// segment runs from a point through its outgoing handle and the next point's incoming handle
// to the next point: cubic with both handles, quadratic with one, straight with none. The
// path notices on its own when a point moves, turns, gets new handles or the points change,
// and measures itself again before the next answer.
class BezierPath : public Component {
public:
    size_t PointCount() const;
    PathPoint* GetPoint(size_t index) const;
    float Length() const;
    // The point at fraction t of the length, by arc length: t = 0.5 lies halfway along the curve.
    // At or below 0 it is the first point, at or above 1 the last.
    glm::vec3 GetPointAt(float t) const;

private:
    struct PointState {
        Ref<PathPoint> point;
        uint64_t version = 0;
        glm::vec3 handleIn{0.0f};
        glm::vec3 handleOut{0.0f};
        PathHandleStyle style = PathHandleStyle::None;
    };
    enum class Shape { Straight, Quadratic, Cubic };
    struct Segment {
        Shape shape = Shape::Straight;
        glm::vec3 start{0.0f};
        glm::vec3 control1{0.0f};  // the one control point of a quadratic
        glm::vec3 control2{0.0f};
        glm::vec3 end{0.0f};
    };

    static constexpr int kSamplesPerSegment = 64;

    void Update() const;
    bool IsCurrent() const;
    void Rebuild() const;
    static glm::vec3 Evaluate(const Segment& segment, float u);

    // A cache of what the points were when last measured; queries refresh it, hence mutable.
    mutable std::vector<PointState> points;
    mutable std::vector<Segment> segments;
    mutable std::vector<float> distances;  // arc length at every sample, from the first point
};

}  // namespace legion
