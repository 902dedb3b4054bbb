#pragma once

#include "platform/event.h"
#include "platform/ref.h"

namespace legion {

class GroupShootLogic;

// What an archer group needs of the legion: the link to the group whose zone it is in, and the
// release when it leaves a zone. The legion derives from it and registers itself in Instance.
// Linking subscribes the three volley handlers once; linking again to the same group adds none.
class LegionLink {
public:
    static LegionLink* Instance;

    LegionLink() = default;
    LegionLink(const LegionLink&) = delete;
    LegionLink& operator=(const LegionLink&) = delete;
    virtual ~LegionLink();

    GroupShootLogic* LinkedGroup() const { return linked.Get(); }
    // Null releases the link.
    void SetGroupShootLogic(GroupShootLogic* group);
    // The legion has left a group's zone: whichever group it is linked to is released.
    void OnEnemyZoneExit() { SetGroupShootLogic(nullptr); }

protected:
    virtual void OnEnemyShoot() = 0;
    virtual void OnEnemyShootTimerUpdate(float percent) = 0;
    virtual void OnEnemyGroupUnavailable() = 0;

private:
    void Unsubscribe();

    Ref<GroupShootLogic> linked;
    EventToken shootToken;
    EventToken timerToken;
    EventToken unitsDieToken;
};

}  // namespace legion
