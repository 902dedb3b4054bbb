#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/ref.h"

namespace legion {
class BurningObstacle;
class Collider;
class Engine;
class UnitKillZone;
}  // namespace legion

namespace legion::app {

// A stretch of corridor that hurts whoever enters it, as a box on the ground.
struct Danger {
    glm::vec3 centre{0.0f};
    glm::vec3 halfSize{0.0f};
};

// The dangers a player can see in the loaded levels. Each hazard kind the game gains is added
// here, so that the bots learn to avoid it in one place. Hazards come with a level and stay
// until it unloads, so they are looked for once (Rescan, when a level's play starts) and only
// their state is read each frame; a hazard gone with its level reads as no danger.
class DangerQuery {
public:
    void Rescan(Engine& engine);
    // The hazards found by the last rescan that are still dangerous, as they stand now.
    const std::vector<Danger>& Current();

private:
    std::vector<Ref<UnitKillZone>> killZones;
    std::vector<Ref<BurningObstacle>> obstacles;
    std::vector<Danger> dangers;
    std::vector<Collider*> colliders;
};

}  // namespace legion::app
