/*
 * Fires its wired calls for entering colliders that carry the tag, and notes in trigerred that it
 * did.
 */
#include "level_pieces/trigger_zone.h"

#include "platform/physics/physics_collider.h"
#include "platform/reflect/registration.h"
#include "platform/core/scene_object.h"

namespace legion {

LEGION_REGISTER_COMPONENT(TriggerZone) {
    type.Field("tag", &TriggerZone::tag);
    type.Field("once", &TriggerZone::once);
    type.Field("OnTrigEnter", &TriggerZone::OnTrigEnter);
    type.Field("trigerred", &TriggerZone::trigerred);
}

void TriggerZone::OnTriggerEntered(Collider& other) {
    // Repeating zones set trigerred as well, but it blocks further calls only while once is set.
    if (once && trigerred) return;
    if (tag.empty() || !other.GetSceneObject().CompareTag(tag)) return;
    OnTrigEnter.Invoke();
    trigerred = true;
}

}  // namespace legion
