#include "units/melee_hit_event.h"

#include "platform/registration.h"

namespace legion {

LEGION_REGISTER_COMPONENT(MeleeHitEvent) {
    type.Field("OnAttackHitEvent", &MeleeHitEvent::OnAttackHitEvent);
    type.Method("OnAttackHit", &MeleeHitEvent::OnAttackHit);
}

void MeleeHitEvent::OnAttackHit(float /*t*/) {
    if (!OnAttackHitEvent.Empty()) OnAttackHitEvent.Invoke();
}

void MeleeHitEvent::OnAnimationEvent(const std::string& method, float argument) {
    if (method == "OnAttackHit") OnAttackHit(argument);
}

}  // namespace legion
