#include "level_pieces/percent_at_point_info.h"

#include "game_flow/game_controller_utilities.h"
#include "platform/animation/bezier_path.h"
#include "platform/engine/engine.h"
#include "platform/reflect/registration.h"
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
    if (timer <= updateFreq) return;
    timer = 0.0f;
    if (const BezierPath* p = path.Get()) percent = GetPercentAtPointOnPath(*p, GetTransform().Position(), kSearchStep);
}

// The same search as the game flow's public helper; one walk for both.
float PercentAtPointInfo::GetPercentAtPointOnPath(const BezierPath& path, const glm::vec3& point, float step) {
    return GameControllerUtilities::GetPercentAtPointOnPath(path, point, step);
}

}  // namespace legion
