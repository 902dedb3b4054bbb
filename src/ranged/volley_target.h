#pragma once

namespace legion {

class GroupShootLogic;

// The side the archer groups shoot at, as their zones see it: the legion. It stands above the
// archers and registers itself here, so that a zone tells it of its coming and going without
// knowing it.
class VolleyTarget {
public:
    // The one target, or null.
    static VolleyTarget* Instance;

    virtual ~VolleyTarget() = default;
    // The target has entered the group's zone.
    virtual void SetGroupShootLogic(GroupShootLogic* group) = 0;
    // The target has left an archer zone.
    virtual void OnEnemyZoneExit() = 0;
};

}  // namespace legion
