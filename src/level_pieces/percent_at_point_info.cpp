/*
 * Measures, at intervals of physics time, which sampled fraction of a path lies closest to the
 * object, by a plain walk along the curve.
 */
#include "level_pieces/percent_at_point_info.h"

#include <cstdint>
#include <limits>
#include <string>

#include <glm/geometric.hpp>

#include "platform/animation/bezier_path.h"
#include "platform/engine/engine.h"
#include "platform/reflect/registration.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"

namespace legion {

LEGION_REGISTER_COMPONENT(PercentAtPointInfo) {
    type.Field("percent", &PercentAtPointInfo::percent);
    type.Field("path", &PercentAtPointInfo::path);
    type.Field("updateFreq", &PercentAtPointInfo::updateFreq);
    type.Field("timer", &PercentAtPointInfo::timer);
}

void PercentAtPointInfo::OnPhysicsStep() {
    timer += GetEngine().GetTime().DeltaTime();
    // The interval must be exceeded, not just reached. Without a path the timer still restarts and
    // percent keeps its last value.
    if (timer <= updateFreq) return;
    timer = 0.0f;
    if (const BezierPath* p = path.Get()) percent = GetPercentAtPointOnPath(*p, GetTransform().Position(), kSearchStep);
}

float PercentAtPointInfo::GetPercentAtPointOnPath(const BezierPath& path, const glm::vec3& point, float step) {
    // Written as a negation so that NaN is refused along with zero and negative steps.
    if (!(step > 0.0f)) {
        Log::Error("GetPercentAtPointOnPath: the step must be positive, not " + std::to_string(step));
        return 0.0f;
    }
    constexpr float kFirstSample = 0.0001f;
    float best = 0.0f;
    float bestDistance = std::numeric_limits<float>::infinity();
    // Each sample from its index rather than by adding steps up, so no rounding stalls the walk.
    int64_t index = 0;
    float t = kFirstSample;
    // With step 0.01 the samples run 0.0001, 0.0101 and so on up to 0.9901, a hundred in all; the
    // next, 1.0001, ends the walk.
    while (t < 1.0f) {
        const float distance = glm::distance(path.GetPointAt(t), point);
        if (distance < bestDistance) {
            best = t;
            bestDistance = distance;
        }
        ++index;
        t = kFirstSample + static_cast<float>(index) * step;
    }
    return best;
}

}  // namespace legion
