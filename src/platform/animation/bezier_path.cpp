/*
 * Measures a curve through child points and answers queries by distance along it. Each public
 * query first calls Update, which compares the children with the cached snapshot and, when
 * anything differs, rebuilds points, segments and distances together. A query therefore walks the
 * children even when nothing changed. The distance table turns a wanted length into a segment and
 * a curve parameter, from which Evaluate computes the position.
 */
#include "platform/animation/bezier_path.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "platform/reflect/registration.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"

namespace legion {

// The path is shaped by the PathPoints on its object's children; it has no fields of its own.
LEGION_REGISTER_COMPONENT(BezierPath) {}

namespace {

// Compares the squared length, so a handle shorter than about 1e-6 units counts as absent.
bool IsZero(const glm::vec3& v) { return glm::dot(v, v) <= 1e-12f; }

}  // namespace

size_t BezierPath::PointCount() const {
    Update();
    return points.size();
}

PathPoint* BezierPath::GetPoint(size_t index) const {
    Update();
    return index < points.size() ? points[index].point.Get() : nullptr;
}

float BezierPath::Length() const {
    Update();
    return distances.empty() ? 0.0f : distances.back();
}

glm::vec3 BezierPath::GetPointAt(float t) const {
    Update();
    if (points.empty()) return GetTransform().Position();
    if (t <= 0.0f || segments.empty()) return points.front().point->Position();
    if (t >= 1.0f) return points.back().point->Position();
    const float total = distances.back();
    if (total <= 0.0f) return points.front().point->Position();
    const float wanted = t * total;
    // The sample interval holding the wanted distance; within it, distance grows nearly linearly.
    const auto it = std::upper_bound(distances.begin(), distances.end(), wanted);
    // At least one segment exists here, so the table has 65 or more entries and the subtraction
    // cannot wrap. The clamp keeps j + 1 in range if rounding makes wanted equal the total and
    // upper_bound returns the end.
    const size_t last = distances.size() - 2;
    const size_t j = std::min(static_cast<size_t>(std::max<std::ptrdiff_t>(it - distances.begin() - 1, 0)), last);
    const float span = distances[j + 1] - distances[j];
    const float within = span > 0.0f ? (wanted - distances[j]) / span : 0.0f;
    // Two segments give 129 distances: j = 100 falls in segment 1 at step 36, and with within =
    // 0.5 u becomes 36.5 / 64, about 0.57.
    const size_t segment = j / kSamplesPerSegment;
    const float u = (static_cast<float>(j % kSamplesPerSegment) + within) / kSamplesPerSegment;
    return Evaluate(segments[segment], u);
}

void BezierPath::Update() const {
    if (!IsCurrent()) Rebuild();
}

bool BezierPath::IsCurrent() const {
    size_t n = 0;
    for (const Transform* child : GetTransform().Children()) {
        const PathPoint* p = child->GetSceneObject().GetComponent<PathPoint>();
        if (!p) continue;
        // More points now than in the snapshot; checked first so the index below stays in range.
        if (n == points.size()) return false;
        const PointState& known = points[n++];
        if (known.point.Get() != p || known.version != child->Version() || known.handleIn != p->handleIn ||
            known.handleOut != p->handleOut || known.style != p->handleStyle) {
            return false;
        }
    }
    // A smaller count means points were removed from the end, which the loop cannot notice.
    return n == points.size();
}

void BezierPath::Rebuild() const {
    points.clear();
    for (const Transform* child : GetTransform().Children()) {
        if (PathPoint* p = child->GetSceneObject().GetComponent<PathPoint>()) {
            points.push_back({Ref<PathPoint>(p), child->Version(), p->handleIn, p->handleOut, p->handleStyle});
        }
    }
    segments.clear();
    // Adding 1 on the left keeps the bound from wrapping with no points; a single point yields no
    // segment, so the length stays 0.
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const PathPoint& from = *points[i].point;
        const PathPoint& to = *points[i + 1].point;
        Segment s;
        s.start = from.Position();
        s.end = to.Position();
        const bool hasOut = !IsZero(from.EffectiveHandleOut());
        const bool hasIn = !IsZero(to.EffectiveHandleIn());
        if (hasOut && hasIn) {
            s.shape = Shape::Cubic;
            s.control1 = from.HandleOutPosition();
            s.control2 = to.HandleInPosition();
        } else if (hasOut || hasIn) {
            s.shape = Shape::Quadratic;
            s.control1 = hasOut ? from.HandleOutPosition() : to.HandleInPosition();
        }
        segments.push_back(s);
    }
    distances.clear();
    if (segments.empty()) return;
    float travelled = 0.0f;
    glm::vec3 previous = segments.front().start;
    distances.push_back(0.0f);
    for (const Segment& s : segments) {
        // Starts at 1 because a segment begins where the previous one ended, so n segments give
        // 64n + 1 distances.
        for (int k = 1; k <= kSamplesPerSegment; ++k) {
            const glm::vec3 p = Evaluate(s, static_cast<float>(k) / kSamplesPerSegment);
            travelled += glm::distance(previous, p);
            distances.push_back(travelled);
            previous = p;
        }
    }
}

glm::vec3 BezierPath::Evaluate(const Segment& s, float u) {
    const float v = 1.0f - u;
    switch (s.shape) {
        case Shape::Straight: return v * s.start + u * s.end;
        case Shape::Quadratic: return v * v * s.start + 2.0f * v * u * s.control1 + u * u * s.end;
        case Shape::Cubic:
            return v * v * v * s.start + 3.0f * v * v * u * s.control1 + 3.0f * v * u * u * s.control2 + u * u * u * s.end;
    }
    return s.start;
}

}  // namespace legion
