/*
 * Eases an object toward a point fixed in its target's frame while copying the target's rotation
 * at once; the first frame places it there outright, so no trail starts from wherever it stood
 * before.
 */
#include "legion/lagging_follower.h"

#include <cmath>

#include "platform/engine/engine.h"
#include "platform/reflect/registration.h"
#include "platform/core/scene_object.h"

namespace legion {

LEGION_REGISTER_COMPONENT(LaggingFollower) {
    type.Field("target", &LaggingFollower::target);
    type.Field("offset", &LaggingFollower::offset);
    type.Field("lag", &LaggingFollower::lag);
}

void LaggingFollower::OnFirstFrame() {
    if (!target) return;
    const Transform& goal = target->GetTransform();
    GetTransform().SetPositionAndRotation(goal.TransformPoint(offset), goal.Rotation());
}

void LaggingFollower::OnFrame() {
    if (!target) return;
    const Transform& goal = target->GetTransform();
    const float dt = GetEngine().GetTime().DeltaTime();
    // 1 − e^(−dt/lag): the same trail at any frame rate.
    const float share = lag > 0.0f ? 1.0f - std::exp(-dt / lag) : 1.0f;
    // With lag 0.1, a frame of 0.1 s covers 1 − e^−1, about 0.63 of the gap.
    Transform& own = GetTransform();
    own.SetPositionAndRotation(own.Position() + (goal.TransformPoint(offset) - own.Position()) * share, goal.Rotation());
}

}  // namespace legion
