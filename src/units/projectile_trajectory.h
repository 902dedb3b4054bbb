#pragma once

#include <cstdint>

namespace legion {

// How a projectile flies once launched.
enum class ProjectileTrajectory : int32_t {
    linear = 0,  // straight ahead along its facing
    curve = 1,   // along its path, then straight ahead once the path is used up
};

}  // namespace legion
