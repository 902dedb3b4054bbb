#include "units/units_collide_handler.h"

namespace legion {

UnitsCollideHandler* UnitsCollideHandler::Instance = nullptr;

void UnitsCollideHandler::HitZoneEntered(UnitFootman& /*caller*/, Collider& /*other*/) {}

void UnitsCollideHandler::OnCreated() { Instance = this; }

void UnitsCollideHandler::OnDestroyed() {
    if (Instance == this) Instance = nullptr;
}

}  // namespace legion
