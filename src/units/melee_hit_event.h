#pragma once

#include <string>

#include "platform/call_list.h"
#include "platform/component.h"

namespace legion {

// Sits beside a unit's animator and turns the impact moment of the attack clip (its
// "OnAttackHit" event) into the calls the unit asset wires, usually the footman's blow.
class MeleeHitEvent : public Component {
public:
    CallList OnAttackHitEvent;

    // The argument the clip passes is not used.
    void OnAttackHit(float t);

    // Clips reach OnAttackHit by its registered name; this routes an event named in text.
    void OnAnimationEvent(const std::string& method, float argument);
};

}  // namespace legion
