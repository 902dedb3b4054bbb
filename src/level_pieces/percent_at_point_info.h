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

protected:
    void OnPhysicsStep() override;

private:
    LEGION_REGISTRY_ACCESS(PercentAtPointInfo);
    static float GetPercentAtPointOnPath(const BezierPath& path, const glm::vec3& point, float step);
};

}  // namespace legion
