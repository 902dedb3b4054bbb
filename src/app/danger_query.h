#pragma once

#include <vector>

#include <glm/vec3.hpp>

namespace legion {
class Engine;
}

namespace legion::app {

// A stretch of corridor that hurts whoever enters it, as a box on the ground.
struct Danger {
    glm::vec3 centre{0.0f};
    glm::vec3 halfSize{0.0f};
};

// The dangers a player can see in the loaded levels. Each hazard kind the game gains is added
// here, so that the bots learn to avoid it in one place.
class DangerQuery {
public:
    DangerQuery() = delete;

    static std::vector<Danger> Find(Engine& engine);
};

}  // namespace legion::app
