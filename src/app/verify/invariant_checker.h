#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace legion {
class Engine;
}

namespace legion::app {

// The rules a healthy game keeps every frame, checked from outside after each tick: one trigger
// sphere per legion member, no unit targeted a negative number of times, nothing of a level
// left once it has unloaded, and a stored level number that never goes down.
class InvariantChecker {
public:
    // The first broken rule of this frame, if any.
    std::optional<std::string> Check(Engine& engine);

private:
    std::optional<std::string> CheckLegion() const;
    std::optional<std::string> CheckTargets(Engine& engine) const;
    std::optional<std::string> CheckLevelGone(Engine& engine);

    bool wasInLevel = false;
    bool everInLevel = false;
    size_t baselineObjects = 0;
    size_t baselineScenes = 0;
    int32_t highestLevel = 0;
};

}  // namespace legion::app
