/*
 * Turns a call of OnAttackHit into a run of the wired call list, and does nothing while that list
 * is empty.
 */
#include "units/melee_hit_event.h"

#include "platform/reflect/registration.h"

namespace legion {

LEGION_REGISTER_COMPONENT(MeleeHitEvent) {
    type.Field("OnAttackHitEvent", &MeleeHitEvent::OnAttackHitEvent);
    type.Method("OnAttackHit", &MeleeHitEvent::OnAttackHit);
}

void MeleeHitEvent::OnAttackHit(float /*t*/) {
    if (!OnAttackHitEvent.Empty()) OnAttackHitEvent.Invoke();
}

}  // namespace legion
