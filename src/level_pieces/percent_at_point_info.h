#pragma once

#include <glm/vec3.hpp>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/reflect/registry_access.h"

namespace legion {

class BezierPath;

// Debugging aid for level designers: keeps percent at the fraction of path nearest to the
// object, measured every updateFreq seconds of physics steps.
class PercentAtPointInfo : public Component {
public:
    float percent = 0.0f;
    Ref<BezierPath> path;
    float updateFreq = 0.5f;
    float timer = 0.0f;

    static constexpr float kSearchStep = 0.01f;

    // The fraction of the path, sampled from 0.0001 in steps of step while below 1, whose point
    // lies nearest to point; the earliest wins a tie, and 0 comes back when no sample has a finite
    // distance. step must be positive.
    static float GetPercentAtPointOnPath(const BezierPath& path, const glm::vec3& point, float step);

protected:
    void OnPhysicsStep() override;

private:
    LEGION_REGISTRY_ACCESS(PercentAtPointInfo);
};

}  // namespace legion
