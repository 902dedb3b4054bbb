/*
 * Links the legion to one archer group at a time, releasing the old group's three subscriptions
 * before taking the new one's.
 */
#include "ranged/legion_link.h"

#include "ranged/group_shoot_logic.h"

namespace legion {

LegionLink* LegionLink::Instance = nullptr;

LegionLink::~LegionLink() {
    Unsubscribe();
    if (Instance == this) Instance = nullptr;
}

void LegionLink::SetGroupShootLogic(GroupShootLogic* group) {
    if (group == linked.Get()) return;
    Unsubscribe();
    linked = group;
    if (!group) return;
    shootToken = group->OnShoot.Add([this] { OnEnemyShoot(); });
    timerToken = group->OnTimerUpdate.Add([this](float percent) { OnEnemyShootTimerUpdate(percent); });
    unitsDieToken = group->OnUnitsDie.Add([this] { OnEnemyGroupUnavailable(); });
}

void LegionLink::Unsubscribe() {
    // A group that no longer exists resolves to null, so there is nothing to remove and the tokens
    // are simply left to be overwritten.
    if (GroupShootLogic* group = linked.Get()) {
        group->OnShoot.Remove(shootToken);
        group->OnTimerUpdate.Remove(timerToken);
        group->OnUnitsDie.Remove(unitsDieToken);
    }
    linked = nullptr;
}

}  // namespace legion
