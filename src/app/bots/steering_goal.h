#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "app/bots/danger_query.h"

namespace legion::app {

// What the smart bot sees when it picks the line of its march.
struct SteeringView {
    glm::vec3 legion{0.0f};  // the carrier's position
    float halfWidth = 1.0f;  // of the block
    float borderMinX = -3.0f;
    float borderMaxX = 3.0f;
    float lookAhead = 30.0f;          // how far down the corridor it looks
    std::vector<glm::vec3> hostages;  // not yet joined
    std::vector<Danger> dangers;
};

// The x the legion should march at: the nearest hostage ahead, moved aside to clear the
// nearest danger ahead, kept inside the corridor.
class SteeringGoal {
public:
    SteeringGoal() = delete;

    static float TargetX(const SteeringView& view);

    static constexpr float clearance = 0.75f;  // kept between the block and a danger's edge
};

}  // namespace legion::app
