#pragma once

#include <cstdint>
#include <string>

#include "platform/core/component.h"
#include "platform/reflect/registry_access.h"

namespace legion {

class Collider;

// Deadly ground: kills the soldiers of every group but its own as they enter its trigger, up
// to killCountMax of them, then lies harmless for good.
class UnitKillZone : public Component {
public:
    std::string groupID;  // the group it spares
    int32_t killCountMax = 1;
    int32_t killCount = 0;

    static constexpr int kDamage = 100;

protected:
    void OnTriggerEntered(Collider& other) override;

private:
    LEGION_REGISTRY_ACCESS(UnitKillZone);
};

}  // namespace legion
