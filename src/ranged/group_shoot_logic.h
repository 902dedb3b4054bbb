#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/reflect/registry_access.h"

namespace legion {

class Collider;
class Collider_Assistant;
class Unit;
class UnitArcher;

// An archer group's volley clock: while anybody listens for the volley it counts game time,
// warns at half the interval and fires at the end. Its zone links the legion on entry and ends
// the group's shooting for good on exit; the zone works on a finished group too.
class GroupShootLogic : public Component {
public:
    float shootInterval = 1.0f;
    std::vector<Ref<UnitArcher>> archers;
    int32_t diedUnitsCount = 0;
    float timerShoot = 0.0f;
    int32_t timerIndex = 0;

    float TimerPercent() const { return timerPercent; }
    std::vector<Unit*> GetUnits() const;

    Event<> OnPrepare;
    Event<> OnShoot;
    Event<> OnUnitsDie;
    Event<float> OnTimerUpdate;

    // The group's zone, relayed so that it is heard while the group itself is disabled.
    void Zone_OnTrigEnter(Collider& other, Component* mono);
    void Zone_OnTrigExit(Collider& other, Component* mono);

protected:
    void OnCreated() override;
    void OnFrame() override;

private:
    LEGION_REGISTRY_ACCESS(GroupShootLogic);

    void OnUnitDie(Unit& unit);
    void KeyZone(Collider_Assistant& zone);

    float timerPercent = 0.0f;
};

}  // namespace legion
