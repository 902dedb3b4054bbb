#pragma once

#include <string>

#include <glm/vec4.hpp>

#include "platform/assets/data_asset.h"

namespace legion {

// One level of the catalogue: the scene to load over the main scene and the fog to show it in.
// Every value comes from the level's asset file.
class LevelData : public DataAsset {
public:
    std::string sceneName;
    bool fog = false;
    float fogStart = 0.0f;
    float fogEnd = 0.0f;
    glm::vec4 colorFog{0.0f};
};

}  // namespace legion
