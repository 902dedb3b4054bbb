#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/ref.h"

namespace legion {
class Engine;
class FinalBattleController;
}  // namespace legion

namespace legion::app {

// A moment of play worth a screenshot, recognised from the game's public state, so that the
// README's pictures come from the game's own screenshot command on any machine.
enum class ShotMoment { Start, March, Volley, Battle, End };

std::optional<ShotMoment> ParseShotMoment(const std::string& name);

// Counts the frames for which the moment's condition has held; Reached once it held long enough
// for the picture to have settled (tweens done, soldiers in motion).
class ShotMomentWatch {
public:
    explicit ShotMomentWatch(ShotMoment moment) : moment(moment) {}

    void Update(Engine& engine);
    bool Reached() const;

private:
    bool Holds(Engine& engine);
    bool BattleEngaged(Engine& engine);

    ShotMoment moment;
    int framesHeld = 0;
    // The battles of the level in play, looked for as its play starts (they come with it), or
    // again when every one kept has gone, as after a reload between two updates.
    std::vector<Ref<FinalBattleController>> battles;
    bool inPlay = false;
};

}  // namespace legion::app
