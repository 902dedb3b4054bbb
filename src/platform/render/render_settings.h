#pragma once

#include <glm/vec4.hpp>

namespace legion {

enum class FogMode { Linear, Exponential, ExponentialSquared };

// Scene-wide drawing settings; each level sets its fog when it loads.
struct RenderSettings {
    bool fog = false;
    FogMode fogMode = FogMode::Linear;
    glm::vec4 fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    float fogStart = 0.0f;
    float fogEnd = 300.0f;
    float fogDensity = 0.01f;  // the exponential modes only
    glm::vec4 ambientColor{0.4f, 0.4f, 0.4f, 1.0f};

    // How much of the fog colour covers a surface at this distance from the camera: 0 to 1.
    float FogAmount(float distance) const;
};

}  // namespace legion
