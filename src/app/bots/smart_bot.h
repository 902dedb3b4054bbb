#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "app/bots/bot.h"
#include "app/bots/component_roster.h"
#include "app/bots/danger_query.h"
#include "app/bots/steering_goal.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"

namespace legion {
class GroupShootLogic;
class UnitFootman;
}  // namespace legion

namespace legion::app {

// Plays as a careful player: marches with the finger down, drags towards the hostages ahead
// and around the dangers, lifts the finger just after the linked archer group looses its
// volley, stays under the shields while the arrows land, and marches on.
class SmartBot final : public Bot {
public:
    ~SmartBot() override;

    PointerFrame Decide(Engine& engine) override;

    // Real seconds from a volley to the release: inside the perfect window of 0.9 s, and soon, for
    // the rows raise their shields one after another, front first, while the arrows fly.
    static constexpr double releaseDelay = 0.05;
    // Real seconds under the shields after the release, while the arrows fall.
    static constexpr double shelterTime = 1.6;
    // Real seconds a press may go without a march before the finger lifts to press again.
    static constexpr double repressDelay = 0.25;

private:
    bool StandsDespiteThePress() const;
    double pressedAt = 0.0;
    enum class Stance { Marching, AboutToHalt, Sheltering };

    void FollowLinkedGroup();
    void Unfollow();
    void OnVolley();
    void Steer(Engine& engine);
    void RefreshHostages(Engine& engine);

    PointerFrame frame;
    Stance stance = Stance::Marching;
    double now = 0.0;
    double stanceUntil = 0.0;
    bool volleyHeard = false;
    Ref<GroupShootLogic> followed;
    EventToken volleyToken;
    std::vector<Ref<UnitFootman>> hostages;
    ComponentRoster<UnitFootman> footmen;  // where the hostages are looked for
    int framesToRescan = 0;
    DangerQuery dangers;
    bool dangersFound = false;  // since the start screen last showed
    SteeringView view;          // kept so that its lists keep their room from frame to frame
};

}  // namespace legion::app
