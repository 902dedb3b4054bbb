#pragma once

#include <optional>
#include <string>

namespace legion {
class Engine;
}

namespace legion::app {

// A moment of play worth a screenshot, recognised from the game's public state, so that the
// README's pictures come from the game's own screenshot command on any machine.
enum class ShotMoment { Start, March, Volley, Battle };

std::optional<ShotMoment> ParseShotMoment(const std::string& name);

// Counts the frames for which the moment's condition has held; Reached once it held long enough
// for the picture to have settled (tweens done, soldiers in motion).
class ShotMomentWatch {
public:
    explicit ShotMomentWatch(ShotMoment moment) : moment(moment) {}

    void Update(Engine& engine);
    bool Reached() const;

private:
    bool Holds(Engine& engine) const;

    ShotMoment moment;
    int framesHeld = 0;
};

}  // namespace legion::app
