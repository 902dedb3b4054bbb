#pragma once

#include <memory>

#include <glm/vec3.hpp>

#include "platform/core/component.h"
#include "platform/reflect/registry_access.h"

namespace legion {

class ObjectTemplate;
class Unit;
class UnitFootman;

// Settles melee clashes: one exists whenever a level is played, and a footman hands it every
// enemy that runs into its hit zone. Each clash shows a burst between the two soldiers; the
// burst removes itself once played.
class UnitsCollideHandler : public Component {
public:
    static UnitsCollideHandler* Instance;

    std::shared_ptr<const ObjectTemplate> fxBoomPrefab;

    // Both footmen take a hit, each pushed the way the other faces; defence applies to both.
    void Handle_Melee_Melee(UnitFootman& unit_Caller, UnitFootman& unit_Other);
    // The archer (unit_Other) loses a life whatever it does; the footman takes nothing.
    void Handle_Melee_Ranged(UnitFootman& unit_Caller, Unit& unit_Other);

protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
    LEGION_REGISTRY_ACCESS(UnitsCollideHandler);

    void ShowBurst(const glm::vec3& position);
};

}  // namespace legion
