#pragma once

#include "platform/component.h"

namespace legion {

class Collider;
class UnitFootman;

// Settles melee clashes: one exists whenever a level is played, and footmen hand it whatever
// enters their hit zones. For now it only registers itself; the clash rules join it later.
class UnitsCollideHandler : public Component {
public:
    static UnitsCollideHandler* Instance;

    // A collider entered the hit zone of caller.
    void HitZoneEntered(UnitFootman& caller, Collider& other);

protected:
    void OnCreated() override;
    void OnDestroyed() override;
};

}  // namespace legion
