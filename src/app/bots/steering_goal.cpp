/*
 * Picks a goal x in two steps: the nearest hostage's x, or the legion's own when there is none,
 * then a shift to one side if the nearest danger blocks that line. The result is clamped to where
 * the whole block fits between the borders.
 */
#include "app/bots/steering_goal.h"

#include <algorithm>
#include <cmath>

namespace legion::app {

namespace {

// Nearest means smallest z, so one up to 1 unit behind the legion still wins over those ahead.
// Null when none is in range.
const glm::vec3* NearestHostage(const SteeringView& view) {
    const glm::vec3* best = nullptr;
    for (const glm::vec3& h : view.hostages) {
        if (h.z < view.legion.z - 1.0f || h.z > view.legion.z + view.lookAhead) continue;
        if (!best || h.z < best->z) best = &h;
    }
    return best;
}

// Ranks dangers by their near edge; one stays in view until its far edge is more than halfWidth
// behind the legion.
const Danger* NearestDanger(const SteeringView& view) {
    const Danger* best = nullptr;
    for (const Danger& d : view.dangers) {
        const float zMin = d.centre.z - d.halfSize.z;
        const float zMax = d.centre.z + d.halfSize.z;
        if (zMax < view.legion.z - view.halfWidth || zMin > view.legion.z + view.lookAhead) continue;
        if (!best || zMin < best->centre.z - best->halfSize.z) best = &d;
    }
    return best;
}

}  // namespace

float SteeringGoal::TargetX(const SteeringView& view) {
    const float low = view.borderMinX + view.halfWidth;
    // Keeps low <= high when the block is wider than the corridor, as std::clamp requires.
    const float high = std::max(low, view.borderMaxX - view.halfWidth);
    const glm::vec3* hostage = NearestHostage(view);
    float goal = hostage ? hostage->x : view.legion.x;

    if (const Danger* danger = NearestDanger(view)) {
        // With halfSize.x 0.5 and halfWidth 1, reach is 2.25. For a danger at x 1 between borders
        // -3 and 3, left is -1.25 and fits, right is 3.25 and does not, so the goal becomes -1.25.
        const float reach = danger->halfSize.x + view.halfWidth + clearance;
        if (std::abs(goal - danger->centre.x) < reach) {
            const float left = danger->centre.x - reach;
            const float right = danger->centre.x + reach;
            const bool leftFits = left >= low;
            const bool rightFits = right <= high;
            if (leftFits && rightFits) {
                goal = std::abs(left - view.legion.x) <= std::abs(right - view.legion.x) ? left : right;
            } else if (leftFits || rightFits) {
                goal = leftFits ? left : right;
            } else {
                // Neither side clears it: take the side with more room.
                goal = (danger->centre.x - low) >= (high - danger->centre.x) ? low : high;
            }
        }
    }
    return std::clamp(goal, low, high);
}

}  // namespace legion::app
