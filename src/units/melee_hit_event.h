#pragma once

#include "platform/reflect/call_list.h"
#include "platform/core/component.h"

namespace legion {

// Sits beside a unit's animator, so that the impact moment of the attack clip (its
// "OnAttackHit" event) reaches it, and runs the calls the unit asset wires: the footman's blow.
class MeleeHitEvent : public Component {
public:
    CallList OnAttackHitEvent;

    // The argument the clip passes is not used.
    void OnAttackHit(float t);
};

}  // namespace legion
