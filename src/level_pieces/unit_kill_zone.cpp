/*
 * Damages soldiers of other groups that enter its trigger, counting each one until the limit is
 * reached.
 */
#include "level_pieces/unit_kill_zone.h"

#include "sounds/game_sounds.h"
#include "platform/engine/engine.h"
#include "platform/physics/physics_collider.h"
#include "platform/services/audio.h"
#include "platform/reflect/registration.h"
#include "platform/core/scene_object.h"
#include "units/unit.h"

namespace legion {

LEGION_REGISTER_COMPONENT(UnitKillZone) {
    type.Field("groupID", &UnitKillZone::groupID);
    type.Field("killCountMax", &UnitKillZone::killCountMax);
    type.Field("killCount", &UnitKillZone::killCount);
}

void UnitKillZone::OnTriggerEntered(Collider& other) {
    // With killCountMax 2 the third soldier passes unharmed; a limit of 0 makes the zone harmless
    // from the start.
    if (killCount >= killCountMax) return;
    // The legion's own trigger and scenery pass through too; only soldiers count.
    Unit* unit = other.GetSceneObject().GetComponent<Unit>();
    // Spared soldiers and objects without a Unit use up none of the limit.
    if (!unit || unit->GroupID() == groupID) return;
    unit->TakeDamage(kDamage, true);
    ++killCount;
    GetEngine().GetAudio().PlaySound(GameSounds::pit_fall);
}

}  // namespace legion
