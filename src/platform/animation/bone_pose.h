#pragma once

#include <cstdint>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace legion {

// One bone's placement in its parent, and which of its channels some clip set (see animator.cpp).
struct BonePose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    uint8_t keyed = 0;

    bool operator==(const BonePose&) const = default;
};

// The poses an animator's evaluation builds, which nothing keeps from one evaluation to the next.
// One set serves every animator in turn, so that it stays in the near caches however many
// animators there are (each with a set of its own, a battle's were several megabytes a frame).
struct PoseScratch {
    std::vector<BonePose> pose;   // the base layer samples straight into it
    std::vector<BonePose> layer;  // a higher layer's, before it is laid over the pose
    std::vector<BonePose> fade;   // the state faded from, while a layer cross-fades
};

}  // namespace legion
