#pragma once

#include <string>

namespace legion {

// One sound the game asked for: the mixer looks the name up among its loaded sounds.
struct SoundRequest {
    std::string name;
    float volume = 1.0f;  // 0 to 1, before the global volume
};

}  // namespace legion
